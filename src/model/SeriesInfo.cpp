#include "model/SeriesInfo.h"

#include "analysis/PerfusionAnalysisROIManager.h"
#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "model/ColumnKeyTitles.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/StudyInfo.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/StudyColumnMap.h"
#include "util/DateUtil.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/StudyTextUtil.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace {

constexpr const char* kEndDiastole = "qlv_ed";
constexpr const char* kEndSystole = "qlv_es";

int instanceNumber(const ImageInfo* image)
{
    return util::leadingInt(image->getAttr(ImageAttr::InstanceNumber));
}

// The sort keys of the layout part in the record's comparison codes.
int compareKeyOfProfile(int sortKey)
{
    switch (sortKey) {
    case ProfileLayout::sortLocate: return 1;
    case ProfileLayout::sortPosition: return 2;
    case ProfileLayout::sortTime: return 3;
    default: return 0;
    }
}

} // namespace

struct SeriesInfo::Marker {
    std::shared_ptr<const AntObject> object;
    const ImageInfo* image = nullptr;
};

SeriesInfo::SeriesInfo(StudyInfo* study, bool flag) : TreeItem(kColumnCount, study), flag_(flag) {}

SeriesInfo::~SeriesInfo()
{
    roiManager_.reset();
    for (ImageInfo* image : images_)
        delete image;
    images_.clear();
}

int SeriesInfo::compareColumn(const TreeItem& other, int kind, int column, bool descending) const
{
    if (kind != kCompareVersion)
        return TreeItem::compareColumn(other, kind, column, descending);
    const int r = util::compareVersions(getValue(column, 0), other.getValue(column, 0), "-");
    return descending ? -r : r;
}

int SeriesInfo::sourceKind() const
{
    return getStudy() ? getStudy()->getSourceKind() : 0;
}

// Copies ----------------------------------------------------------------------------

SeriesInfo* SeriesInfo::clone(StudyInfo* owner) const
{
    auto* copy = new SeriesInfo(owner, flag_);
    copy->copyFrom(*this);
    return copy;
}

void SeriesInfo::copyFrom(const SeriesInfo& other)
{
    if (&other == this)
        return;
    copyValues(other);
    renumbered_ = other.renumbered_;
    replacedNumber_ = other.replacedNumber_;
    subseriesValue_ = other.subseriesValue_;
    thumbnailIndex_ = other.thumbnailIndex_;
    mixedPlanes_ = other.mixedPlanes_;
    viewedCount_ = other.viewedCount_;
    presence_ = other.presence_;
    annotationMark_ = other.annotationMark_;
    imageCountFixed_ = other.imageCountFixed_;
    furtherA_ = other.furtherA_;
    furtherB_ = other.furtherB_;
    furtherC_ = other.furtherC_;
    furtherD_ = other.furtherD_;
    displayIndex_ = other.displayIndex_;
    partNumber_ = other.partNumber_;
    for (ImageInfo* image : images_)
        image->setProfile(nullptr);
    profile_ = other.profile_ ? other.profile_->clone() : nullptr;
}

// Images ------------------------------------------------------------------------------

void SeriesInfo::noteAdded(const ImageInfo* image)
{
    if (image->seriesMarks().viewed)
        ++viewedCount_;
    if (image->getFrameCount() > 1)
        multiFrame_ = true;
    if (image->getMovieFlag())
        movie_ = true;
}

void SeriesInfo::resetCounts()
{
    viewedCount_ = 0;
    multiFrame_ = false;
    movie_ = false;
}

void SeriesInfo::addImage(ImageInfo* image)
{
    if (!image)
        return;
    images_.push_back(image);
    noteAdded(image);
}

void SeriesInfo::addImages(const ImageInfoList& images, bool reverse)
{
    if (images.empty())
        return;
    if (images_.empty()) {
        const ImageInfo* first = images.front();
        setValueString(2, first->getAttr(ImageAttr::BodyPartExamined));
        setValueString(4, first->getAttr(ImageAttr::ProtocolName));
        setValueString(8, first->getAttr(ImageAttr::SeriesDescription));
        if (col(9).empty())
            setValueString(9, first->getAttr(ImageAttr::SeriesDate));
        if (col(10).empty())
            setValueString(10, first->getAttr(ImageAttr::SeriesTime));
        formatDateColumns();
    }
    if (reverse)
        for (auto it = images.rbegin(); it != images.rend(); ++it)
            addImage(*it);
    else
        for (ImageInfo* image : images)
            addImage(image);
}

void SeriesInfo::appendImageCopies(const ImageInfoList& source)
{
    for (ImageInfo* image : source) {
        if (!image)
            continue;
        ImageInfoLocker locker(image);
        locker.lock(true);
        auto* copy = new ImageInfo(getStudy(), image->isViaParentServer(), image->isNoProfileLut());
        copy->copyFrom(*image, false);
        copy->setProfile(profile_.get());
        addImage(copy);
    }
}

void SeriesInfo::getImages(ImageInfoList& out) const
{
    out.insert(out.end(), images_.begin(), images_.end());
}

ImageInfo* SeriesInfo::getImage(int index) const
{
    return index >= 0 && index < getImageCount() ? images_[std::size_t(index)] : nullptr;
}

ImageInfo* SeriesInfo::takeImage(int index)
{
    if (index < 0 || index >= getImageCount())
        return nullptr;
    ImageInfo* image = images_[std::size_t(index)];
    images_.erase(images_.begin() + index);
    return image;
}

void SeriesInfo::clearImages()
{
    images_.clear();
    resetCounts();
}

std::vector<ImageInfo*> SeriesInfo::collectAll() const
{
    std::vector<ImageInfo*> all;
    all.reserve(images_.size());
    for (ImageInfo* image : images_) {
        all.push_back(image);
        for (ImageInfo* frame : image->getTiledFrames())
            all.push_back(frame);
        if (image->getPairedImage())
            all.push_back(image->getPairedImage());
    }
    return all;
}

// Columns ---------------------------------------------------------------------------------

void SeriesInfo::formatDateColumns()
{
    setValueString(20, util::formatDate(col(9), true));
    setValueString(21, util::formatTime(col(10), true));
    setValueString(22, !col(20).empty() && !col(21).empty() ? col(20) + " " + col(21) : std::string());
}

void SeriesInfo::setFromImage(const ImageInfo* image)
{
    if (!image)
        return;
    setValueString(0, image->getAttr(ImageAttr::SeriesInstanceUid));
    setValueString(2, image->getAttr(ImageAttr::BodyPartExamined));
    setValueString(3, image->getAttr(ImageAttr::Modality));
    setValueString(4, image->getAttr(ImageAttr::ProtocolName));
    setValueString(1, image->getAttr(ImageAttr::SeriesNumber));
    setValueString(8, image->getAttr(ImageAttr::SeriesDescription));
    if (col(9).empty())
        setValueString(9, image->getAttr(ImageAttr::SeriesDate));
    if (col(10).empty())
        setValueString(10, image->getAttr(ImageAttr::SeriesTime));
    formatDateColumns();
    if (image->hasSliceThickness())
        setValueString(14, util::formatG(util::leadingDouble(image->getAttr(ImageAttr::SliceThickness))) + " mm");
    setValueString(11, image->getAttr(ImageAttr::ServerStatus));
    setValueString(18, util::getMessage(col(11).empty() || col(11) == "0" ? msg::N_3025 : msg::Y_3026));
}

void SeriesInfo::completeColumns()
{
    if (sourceKind() != StudyInfo::kSourceQuery) {
        if (!imageCountFixed_)
            setValueString(15, std::to_string(getImageCount()));
        const ImageInfo* first = getFirstImage();
        if (first && first->hasSliceThickness())
            setValueString(14, util::formatG(util::leadingDouble(first->getAttr(ImageAttr::SliceThickness))) + " mm");
    }
    setValueString(16, StudyColumnMap::convertModality(col(3), col(2)));
    // A column already in display form gives no time stamp and stays.
    for (int c : {6, 7}) {
        const std::string shown = util::formatTimestamp(col(c));
        if (!shown.empty())
            setValueString(c, shown);
    }
    setValueString(18, util::getMessage(col(11).empty() || col(11) == "0" ? msg::N_3025 : msg::Y_3026));
    formatDateColumns();
}

void SeriesInfo::setAnnotationMark(bool on)
{
    annotationMark_ = on;
    setValueString(19, on ? util::getMessage(msg::Message_857) : std::string());
}

void SeriesInfo::setSeriesNumber(const std::string& text, int value)
{
    if (renumbered_)
        return;
    replacedNumber_ = col(1);
    setValueString(1, text);
    subseriesValue_ = value;
    renumbered_ = true;
}

std::string SeriesInfo::getNumberKey() const
{
    std::string key = renumbered_ ? replacedNumber_ : col(1);
    if (subseriesValue_ > 0)
        key += "-" + std::to_string(subseriesValue_);
    return key;
}

// Profile, counts and flags ----------------------------------------------------------------

void SeriesInfo::setProfile(ProfileData* profile)
{
    if (profile == profile_.get())
        return;
    for (ImageInfo* image : images_)
        image->setProfile(profile);
    profile_.reset(profile);
}

void SeriesInfo::releaseProfileIfEmpty()
{
    if (!images_.empty())
        return;
    profile_.reset();
    resetCounts();
}

void SeriesInfo::updatePresenceFlags()
{
    presence_[kAnyFirst] = false;
    presence_[kEverySecond] = presence_[kEveryThird] = true;
    presence_[kAnySecond] = presence_[kAnyThird] = false;
    for (const ImageInfo* image : images_) {
        const auto& p = image->seriesMarks().presence;
        presence_[kAnyFirst] = presence_[kAnyFirst] || p[0];
        presence_[kEverySecond] = presence_[kEverySecond] && p[1];
        presence_[kAnySecond] = presence_[kAnySecond] || p[1];
        presence_[kEveryThird] = presence_[kEveryThird] && p[2];
        presence_[kAnyThird] = presence_[kAnyThird] || p[2];
    }
}

PerfusionAnalysisROIManager* SeriesInfo::getPerfusionROIManager(bool create)
{
    if (!roiManager_ && create)
        roiManager_ = std::make_unique<PerfusionAnalysisROIManager>(this, 0);
    return roiManager_.get();
}

// Lookups -------------------------------------------------------------------------------------

ImageInfo* SeriesInfo::findImage(const std::string& uid, const std::string& positionText) const
{
    const bool anyPosition = positionText.empty();
    const int position = anyPosition ? 0 : util::leadingInt(positionText);
    for (ImageInfo* image : collectAll())
        if (image->getAttr(ImageAttr::SopInstanceUid) == uid && (anyPosition || image->getPositionNo() == position))
            return image;
    return nullptr;
}

template<typename Match>
int SeriesInfo::indexThrough(Match&& matches) const
{
    for (int i = 0; i < getImageCount(); ++i) {
        const ImageInfo* image = images_[std::size_t(i)];
        if (matches(image) || (image->getPairedImage() && matches(image->getPairedImage())))
            return i;
        for (const ImageInfo* frame : image->getTiledFrames())
            if (matches(frame))
                return i;
    }
    return -1;
}

int SeriesInfo::indexOfImage(const std::string& uid, int positionNo) const
{
    return indexThrough([&](const ImageInfo* r) {
        return r->getAttr(ImageAttr::SopInstanceUid) == uid && r->getPositionNo() == positionNo;
    });
}

int SeriesInfo::indexOfInstanceNumber(const std::string& text) const
{
    return indexThrough([&](const ImageInfo* r) { return r->getAttr(ImageAttr::InstanceNumber) == text; });
}

void SeriesInfo::collectImagesDerivedFrom(ImageInfoList& out, const std::string& uid) const
{
    for (ImageInfo* image : collectAll())
        if (image->getAttr(ImageAttr::SopInstanceUid) == uid || image->refersToImage(uid))
            out.push_back(image);
}

void SeriesInfo::collectFilePaths(std::vector<std::string>& out) const
{
    for (const ImageInfo* image : collectAll()) {
        if (!image->getDicomPath().empty())
            out.push_back(image->getDicomPath());
        if (!image->getJpegPath().empty())
            out.push_back(image->getJpegPath());
    }
}

void SeriesInfo::removeImage(const std::string& uid, const std::string& positionText)
{
    const bool wholeImage = positionText.empty();
    const int position = wholeImage ? 0 : util::leadingInt(positionText);
    for (std::size_t i = 0; i < images_.size();) {
        ImageInfo* image = images_[i];
        if (image->getAttr(ImageAttr::SopInstanceUid) != uid) {
            ++i;
            continue;
        }
        if (wholeImage) {
            images_.erase(images_.begin() + std::ptrdiff_t(i));
            delete image;
        } else {
            ImageInfoList frames;
            image->takeTiledFrames(frames);
            for (ImageInfo* frame : frames) {
                if (frame->getPositionNo() == position)
                    delete frame;
                else
                    image->addTiledFrame(frame);
            }
            ++i;
        }
        if (thumbnailIndex_ >= getImageCount())
            thumbnailIndex_ = getImageCount() - 1;
    }
    if (images_.empty()) {
        profile_.reset();
        resetCounts();
    }
}

void SeriesInfo::mergeImages(SeriesInfo& other)
{
    if (&other == this)
        return;
    std::unordered_set<std::string> present;
    for (const ImageInfo* image : collectAll())
        present.insert(image->getAttr(ImageAttr::SopInstanceUid));
    for (ImageInfo* image : other.images_) {
        const std::string& uid = image->getAttr(ImageAttr::SopInstanceUid);
        if (present.count(uid)) {
            delete image;
            continue;
        }
        present.insert(uid);
        image->setProfile(profile_.get());
        image->setStudy(getStudy());
        addImage(image);
    }
    other.images_.clear();
    other.resetCounts();
    for (std::size_t i = 0; i < presence_.size(); ++i)
        presence_[i] = presence_[i] || other.presence_[i];
}

void SeriesInfo::flattenFrames()
{
    ImageInfoList detached;
    for (ImageInfo* image : images_) {
        image->takeTiledFrames(detached);
        // A paired record that belongs to someone else stays with its carrier.
        if (image->getPairedImage() && image->ownsPaired())
            detached.push_back(image->takePairedImage());
    }
    for (ImageInfo* image : detached)
        addImage(image);
}

// Ordering --------------------------------------------------------------------------------------

void SeriesInfo::sortByInstanceNumber()
{
    std::stable_sort(images_.begin(), images_.end(),
                     [](const ImageInfo* a, const ImageInfo* b) { return instanceNumber(a) < instanceNumber(b); });
}

void SeriesInfo::sortByProfile(bool descendingZ, bool descendingX, bool descendingY)
{
    const ProfileLayout* layout = profile_ ? profile_->layout.get() : nullptr;
    if (!layout)
        return;
    int primary = compareKeyOfProfile(layout->sortKey);
    bool primaryAscending = layout->sortOrder;
    if (mixedPlanes_ || sourceKind() == StudyInfo::kSourceStandIn)
        primary = 0, primaryAscending = true;
    int secondary = 0;
    bool secondaryAscending = true;
    if (primary == 1 || primary == 2)
        secondary = compareKeyOfProfile(layout->secondKey), secondaryAscending = layout->secondOrder;
    const auto compare = [&](const ImageInfo* a, const ImageInfo* b) {
        if (const int c = a->compareImageOrder(*b))
            return c;
        int c = a->compareByKey(primary, *b, descendingZ, descendingX, descendingY);
        if (!primaryAscending)
            c = -c;
        if (c == 0 && secondary != primary) {
            c = a->compareByKey(secondary, *b, descendingZ, descendingX, descendingY);
            if (!secondaryAscending)
                c = -c;
        }
        return c;
    };
    // The exchange sort of the profile order: every later image that
    // compares before the one at i takes its place.
    const std::size_t n = images_.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (compare(images_[j], images_[i]) < 0)
                std::swap(images_[i], images_[j]);
}

int SeriesInfo::analyzeImages()
{
    const int kind = sourceKind();
    const std::size_t n = images_.size();
    if (kind >= StudyInfo::kSourceLocalStore && kind <= StudyInfo::kSourceQuery) {
        sortByInstanceNumber();
        mixedPlanes_ = false;
    } else {
        mixedPlanes_ = false;
        multiFrame_ = false;
        for (std::size_t start = 0; start < n;) {
            std::size_t end = start + 1;
            const std::string& uid = images_[start]->getAttr(ImageAttr::SopInstanceUid);
            while (end < n && images_[end]->getAttr(ImageAttr::SopInstanceUid) == uid)
                ++end;
            for (std::size_t i = start; i < end; ++i)
                images_[i]->setFrameCount(static_cast<std::int32_t>(end - start));
            if (end - start > 1)
                multiFrame_ = true;
            start = end;
        }
    }
    for (std::size_t i = 1; i < n && !mixedPlanes_; ++i)
        if (images_[i - 1]->getImagePlane() != images_[i]->getImagePlane())
            mixedPlanes_ = true;
    if (mixedPlanes_)
        for (ImageInfo* image : images_)
            image->seriesMarks().mixedPlanes = true;
    return getImageCount();
}

bool SeriesInfo::interleavePhases(int skip, int groupingKind)
{
    const int count = getImageCount();
    if (skip < 0 || skip > count)
        return false;
    const std::size_t first = std::size_t(skip);
    const std::size_t d = images_.size() - first;
    if (d < 2)
        return false;
    const int slot = images_[first]->getGeometrySortSlot(groupingKind);
    if (slot < 0)
        return false;
    const std::string& value = images_[first]->getAttr(slot);
    std::size_t n = 1;
    while (first + n < images_.size() && images_[first + n]->getAttr(slot) == value)
        ++n;
    if (n < 2)
        return true;
    const std::size_t groups = d / n;
    std::vector<ImageInfo*> ordered(images_.begin(), images_.begin() + std::ptrdiff_t(first));
    ordered.reserve(images_.size());
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t j = 0; j < groups; ++j)
            ordered.push_back(images_[first + k + j * n]);
    for (std::size_t i = first + n * groups; i < images_.size(); ++i)
        ordered.push_back(images_[i]);
    std::copy(ordered.begin(), ordered.end(), images_.begin());
    return true;
}

int SeriesInfo::countLeadingImages() const
{
    if (images_.size() < 3)
        return 0;
    if (!images_[0]->getAttr(ImageAttr::InstanceNumber).empty())
        return images_[0]->getAttr(ImageAttr::ScanOptions) != images_[1]->getAttr(ImageAttr::ScanOptions) ? 1 : 0;
    int k = 0;
    while (k < getImageCount() && images_[std::size_t(k)]->getAttr(ImageAttr::InstanceNumber).empty())
        ++k;
    return k;
}

// Thumbnail ------------------------------------------------------------------------------------------

int SeriesInfo::resolveImageIndex(int mode, int value) const
{
    const int n = getImageCount();
    int index = 0;
    switch (mode) {
    case 0: index = value; break;
    case 1: index = n - value - 1; break;
    case 2: index = n / 2 + value; break;
    case 3: {
        const std::string text = std::to_string(value);
        const auto it = std::find_if(images_.begin(), images_.end(), [&](const ImageInfo* image) {
            return image->getAttr(ImageAttr::InstanceNumber) == text;
        });
        index = it == images_.end() ? 0 : int(it - images_.begin());
        break;
    }
    default: index = 0;
    }
    return std::max(std::min(index, n - 1), 0);
}

namespace {
struct ThumbnailSetting {
    bool present = false;
    bool recompute = false;
    int firstMode = 0, firstValue = 0, secondMode = 0, secondValue = 0;
};

ThumbnailSetting thumbnailSetting(const ProfileData* profile)
{
    ThumbnailSetting s;
    if (!profile || !profile->layout)
        return s;
    const ProfileLayout& l = *profile->layout;
    s = {true, l.selThumbImage, l.topImageType, l.topImageOffset, l.thumbImageType, l.thumbImageOffset};
    return s;
}
} // namespace

int SeriesInfo::getThumbnailIndex()
{
    const ThumbnailSetting s = thumbnailSetting(profile_.get());
    if (!s.present)
        return 0;
    if (s.recompute)
        return resolveImageIndex(s.firstMode, s.firstValue);
    if (thumbnailIndex_ < 0)
        thumbnailIndex_ = resolveImageIndex(s.firstMode, s.firstValue);
    return thumbnailIndex_;
}

int SeriesInfo::computeThumbnailIndex(bool recompute)
{
    if (!recompute && thumbnailIndex_ >= 0)
        return thumbnailIndex_;
    const ThumbnailSetting s = thumbnailSetting(profile_.get());
    int index = 0;
    if (s.present)
        index = s.recompute ? resolveImageIndex(s.secondMode, s.secondValue)
                            : resolveImageIndex(s.firstMode, s.firstValue);
    if (!recompute)
        thumbnailIndex_ = index;
    return index;
}

ImageInfo* SeriesInfo::getThumbnailImage(bool recompute)
{
    if (images_.empty())
        return nullptr;
    return getImage(computeThumbnailIndex(recompute));
}

bool SeriesInfo::setThumbnailIndex(int index)
{
    if (images_.empty())
        return false;
    index = std::max(std::min(index, getImageCount() - 1), 0);
    const bool changed = index != thumbnailIndex_;
    thumbnailIndex_ = index;
    return changed;
}

bool SeriesInfo::moveThumbnailIndex(int delta)
{
    if (images_.empty())
        return false;
    const int current = thumbnailIndex_ >= 0 ? thumbnailIndex_ : computeThumbnailIndex(false);
    return setThumbnailIndex(current + delta);
}

bool SeriesInfo::selectThumbnailImage(const ImageInfo* image)
{
    if (!image)
        return false;
    for (int i = 0; i < getImageCount(); ++i) {
        const ImageInfo* candidate = images_[std::size_t(i)];
        if (candidate->getAttr(ImageAttr::SopInstanceUid) == image->getAttr(ImageAttr::SopInstanceUid) &&
            candidate->getPositionNo() == image->getPositionNo()) {
            thumbnailIndex_ = i;
            return true;
        }
    }
    return false;
}

// Left-ventricle phase markers -------------------------------------------------------------------------

std::shared_ptr<const AntObject> SeriesInfo::getLVPhaseImage(const std::string& type) const
{
    std::lock_guard lock(markerMutex_);
    const std::unique_ptr<Marker>& slot = type == kEndDiastole ? endDiastole_ : endSystole_;
    if ((type != kEndDiastole && type != kEndSystole) || !slot)
        return nullptr;
    return slot->object;
}

const ImageInfo* SeriesInfo::getLVPhaseImageRecord(const std::string& type) const
{
    std::lock_guard lock(markerMutex_);
    const std::unique_ptr<Marker>& slot = type == kEndDiastole ? endDiastole_ : endSystole_;
    if ((type != kEndDiastole && type != kEndSystole) || !slot)
        return nullptr;
    return slot->image;
}

void SeriesInfo::setLVPhaseImage(const AntObject& marker, const std::string& type, const ImageInfo* image)
{
    if (type != kEndDiastole && type != kEndSystole)
        return;
    auto copy = std::make_unique<Marker>();
    copy->object = marker.clone();
    copy->image = image;
    std::lock_guard lock(markerMutex_);
    (type == kEndDiastole ? endDiastole_ : endSystole_) = std::move(copy);
}

void SeriesInfo::releaseLVPhaseImages(bool all, const std::string& type)
{
    std::unique_ptr<Marker> dropped[2];
    std::lock_guard lock(markerMutex_);
    if (all || type == kEndDiastole)
        dropped[0] = std::move(endDiastole_);
    if (all || type == kEndSystole)
        dropped[1] = std::move(endSystole_);
}

void SeriesInfo::removeLVPhaseMarker(const std::string& type, ImageInfo* image)
{
    if (type != kEndDiastole && type != kEndSystole)
        return;
    std::lock_guard lock(markerMutex_);
    if (!image)
        for (ImageInfo* candidate : images_) {
            const Annotation* annotation = candidate->getAnnotation(false);
            if (annotation && annotation->hasType(type)) {
                image = candidate;
                break;
            }
        }
    Annotation* annotation = image ? image->getAnnotation(false) : nullptr;
    if (annotation && annotation->removeByType(type))
        (type == kEndDiastole ? endDiastole_ : endSystole_).reset();
}

// Column-key table ------------------------------------------------------------------------------------------

namespace {

struct SeriesKeyRow {
    const char* key;
    const char* fixedTitle;
    int title;  // message number, 0 for none
    int column;
    int kind;
    int alignment;
    int width;
    const char* tags;
};

constexpr SeriesKeyRow kSeriesKeyRows[] = {
    {"Index", "", 0, -1, 0, 0, 20, nullptr},
    {"Mark", "", 0, -1, 0, 0, 20, nullptr},
    {"SERIES_IUID", "UID", 0, 0, 0, 0, 70, "0020000EUI"},
    {"SERIES_NUMBER", "No", 0, 1, 4, 0, 80, "00200011IS"},
    {"MODALITY", nullptr, msg::Modality_850, 16, 0, 0, 80, "00080060CS"},
    {"BUI", nullptr, msg::BodyPart_851, 2, 0, 0, 80, "00180015CS"},
    {"PROTOCOL_NAME", nullptr, msg::Protocol_852, 4, 0, 0, 80, "00181030LO"},
    {"SERIES_DESCRIPTION", nullptr, msg::SeriesDescription_853, 8, 0, 0, 80, "0008103ELO"},
    {"SLICE_THICKNESS", nullptr, msg::SliceThickness_854, 14, 3, 1, 50, "00180050DS"},
    {"IMAGE_COUNT", nullptr, msg::NumberOfImage_855, 15, 1, 1, 50, "00201209IS"},
    {"CREATE_DATETIME", nullptr, msg::CreationDate_46, 6, 2, 0, 120, nullptr},
    {"UPDATE_DATETIME", nullptr, msg::UpdateDate_47, 7, 2, 0, 120, nullptr},
    {"SOP_EXISTS_STATUS", nullptr, msg::HasImage_3027, 18, 0, 0, 80, nullptr},
    {"ANNOTATION_MARK", nullptr, msg::Annotations_856, 19, 0, 2, 50, nullptr},
};

std::mutex seriesTableMutex;

std::vector<ColumnKeyEntry>& seriesTable()
{
    static std::vector<ColumnKeyEntry> entries = [] {
        std::vector<ColumnKeyEntry> t;
        t.reserve(std::size(kSeriesKeyRows) + 1);
        for (const SeriesKeyRow& r : kSeriesKeyRows) {
            ColumnKeyEntry e =
                columnKeyEntryOf(r, r.fixedTitle ? std::string(r.fixedTitle) : util::getMessage(unsigned(r.title)));
            t.push_back(std::move(e));
        }
        t.emplace_back();
        return t;
    }();
    return entries;
}

} // namespace

const ColumnKeyEntry* SeriesInfo::getColumnKeyTable()
{
    return seriesTable().data();
}

void SeriesInfo::applyColumnTitles(const std::map<std::string, std::string>& titles)
{
    applyColumnKeyTitles(seriesTable(), seriesTableMutex, titles);
}

// Record views ----------------------------------------------------------------------------------------------

std::string_view SeriesInfo::seriesColumn(int column) const
{
    if (column < 0 || column >= getColumnCount())
        return {};
    return col(column);
}

const ProfileImageView* SeriesInfo::firstImage() const
{
    return getFirstImage();
}

const ProfileStudyView* SeriesInfo::seriesStudy() const
{
    return getStudy();
}

bool SeriesInfo::hasSecondaryCaptureImage() const
{
    return std::any_of(images_.begin(), images_.end(), [](const ImageInfo* i) { return i->isSecondaryCapture(); });
}

std::string SeriesInfo::retrieveAeTitle() const
{
    return getStudy() ? getStudy()->getValue(39, 0) : std::string();
}
