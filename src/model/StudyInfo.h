#pragma once

// One study of the study list and of a loaded patient: 141 text columns
// (patient, study, order, report and workflow values as the sources deliver
// them, plus display texts derived from them), the study's series as
// children, and the per-study state other features hang on it. Every reader
// writes raw columns and then calls completeColumns, which derives the
// display columns; lists, overlays, search keys and writers read columns.

#include "settings/profile/ProfileRecordViews.h"
#include "ui/base/BranchTreeItem.h"

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AttachInfoList;
class ImageInfo;
class ImageInfoKey;
class ImageInfoList;
class KeyObjectReader;
class Logger;
class SeriesInfo;
struct SubseriesOptions;
class DicomWebSource;
class IniFile;
class KeyObjectSelectionMap;
class LocalStudyStore;
class MultibyteCtrl;
class QueryNodeSource;
class SFElementSet;
class StudyInfoList;
class StudySceneList;
class StudyUdtInfo;
class VMkRequester;
struct ColumnKeyEntry;

class StudyInfo : public BranchTreeItem, public ProfileStudyView {
public:
    static constexpr int kColumnCount = 141;
    // The column of the Study Instance UID.
    static constexpr int kUidColumn = 12;

    // Where a study came from.
    enum SourceKind {
        kSourceServer = 1,
        kSourceLocalStore = 2,
        kSourceMedia = 3,
        kSourceStandIn = 4,  // stands for the study named by the linked study UID
        kSourceQuery = 5,
        kSourceDicomWeb = 8,
    };
    // Compare kinds of studies on top of the base kinds.
    enum StudyCompareKind { kCompareAge = 4, kCompareName = 5 };

    // Indices of the optional values A.
    enum BodyValue { kHeight = 0, kWeight, kAcquisition, kStartTime, kTotalDose, kHalfLife, kBodyValueCount };
    static constexpr int kOptionalValueCount = 10;

    explicit StudyInfo(int sourceKind);
    ~StudyInfo() override;

    int getLevel() const override { return 1; }
    bool isMasked(int column, std::uint32_t maskFlags) const override;
    int compareColumn(const TreeItem& other, int kind, int column, bool descending) const override;
    // Clears the series of every merged study, then its own, and the
    // series-loaded flag.
    void clearChildren(bool keepObjects) override;

    // Copies -----------------------------------------------------------------

    void copyFrom(const StudyInfo& source, bool withSeries);
    StudyInfo* clone(bool withSeries) const;
    // Columns 0 to 92 and the six optional values A, nothing else.
    void copyColumnValues(const StudyInfo& source);
    // Clears every column that names the patient or identifies the study's
    // people and places; the patient ID and the dates stay.
    void anonymise();
    bool isAnonymised() const { return anonymised_; }

    // Source -----------------------------------------------------------------

    int getSourceKind() const { return sourceKind_; }
    void setServerSource(VMkRequester* requester);
    void setServer(VMkRequester* requester);
    VMkRequester* getServer(bool thinSlice) const;
    void setLocalStore(LocalStudyStore* store);
    LocalStudyStore* getLocalStore() const { return localStore_; }
    void setQueryNode(QueryNodeSource* node);
    QueryNodeSource* getQueryNode() const { return queryNode_; }
    // Makes the study a study of that server (source kind 1, its label in
    // column 40).
    void bindServer(VMkRequester* requester)
    {
        setServerSource(requester);
        setServer(requester);
    }
    void setDicomWebSource(DicomWebSource* source);
    DicomWebSource* getDicomWebSource() const { return dicomWebSource_; }
    void setAttachFolder(const std::string& folder) { attachFolder_ = folder; }
    const std::string& getAttachFolder() const { return attachFolder_; }
    // The folder a study read from local files (a folder, a DICOMDIR's
    // folder, a medium) was loaded from; only files inside it may be deleted
    // with the study.
    void setLoadFolder(const std::string& folder) { loadFolder_ = folder; }
    const std::string& getLoadFolder() const { return loadFolder_; }

    void setThinSlice(bool on) { thinSlice_ = on; }
    bool isThinSlice() const { return thinSlice_; }
    // Set once the thin slices were loaded in a second pass.
    void setThinSliceLoaded(bool on) { thinSliceLoaded_ = on; }
    bool isThinSliceLoaded() const { return thinSliceLoaded_; }
    // Set when a retrieval of the study failed: it is not tried again.
    void setLoadFailed(bool on) { loadFailed_ = on; }
    bool isLoadFailed() const { return loadFailed_; }
    // Set once the study's retrieval was requested through a KMD file.
    void setRetrievalRequested(bool on) { retrievalRequested_ = on; }
    bool isRetrievalRequested() const { return retrievalRequested_; }
    // The result of the last attachment load (0 none yet).
    void setAttachState(int state) { attachState_ = state; }
    int getAttachState() const { return attachState_; }
    void setSeriesLoaded(bool on) { seriesLoaded_ = on; }
    bool isSeriesLoaded() const { return seriesLoaded_; }
    void setSubseriesState(int state) { subseriesState_ = state; }
    int getSubseriesState() const { return subseriesState_; }
    bool isSubseriesDone() const { return subseriesState_ == 1 || subseriesState_ == 2; }
    void setHasMammography(bool on) { hasMammography_ = on; }
    bool hasMammography() const { return hasMammography_; }
    void setPetCt(bool on) { petCt_ = on; }
    bool isPetCt() const { return petCt_; }
    void setPetMr(bool on) { petMr_ = on; }
    bool isPetMr() const { return petMr_; }

    // What the display profile lookups read.
    std::string_view studyColumn(int column) const override { return getValue(column, 0); }
    int studySeriesCount() const override { return getChildCount(); }
    bool isPetCtStudy() const override { return petCt_; }
    bool isPetMrStudy() const override { return petMr_; }
    // The PET values of the SUV factor, under the study's own lock (images
    // of one study compute their factors on several threads at once).
    bool studyPatientWeight(double& kg) const override { return getBodyValue(kWeight, kg); }
    bool takePetValue(PetValue which, double& value, const PetValueReader& read) override;
    std::string takeDecayCorrection(const std::function<std::string()>& read) override;
    void readPetValues(const SFElementSet& dataSet) override { readNuclearValues(dataSet); }
    // The series and their top-level images, for the acquisition-time method.
    int studyImageSeriesCount() const override { return getChildCount(); }
    int studySeriesImageCount(int series) const override;
    ProfileImageView* studySeriesImage(int series, int index) const override;
    void setLocalDbFlag(bool on) { localDbFlag_ = on; }
    bool getLocalDbFlag() const { return localDbFlag_; }
    void setPatientAddedFlag(bool on) { patientAdded_ = on; }
    bool getPatientAddedFlag() const { return patientAdded_; }
    void setSeriesLoadFlag(bool on) { seriesLoadFlag_ = on; }
    bool getSeriesLoadFlag() const { return seriesLoadFlag_; }
    void setLink(int state, bool flag) { linkState_ = state, linkFlag_ = flag; }
    int getLinkState() const { return linkState_; }
    bool getLinkFlag() const { return linkFlag_; }

    // The study's marks as a decimal bit set ("" when none), given by the
    // study pool; the patient's mark filter reads it.
    void setMarkBits(const std::string& bits) { markBits_ = bits; }
    const std::string& getMarkBits() const { return markBits_; }

    void setLinkedStudyUID(const std::string& uid) { linkedStudyUID_ = uid; }
    // The linked study UID; unless raw, column 12 when it is empty or "D".
    std::string& getLinkedStudyUID(std::string& out, bool raw) const;
    // Column 12 equals uid, or a merged study matches.
    bool matchStudyUID(const std::string& uid) const;

    // Derived columns ---------------------------------------------------------

    void completeColumns();
    void updateDisplayNames();
    void updateStudyDateTime();
    void updateAge();
    void updateBodyValues();
    void updateNuclearValues();
    void updatePriorityText();
    // Takes missing nuclear-medicine values from an image's data set (under
    // the PET values' lock).
    void readNuclearValues(const SFElementSet& dataSet);
    // The reading judgement 0 to 4; false when it is the current one.
    bool setReadState(int state);
    int getReadState() const { return readState_; }
    // "YYYY?MM?DD?hh?mm?ss": the update time and column 129; empty: now.
    void setUpdateDateTime(const std::string& text);
    bool getUpdateTime(std::chrono::local_seconds& time) const;
    // A DICOM person name split into columns 6, 4 and 5 (alphabetic,
    // ideographic, phonetic); the converter decodes stored bytes (null: the
    // text is program text already).
    void setPatientName(const MultibyteCtrl* converter, const char* personName);
    // The patient name from a Unicode source; column 7 shows it.
    void setUnicodeName(const std::string& name);
    const std::string& getUnicodeName() const { return unicodeName_; }
    void setOptionalValue(int index, double value);
    bool getOptionalValue(int index, double& value) const;
    bool getBodyValue(int index, double& value) const;

    const std::string& getStudyDate() const { return studyDate_; }
    // The examination date ("YYYYMMDD", empty when the study has none).
    std::string getExamDate() const { return studyDate_; }
    int getStudyDateValue() const { return studyDateValue_; }
    int getStudyTimeValue() const { return studyTimeValue_; }

    // Readers of derived texts --------------------------------------------------

    // Column 112 at the masking level, or "(no name)".
    std::string& getDisplayName(std::string& out, std::uint32_t maskFlags) const;
    std::string& getDicomPatientName(std::string& out) const;
    std::string& getCurrentAge(std::string& out) const;
    std::string& getRelativeStudyText(std::string& out) const;

    // Owned lists ------------------------------------------------------------------

    AttachInfoList* getAttachList(bool create);
    void releaseAttachList();
    void setSceneList(const StudySceneList* scenes);
    const StudySceneList* getSceneList() const { return scenes_.get(); }
    StudySceneList* getSceneList() { return scenes_.get(); }
    bool loadScenes(VMkRequester* requester);
    StudyInfoList* getMergedStudies() const { return mergedStudies_.get(); }
    // Takes over another study of the same patient (owned from now on).
    void mergeStudy(StudyInfo* other);
    void setStudyUdtInfo(const StudyUdtInfo* info);
    const StudyUdtInfo* getStudyUdtInfo() const { return studyUdtInfo_.get(); }
    void setKeyObjects(const KeyObjectSelectionMap* map);
    const KeyObjectSelectionMap* getKeyObjects() const { return keyObjects_.get(); }
    std::vector<std::string>& keywords() { return keywords_; }
    const std::vector<std::string>& keywords() const { return keywords_; }
    std::vector<std::string>& selectedKeywords() { return selectedKeywords_; }

    // Organising the series (StudyInfoSeries.cpp) ----------------------------------

    // Undoes the last split, then splits by image key, mammography view,
    // system profile or still-image profile; does nothing for a stand-in.
    void organizeSeries(bool allowProfileSplit, SubseriesOptions* profile, bool resortWhenNothingUndone,
                        bool resortAfterSplit);
    // Rebuilds the unsplit series; false unless the series were split.
    bool undoSubseries();
    bool regroupByImageKey();
    bool applyMammographyProfile(bool allowSplit, SubseriesOptions* profile);
    bool applySystemProfileSubseries(SubseriesOptions* profile);
    bool applyProfileToSeries(SubseriesOptions* profile);
    bool combineMammography(bool allowSplit, bool searchFromEnd, bool sortByView);
    // Whether the step from previous to current starts a subseries (axes 2
    // z, 3 y, 4 x); logs a change of axis.
    bool splitSubseries(int previousAxis, double previousStep, int axis, double step, const ImageInfo* previous,
                        const ImageInfo* current, Logger* log) const;
    // One new series per run of one SOP Instance UID, numbered "n-i".
    void splitBySOPInstance(const SeriesInfo& series, std::vector<SeriesInfo*>& out);
    static std::string getAxisLetter(int axis);

    // Series list ---------------------------------------------------------------------

    // Adds the other reading's series (images that join a series of this
    // study are moved, new series are copied); false for another study.
    bool mergeSeriesFrom(StudyInfo& other);
    // Moves every series of the other study, with its images, behind this
    // study's series; the other study is left without series.
    void takeSeriesFrom(StudyInfo& other);
    void sortSeries(bool refresh);
    bool sortSeriesByDateTime(bool ascending);
    int updateSeriesSummary();
    void removeEmptySeries();
    void removeSeries(const std::string& uid, const std::string& number);
    void resetSeriesImages();
    // One record per frame of each multi-frame object of the series.
    void expandMultiFrames(SeriesInfo& series);
    bool moveSeriesToEnd(int what, const std::vector<std::string>& words, int rule);
    // The two series steps of a study's display profile: the series in time
    // order, and the series a keyword rule selects moved behind the others
    // (target 0 the protocol name, 1 the Scan Options; method 0 contains,
    // 1 does not contain, 2 matches; nothing for an empty keyword list).
    bool sortSeriesByTime(bool ascending) { return sortSeriesByDateTime(ascending); }
    bool pushbackSeries(int target, const std::vector<std::string>& keywords, int method)
    {
        return moveSeriesToEnd(target, keywords, method);
    }
    // Set when the movie split divided the study's series; the display
    // profiles then take the PET-CT initial layout. Copied with the record.
    void setMovieSplit(bool on) { movieSplit_ = on; }
    bool isMovieSplit() const { return movieSplit_; }

    std::vector<std::string>& getKeywords() { return keywords_; }
    bool hasSelectedKeywords() const { return !selectedKeywords_.empty(); }
    bool isKeywordSelected(const std::string& word) const;
    void selectKeyword(const std::string& word);
    void unselectKeyword(const std::string& word);
    bool matchesSelectedKeywords(const SeriesInfo& series) const;

    // Documents and images ------------------------------------------------------------

    // Rebuilds the key objects from the key object selection documents;
    // without a reader none load.
    void loadKeyObjects(KeyObjectReader* reader);
    // Makes the second image the paired image of the first; false when
    // either is missing.
    bool pairImages(const ImageInfoKey& first, const ImageInfoKey& second);
    SeriesInfo* getSeries(int index) const;
    ImageInfo* getFirstImage() const;
    ImageInfo* findImage(const ImageInfoKey& key, SeriesInfo** series) const;
    int findSeriesIndex(const std::string& uid, const std::string& number) const;
    int findSeriesIndexByNumberKey(const std::string& uid, const std::string& numberKey) const;
    void getAllImages(ImageInfoList& out, bool copies) const;
    void collectFilePaths(std::vector<std::string>& out) const;
    void collectImagesDerivedFrom(ImageInfoList& out, const std::string& uid) const;
    bool hasPresenceFlags() const;

    // Column-key table ------------------------------------------------------------

    // The table (built on the first call, its titles in the language active
    // then), closed by an entry without a key.
    static const ColumnKeyEntry* getColumnKeyTable();
    static void applyColumnTitles(const std::map<std::string, std::string>& titles);
    void fillTemplateKeys(std::map<std::string, std::string>& values) const;

    // Media index entry -------------------------------------------------------------

    // The "STUDYINFO" value of section column 0 in version 1, 2 or 3; false
    // (nothing written) for another version or an exam ID that cannot be a
    // section name.
    bool writeToIni(IniFile& file, bool useDisplayName, int version) const;
    // Reads the entry of section examId; false (the study unchanged) when the
    // value has fewer than 21 fields.
    bool readFromIni(IniFile& file, const std::string& examId);

private:
    struct OptionalValue {
        bool set = false;
        double value = 0;
    };
    const std::string& col(int column) const { return getValue(column, 0); }
    void applyReadState(int state);

    int sourceKind_;
    VMkRequester* server_ = nullptr;
    LocalStudyStore* localStore_ = nullptr;
    QueryNodeSource* queryNode_ = nullptr;
    DicomWebSource* dicomWebSource_ = nullptr;
    std::string attachFolder_;
    std::string loadFolder_;
    bool thinSlice_ = false;
    bool thinSliceLoaded_ = false;
    bool loadFailed_ = false;
    bool retrievalRequested_ = false;
    int attachState_ = 0;
    bool seriesLoaded_ = false;
    int subseriesState_ = 0;
    bool hasMammography_ = false;
    bool petCt_ = false;
    bool petMr_ = false;
    bool movieSplit_ = false;
    bool localDbFlag_ = false;
    bool anonymised_ = false;
    std::string studyDate_;
    int studyDateValue_ = 0;
    int studyTimeValue_ = 0;
    int readState_ = 0;
    bool seriesLoadFlag_ = false;
    int linkState_ = 1;
    bool linkFlag_ = false;
    std::string linkedStudyUID_;
    std::string markBits_;
    std::chrono::local_seconds updateTime_{};
    bool updateTimeValid_ = false;
    std::unique_ptr<StudyUdtInfo> studyUdtInfo_;
    std::unique_ptr<AttachInfoList> attachments_;
    std::unique_ptr<StudySceneList> scenes_;
    std::unique_ptr<StudyInfoList> mergedStudies_;
    bool patientAdded_ = false;
    std::unique_ptr<KeyObjectSelectionMap> keyObjects_;
    std::vector<std::string> keywords_;
    std::vector<std::string> selectedKeywords_;
    std::string unicodeName_;
    std::array<OptionalValue, kBodyValueCount> bodyValues_{};
    mutable std::mutex petMutex_;  // the PET values of bodyValues_ and column 59
    std::array<OptionalValue, kOptionalValueCount> optionalValues_{};
    std::array<bool, 3> featureFlags_{true, false, false};
    std::array<double, 3> points_[2]{};

    // ==== local study store values ====
public:
    // The time the study entered the local store, from the database's
    // "yyyy-mm-dd hh:mi:ss": the empty text sets the current time, a shorter
    // or malformed text clears it.
    void setEntryTime(const std::string& text);
    bool getEntryTime(std::chrono::local_seconds& time) const;
    // An image row's study description differs from the study's column 77.
    void markDescriptionDiffers(bool differs) { descriptionDiffers_ = differs; }
    bool isDescriptionDiffers() const { return descriptionDiffers_; }

private:
    std::chrono::local_seconds entryTime_{};
    bool entryTimeValid_ = false;
    bool descriptionDiffers_ = false;
};
