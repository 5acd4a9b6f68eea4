#pragma once

// One patient of the record tree patient > study > series: 25 text columns
// taken from its studies, the studies it owns (and a second list for the
// studies of a server search), and what the patient panel and the document
// show of them: the reference study, the earliest study, the modalities and
// study marks that occur, the filters that hide studies, the interval of
// every study to the reference, and the groups of study dates.
//
// Studies are added as copies (the study list's add-or-merge): the caller
// keeps the study it hands over. Patients are changed on the main thread
// while background loading is paused.

#include "model/PatientSearchOptions.h"
#include "ui/base/TreeItem.h"
#include "util/StudyMarkRegistry.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ImageInfo;
class StudyInfo;
class StudyInfoList;

class PatientInfo : public TreeItem {
public:
    static constexpr int kColumnCount = 25;
    using MarkDefinition = StudyMarkRegistry::Definition;

    // Columns.
    enum Column {
        kPatientId = 0,
        kName = 1,
        kKana = 2,
        kAlphabet = 3,
        kSex = 4,
        kBirthDateStored = 5,
        kComment = 6,
        kStudyCount = 7,
        kStudyDateStored = 8,
        kGroupId = 9,
        kViewName = 11,
        kBirthDate = 13,
        kStudyDate = 14,
        kInstitution = 16,
        kOtherId = 17,
        kAccessionNo = 18,
        kReadingFlag = 19,
        kReadingDetail = 20,
        kGenericColumn = 22,
        kSecondStudyCount = 23,
        kUnicodeName = 24,
    };
    // The compare kind of the name column: kana then alphabet.
    static constexpr int kCompareName = 4;

    explicit PatientInfo(bool flag = false, bool withSecondList = false);
    ~PatientInfo() override;
    PatientInfo(const PatientInfo&) = delete;
    PatientInfo& operator=(const PatientInfo&) = delete;

    int getLevel() const override { return 0; }
    // At flags 1 and above the identifying columns 0, 1, 2, 3, 5, 11, 12, 13.
    bool isMasked(int column, std::uint32_t maskFlags) const override;
    int compareColumn(const TreeItem& other, int kind, int column, bool descending) const override;

    // Kept for the record's users and copied.
    bool getConstructionFlag() const { return constructionFlag_; }
    const std::string& getText(int index) const { return texts_.at(static_cast<std::size_t>(index)); }
    void setText(int index, const std::string& text) { texts_.at(static_cast<std::size_t>(index)) = text; }
    bool getFlag(int index) const { return flags_.at(static_cast<std::size_t>(index)); }
    void setFlag(int index, bool on) { flags_.at(static_cast<std::size_t>(index)) = on; }
    // Every study added from now on is anonymised, and organize shows
    // intervals instead of study dates.
    void setAnonymised(bool on) { anonymised_ = on; }
    bool isAnonymised() const { return anonymised_; }
    // The name an anonymised patient is shown under.
    const std::string& getAnonymousName() const { return anonymousName_; }
    void setAnonymousName(std::string name) { anonymousName_ = std::move(name); }
    // How the patient's earlier studies are searched, and whether its
    // sub-series are shown; reading states keep them.
    struct HistorySearch {
        bool local = true, server = true, subSeries = true;
        std::string historyList, dicomQrList, qidoList;
    };
    HistorySearch& historySearch() { return historySearch_; }
    const HistorySearch& historySearch() const { return historySearch_; }

    // Search options and installation ------------------------------------------

    void setSearchOptions(bool searchLocalDb, bool searchMainServer, const std::string& otherServers,
                          const std::string& dicomNodes, const std::string& dicomWebLabels)
    {
        searchOptions_ = {searchLocalDb, searchMainServer, otherServers, dicomNodes, dicomWebLabels};
    }
    const PatientSearchOptions& getSearchOptions() const { return searchOptions_; }
    // The identity flags, the anonymous name and the search options.
    void copySearchOptions(const PatientInfo& other)
    {
        searchOptions_ = other.searchOptions_;
        anonymousName_ = other.anonymousName_;
        anonymised_ = other.anonymised_;
    }

    // Linked patient IDs (other records of the same person) -------------------

    // False when the ID is listed already.
    bool addRefPatientID(const std::string& id);
    const std::vector<std::string>& getRefPatientIDs() const { return linkedIds_; }
    // Column 0 or a linked ID equals the ID.
    bool matchesPatientID(const std::string& id) const;
    // The ID without its leading "0" characters ("000123" gives "123", "000"
    // the empty text).
    static std::string normalizePatientID(const std::string& id);

    // Studies ---------------------------------------------------------------------

    StudyInfoList& getStudies() const { return *studies_; }
    // Null unless the patient was made with the second list.
    StudyInfoList* getSecondStudies() const { return secondStudies_.get(); }
    // Copies of the list's studies; linked marks them as studies of a linked
    // patient ID. Without a second list the first study sets the patient
    // columns when the patient has none yet.
    void addStudies(StudyInfoList& studies, bool linked);
    // The patient's copy of the study (or the study it merged into); null
    // for a null study.
    StudyInfo* addStudy(StudyInfo* study, bool mergeSeries);
    void setFromStudy(const StudyInfo& study);
    // Takes every study with the UID out of the main list without deleting
    // it and returns the last one (null when none); organizes again when
    // studies remain.
    StudyInfo* removeStudy(const std::string& uid);
    // References, texts, modalities, groups and filters cleared, the studies
    // of both lists deleted.
    void clear();
    void copyFrom(const PatientInfo& other, bool withStudies);

    StudyInfo* findStudyByUID(const std::string& uid) const;
    StudyInfo* findStudyByAccessionNo(const std::string& accessionNo) const;
    StudyInfo* findStudyOfImage(const ImageInfo* image) const;
    // The study just before (after) the study in time, among the other
    // studies of the main list; with a modality only studies of it; a study
    // with a trial visit looks only at studies with one.
    StudyInfo* getPreviousStudy(const StudyInfo* study, const std::string& modality) const;
    StudyInfo* getNextStudy(const StudyInfo* study, const std::string& modality) const;
    // Earlier studies for comparison, appended to out (which must not own
    // its studies): count n > 0 the n-th most recent (with all the n most
    // recent), -n the n-th oldest (with all the n oldest, oldest first), 0
    // the study itself.
    void selectPastStudies(StudyInfoList& out, const StudyInfo* study, int count, bool sameModality,
                           bool sameBodyPart, bool sameService, const std::vector<std::string>* excludedAETitles,
                           bool all) const;
    StudyInfo* getPastStudy(const StudyInfo* study, int count, bool sameModality, bool sameBodyPart,
                            bool sameService) const;
    // Studies of the modality ("" all) and date (yyyymmdd; 0 all, day 0 the
    // month, month and day 0 the year).
    void collectStudies(std::vector<StudyInfo*>& out, int date, const std::string& modality) const;

    // Display state ---------------------------------------------------------------

    // Sorts the studies newest first, picks the reference study (by UID, else
    // the latest dated study, else the last one), fills the date texts,
    // modalities, marks present and date groups; an anonymised patient shows
    // intervals in the study date columns.
    void organize(const std::string& referenceUid);
    // Column 132 of every study (and of its merged studies): the interval to
    // the reference study.
    void updateIntervalTexts();
    // Column 131: the position relative to the reference ("0", "+1", "-1").
    void updateRelativeIndices();
    void updateDateGroups();
    // The interval text from a study date to the reference date (yyyymmdd):
    // empty on the same day, "previous day", else years, months and days
    // followed by "before" or "after". Empty when a date is not a date.
    static std::string intervalText(int studyDate, int referenceDate);

    StudyInfo* getReferenceStudy() const { return reference_; }
    StudyInfo* getEarliestStudy() const { return earliest_; }
    StudyInfo* getThirdStudy() const { return third_; }
    void setThirdStudy(StudyInfo* study) { third_ = study; }
    const std::string& getEarliestDateText() const { return earliestDateText_; }
    const std::string& getLatestDateText() const { return latestDateText_; }
    const std::vector<std::string>& getModalities() const { return modalities_; }
    const std::vector<int>& getVisibleStudyDates() const { return visibleDates_; }
    const std::vector<int>& getAllStudyDates() const { return allDates_; }
    const std::vector<MarkDefinition>& getMarksPresent() const { return marksPresent_; }

    // Study filter --------------------------------------------------------------------

    bool isStudyHidden(const StudyInfo* study) const;
    // Shows every modality (the filter becomes all modalities present).
    void resetFilter();
    void getFilter(std::vector<std::string>& modalities, std::vector<MarkDefinition>& marks) const;
    void setFilter(const std::vector<std::string>& modalities, const std::vector<MarkDefinition>& marks);
    // index into the marks present; out of range does nothing.
    void toggleMarkFilter(int index);
    void toggleAllMarkFilters();
    void clearMarkFilter();
    bool isMarkFilterSelected(int index) const;

    // Columns ---------------------------------------------------------------------------

    // Column 22 := the reference study's column of the study column key (the
    // text after a "." when there is one).
    void setGenericColumn(const std::string& key);
    // The plain patient table (ending with "RESERVE") and the table of the
    // patient list that shows reading states; each closed by an entry
    // without a key.
    static const ColumnKeyEntry* getColumnKeyTable();
    static const ColumnKeyEntry* getReadingColumnKeyTable();
    // Replaces titles of the plain table by key (the mark entry included).
    static void applyColumnTitles(const std::map<std::string, std::string>& titles);

private:
    void insertSortedDate(std::vector<int>& dates, int date);

    bool constructionFlag_;
    bool anonymised_ = false;
    std::string anonymousName_;
    HistorySearch historySearch_;
    PatientSearchOptions searchOptions_;
    std::array<std::string, 4> texts_{};
    std::array<bool, 2> flags_{};
    std::vector<std::string> linkedIds_;
    std::unique_ptr<StudyInfoList> studies_;
    std::unique_ptr<StudyInfoList> secondStudies_;
    StudyInfo* reference_ = nullptr;
    StudyInfo* earliest_ = nullptr;
    StudyInfo* third_ = nullptr;
    std::vector<std::string> modalities_;
    std::vector<int> visibleDates_;
    std::vector<int> allDates_;
    std::string earliestDateText_;
    std::string latestDateText_;
    std::vector<std::string> modalityFilter_;
    std::vector<MarkDefinition> marksPresent_;
    std::vector<MarkDefinition> selectedMarks_;
};
