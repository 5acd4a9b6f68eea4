#pragma once

// An ordered list of studies that owns them or not: the result of a study
// search, the studies of a patient, the studies merged into one. It adds
// studies without duplicates (merging the series of one already there),
// finds a study by UID, sorts by date and unifies studies of one patient
// that belong together. A copy holds the same studies; at most one of the
// lists may own them.

#include <cstddef>
#include <string>
#include <vector>

class StudyAeFilter;
class StudyInfo;

class StudyInfoList {
public:
    explicit StudyInfoList(bool ownsStudies);
    StudyInfoList(const StudyInfoList& other) = default;
    StudyInfoList& operator=(const StudyInfoList&) = delete;
    virtual ~StudyInfoList();

    bool ownsStudies() const { return owns_; }
    // Appends; an owning list deletes the study with itself.
    void add(StudyInfo* study);
    // Empties the list; an owning list deletes its studies.
    void clear();
    // Takes the study out of the list without deleting it; false when absent.
    bool remove(const StudyInfo* study);
    std::size_t size() const { return studies_.size(); }
    StudyInfo* at(std::size_t index) const { return index < studies_.size() ? studies_[index] : nullptr; }
    const std::vector<StudyInfo*>& studies() const { return studies_; }

    // The list's study matching the given one (its series merged in when
    // asked; images that join a series are moved out of study), else a new
    // copy appended.
    StudyInfo* addOrMerge(StudyInfo& study, bool mergeSeries);
    void addAll(const StudyInfoList& other, bool mergeSeries);
    // By column 12, a stand-in study also by the UID it stands for.
    StudyInfo* findStudy(const std::string& uid) const;
    void sortAscending(bool ignorePatient);
    void sortDescending(bool ignorePatient = false);
    // Merges studies of one source, patient and day (or accession number)
    // into the first of them; studies whose AE title the filter rejects stay
    // as they are.
    void unifyByDate(const StudyAeFilter& filter);
    void unifyByAccession(const StudyAeFilter& filter);

private:
    void unify(const StudyAeFilter& filter, bool byAccession);

    bool owns_;
    std::vector<StudyInfo*> studies_;
};
