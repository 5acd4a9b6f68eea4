#pragma once

// The rows of the study templates ("SelectStudy26.sql" and its common form)
// as StudyInfo records: reply column i becomes study column i, with the
// patient name in UTF-16 (column 7) kept as the study's Unicode name, the
// annotation count (column 74) as a mark, and in the common form (which has
// no column 7) every column from 7 on one index higher. A row ends in the
// target list, or in the one target study the handler was made with.
//
// StudyUIDResultHandler reads the thin-slice server's reply (every column a
// study instance UID) and marks the studies of the list that it names.

#include "server/http/VMkHandler.h"

#include <memory>
#include <string>

class StudyInfo;
class StudyInfoList;
class VMkRequester;

class StudyResultHandler : public VMkHandler {
public:
    // Reply columns per row.
    static constexpr int kMaxColumns = 88;

    StudyResultHandler(StudyInfoList* list, VMkRequester* requester);
    StudyResultHandler(StudyInfo* target, VMkRequester* requester);
    ~StudyResultHandler() override;

    void onBegin() override;
    void onRowBegin() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;
    void onRowEnd() override;

    int getRowCount() const { return rowCount_; }

    // UTF-16LE bytes as UTF-8: an odd last byte is dropped, unpaired
    // surrogates become U+FFFD.
    static std::string utf16leToUtf8(const std::string& bytes);

private:
    bool commonForm() const;

    int column_ = 0;
    int rowCount_ = 0;
    std::unique_ptr<StudyInfo> own_;  // a study of the handler's making, until its row ends
    StudyInfo* current_ = nullptr;
    StudyInfoList* list_ = nullptr;
    StudyInfo* target_ = nullptr;
    VMkRequester* requester_;
};

class StudyUIDResultHandler : public VMkHandler {
public:
    explicit StudyUIDResultHandler(StudyInfoList* list) : list_(list) {}
    ~StudyUIDResultHandler() override;

    void onColumn(VMkStream& stream, std::uint32_t length) override;

private:
    StudyInfoList* list_;
};
