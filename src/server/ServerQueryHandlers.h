#pragma once

// Reply handlers of the small server database reads: lists of texts, one
// text, stereo image pairs of a study and landmark rows.

#include "server/http/VMkHandler.h"

#include <memory>
#include <string>
#include <vector>

class LandmarkInfo;
class StudyInfo;

// Every column value of every row, in order.
class StringListResultHandler : public VMkHandler {
public:
    explicit StringListResultHandler(std::vector<std::string>& out) : out_(out) {}
    ~StringListResultHandler() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;

private:
    std::vector<std::string>& out_;
};

// The linked patient IDs (or, asked by patient ID, the group ID first).
class PatientRefHandler : public StringListResultHandler {
public:
    using StringListResultHandler::StringListResultHandler;
    ~PatientRefHandler() override;
};

// The last column value of the reply.
class SelectDateTimeResultHandler : public VMkHandler {
public:
    explicit SelectDateTimeResultHandler(std::string& out) : out_(out) {}
    ~SelectDateTimeResultHandler() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;

private:
    std::string& out_;
};

// Column 0 of a row is the key of an image; every further column the key
// of an image that pairs with it.
class StereoResultHandler : public VMkHandler {
public:
    explicit StereoResultHandler(StudyInfo& study) : study_(study) {}
    ~StereoResultHandler() override;
    void onRowBegin() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;

private:
    StudyInfo& study_;
    int column_ = 0;
    std::string first_;
};

// One LandmarkInfo per row (columns 0 to 12; further columns ignored).
class LandmarkDataHandler : public VMkHandler {
public:
    explicit LandmarkDataHandler(std::vector<std::unique_ptr<LandmarkInfo>>& out);
    ~LandmarkDataHandler() override;
    void onRowBegin() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;
    void onRowEnd() override;

private:
    std::vector<std::unique_ptr<LandmarkInfo>>& out_;
    std::vector<std::string> row_;
    bool inRow_ = false;
};
