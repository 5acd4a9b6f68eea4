#pragma once

// One series of a study: a record of 23 text columns owned by its study,
// which owns the series' image records, its display profile, its perfusion
// ROI manager and its copies of the two left-ventricle phase markers. It
// fills its columns from its first image, orders its images (by instance
// number, by the display profile's sort keys, phase-major for multi-phase
// acquisitions), detects multi-frame objects and mixed image planes, merges
// the images of another reading and chooses the image shown as thumbnail.
//
// An image may carry tiled frames and one paired record; the lookups and
// collections visit every top-level image, then its frames in order, then
// its paired record. The image list is changed on the main thread while
// background loading is paused; only the phase markers have a lock.

#include "model/ImageInfoList.h"
#include "settings/RecordViews.h"
#include "settings/profile/SubseriesSeriesView.h"
#include "ui/base/TreeItem.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AntObject;
class ImageInfo;
class PerfusionAnalysisROIManager;
class ProfileData;
class StudyInfo;

class SeriesInfo : public TreeItem, public SubseriesSeriesView, public ListRecordView {
public:
    static constexpr int kColumnCount = 23;
    // Compare kind of series numbers made of parts joined by "-".
    static constexpr int kCompareVersion = 4;
    // Presence flags: any image with its first flag; every and any image
    // with its second and with its third flag; two that merges carry.
    enum Presence { kAnyFirst = 0, kEverySecond, kAnySecond, kEveryThird, kAnyThird, kCarried1, kCarried2 };

    SeriesInfo(StudyInfo* study, bool flag);
    ~SeriesInfo() override;
    SeriesInfo(const SeriesInfo&) = delete;
    SeriesInfo& operator=(const SeriesInfo&) = delete;

    int getLevel() const override { return 2; }
    int compareColumn(const TreeItem& other, int kind, int column, bool descending) const override;
    StudyInfo* getStudy() const { return static_cast<StudyInfo*>(getOwner()); }
    bool getFlag() const { return flag_; }

    // Copies -------------------------------------------------------------------------

    // A new series of the same construction flag with what copyFrom copies,
    // without images, owned by owner.
    SeriesInfo* clone(StudyInfo* owner) const;
    // Columns, numbering, thumbnail index, flags and counts, and a clone of
    // the other's profile (this one's is deleted). Images are not copied.
    void copyFrom(const SeriesInfo& other);

    // Images -----------------------------------------------------------------------------

    void addImage(ImageInfo* image);
    // Appends in list order, or last to first; an empty series first takes
    // its columns from the first image.
    void addImages(const ImageInfoList& images, bool reverse);
    // Appends copies (annotations included) made under each source's lock.
    void appendImageCopies(const ImageInfoList& source);
    void getImages(ImageInfoList& out) const;
    const ImageInfoList& getImageList() const { return images_; }
    int getImageCount() const { return static_cast<int>(images_.size()); }
    ImageInfo* getImage(int index) const;
    ImageInfo* getFirstImage() const { return getImage(0); }
    // Removes the image at index from the list (not deleted); null outside.
    ImageInfo* takeImage(int index);
    // Empties the list without deleting the records.
    void clearImages();
    // Every image, then its frames, then its paired record.
    template<typename F>
    void forEachImage(F&& visit) const;

    // Columns ------------------------------------------------------------------------------

    void setFromImage(const ImageInfo* image);
    void completeColumns();
    void setAnnotationMark(bool on);
    bool hasAnnotationMark() const { return annotationMark_; }
    // Only the first call renumbers: column 1 becomes text, its old value is
    // kept as the replaced number.
    void setSeriesNumber(const std::string& text, int value);
    bool isRenumbered() const { return renumbered_; }
    const std::string& getReplacedSeriesNumber() const { return replacedNumber_; }
    int getSubseriesValue() const { return subseriesValue_; }
    // The series number before renumbering, with "-" and the sub-series
    // value when that is above 0.
    std::string getNumberKey() const;
    void setImageCountFixed(bool on) { imageCountFixed_ = on; }
    void setDisplayIndex(int index) { displayIndex_ = index; }
    int getDisplayIndex() const { return displayIndex_; }
    // 0 for a series as its study was first read; a series merged in later
    // from another reading of the same study takes the next higher number.
    void setPartNumber(int number) { partNumber_ = number; }
    int getPartNumber() const { return partNumber_; }

    // Profile, counts and flags ------------------------------------------------------------

    // Takes the profile over and hands it to every image.
    void setProfile(ProfileData* profile);
    ProfileData* getProfile() const { return profile_.get(); }
    void releaseProfileIfEmpty();
    void incrementViewedCount() { ++viewedCount_; }
    int getViewedCount() const { return viewedCount_; }
    bool hasMixedPlanes() const { return mixedPlanes_; }
    bool hasMultiFrame() const { return multiFrame_; }
    void setMultiFrame(bool on) { multiFrame_ = on; }
    bool hasMovie() const { return movie_; }
    void updatePresenceFlags();
    bool getPresence(Presence which) const { return presence_[which]; }
    void setPresence(Presence which, bool on) { presence_[which] = on; }
    bool hasPresenceFlags() const { return presence_[kCarried1] || presence_[kCarried2]; }
    PerfusionAnalysisROIManager* getPerfusionROIManager(bool create);

    // Lookups ------------------------------------------------------------------------------

    // SOP Instance UID and, when positionText is not empty, its position number.
    ImageInfo* findImage(const std::string& uid, const std::string& positionText) const;
    // The top-level index through which the image was found; -1 when none.
    int indexOfImage(const std::string& uid, int positionNo) const;
    int indexOfInstanceNumber(const std::string& text) const;
    void collectImagesDerivedFrom(ImageInfoList& out, const std::string& uid) const;
    void collectFilePaths(std::vector<std::string>& out) const;
    void removeImage(const std::string& uid, const std::string& positionText);
    // Takes the other's images, dropping those this series holds already.
    void mergeImages(SeriesInfo& other);
    // Detaches every frame and paired record and appends them at the end.
    void flattenFrames();

    // Ordering -------------------------------------------------------------------------------

    void sortByInstanceNumber();
    // The profile's sort keys, with the direction of each plane (axial,
    // sagittal, coronal).
    void sortByProfile(bool descendingZ, bool descendingX, bool descendingY);
    // Frame runs, mixed planes; returns the image count.
    int analyzeImages();
    bool interleavePhases(int skip, int groupingKind);
    int countLeadingImages() const;

    // Thumbnail ---------------------------------------------------------------------------------

    int getThumbnailIndex();
    ImageInfo* getThumbnailImage(bool recompute);
    int computeThumbnailIndex(bool recompute);
    void resetThumbnailIndex() { thumbnailIndex_ = -1; }
    bool setThumbnailIndex(int index);
    bool moveThumbnailIndex(int delta);
    bool selectThumbnailImage(const ImageInfo* image);
    // Mode 0 the value, 1 from the end, 2 from the middle, 3 the instance
    // number; clamped to the images.
    int resolveImageIndex(int mode, int value) const;

    // Left-ventricle phase markers ("qlv_ed", "qlv_es") ----------------------------------------

    // The stored copy; null for another type. The holder keeps it alive
    // while another thread replaces or releases the series' copy.
    std::shared_ptr<const AntObject> getLVPhaseImage(const std::string& type) const;
    void setLVPhaseImage(const AntObject& marker, const std::string& type, const ImageInfo* image);
    void releaseLVPhaseImages(bool all, const std::string& type);
    void removeLVPhaseMarker(const std::string& type, ImageInfo* image);
    const ImageInfo* getLVPhaseImageRecord(const std::string& type) const;

    // Column-key table --------------------------------------------------------------------------

    static const struct ColumnKeyEntry* getColumnKeyTable();
    static const char* getListSettingsName() { return "SeriesMenu."; }
    static void applyColumnTitles(const std::map<std::string, std::string>& titles);

    // Record views of the lower layers --------------------------------------------------------

    std::string_view seriesColumn(int column) const override;
    const ProfileImageView* firstImage() const override;
    const ProfileStudyView* seriesStudy() const override;
    bool hasSecondaryCaptureImage() const override;
    std::string modality() const override { return getValue(3, 0); }
    std::string retrieveAeTitle() const override;

private:
    struct Marker;
    const std::string& col(int column) const { return getValue(column, 0); }
    void noteAdded(const ImageInfo* image);
    void resetCounts();
    void formatDateColumns();
    std::vector<ImageInfo*> collectAll() const;
    // The top-level index through which a matching image is found; -1 when none.
    template<typename Match>
    int indexThrough(Match&& matches) const;
    int sourceKind() const;

    ImageInfoList images_{false};
    bool flag_ = false;
    bool renumbered_ = false;
    int furtherA_ = 0;
    std::string replacedNumber_;
    int subseriesValue_ = 0;
    int thumbnailIndex_ = -1;
    bool mixedPlanes_ = false;
    bool multiFrame_ = false;
    bool movie_ = false;
    int furtherB_ = 0;
    std::unique_ptr<ProfileData> profile_;
    int viewedCount_ = 0;
    std::array<bool, 7> presence_{};
    int furtherC_ = 0;
    int furtherD_ = -1;
    bool annotationMark_ = false;
    std::unique_ptr<Marker> endDiastole_;
    std::unique_ptr<Marker> endSystole_;
    mutable std::mutex markerMutex_;
    std::string furtherText_;
    std::unique_ptr<PerfusionAnalysisROIManager> roiManager_;
    bool imageCountFixed_ = false;
    int displayIndex_ = 0;
    int partNumber_ = 0;
};

template<typename F>
void SeriesInfo::forEachImage(F&& visit) const
{
    for (ImageInfo* image : collectAll())
        visit(image);
}
