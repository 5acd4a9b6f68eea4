#pragma once

// An ordered list of studies that owns them or not.

#include <cstddef>
#include <vector>

class StudyInfo;

class StudyInfoList {
public:
    explicit StudyInfoList(bool ownsStudies);
    ~StudyInfoList();
    StudyInfoList(const StudyInfoList&) = delete;
    StudyInfoList& operator=(const StudyInfoList&) = delete;

    bool ownsStudies() const { return owns_; }
    // Appends; an owning list deletes the study with itself.
    void add(StudyInfo* study);
    std::size_t size() const { return studies_.size(); }
    StudyInfo* at(std::size_t index) const { return index < studies_.size() ? studies_[index] : nullptr; }
    const std::vector<StudyInfo*>& studies() const { return studies_; }

private:
    bool owns_;
    std::vector<StudyInfo*> studies_;
};
