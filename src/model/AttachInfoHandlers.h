#pragma once

// The server's replies about attachments: the attachment rows of a study
// (kept by what the user may see), and one thumbnail picture.

#include "server/http/VMkHandler.h"

#include <memory>
#include <string>

class AttachInfo;
class AttachInfoList;
class LoginView;
class StudyInfo;

class AttachInfoListHandler : public VMkHandler {
public:
    AttachInfoListHandler(AttachInfoList& list, StudyInfo& study, const LoginView* login);
    ~AttachInfoListHandler() override;

    void onRowBegin() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;
    void onRowEnd() override;

    // Whether a user of the level with the tag ("U:" and the user ID) sees
    // an attachment of that visibility.
    static bool isVisible(const std::string& visibility, int level, const std::string& userTag);

private:
    AttachInfoList& list_;
    StudyInfo& study_;
    std::unique_ptr<AttachInfo> current_;
    int column_ = 0;
    int level_ = 0;
    std::string userTag_;
};

class AttachInfoHandler : public VMkHandler {
public:
    explicit AttachInfoHandler(AttachInfo& item) : item_(item) {}
    ~AttachInfoHandler() override;

    void onColumn(VMkStream& stream, std::uint32_t length) override;

private:
    AttachInfo& item_;
};
