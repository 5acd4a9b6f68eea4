// Removing the overlapping slices of a stack built from several series that
// cover overlapping ranges (consecutive table positions of one
// examination), so that each position is shown once, and re-identifying
// what is left as one new derived series.
//
// The passes work on the stack's own lists, but every change is undone
// when the operation does not end in success: the stack then keeps its
// list, its order and its sort keys as they were. The images a successful
// run drops join the images removed from the stack: kept (and owned) until
// the stack is cleared, written back with the others, restorable.

#include "model/document/ImageModel.h"

#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSQ.h"
#include "dicom/Tags.h"
#include "dicom/UIDCreator.h"
#include "model/ImageAttr.h"
#include "model/ImageDataService.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

namespace {

constexpr const char* kSecondaryCaptureClass = "1.2.840.10008.5.1.4.1.1.7";
constexpr int kImageTimeSlot = 16;
constexpr int kOldSeriesUidSlot = 60;

std::string timeText(const std::tm& time, const char* format)
{
    char text[32];
    return std::strftime(text, sizeof text, format, &time) ? text : "";
}

SeriesInfo* firstSeriesOf(const StudyInfo* record)
{
    return record && record->getChildCount() > 0 ? record->getSeries(0) : nullptr;
}

} // namespace

bool ImageModel::canMergeSeriesRecords() const
{
    const SeriesInfo* target = ready_.load() && !seriesList_.empty() ? firstSeriesOf(seriesList_[0].get()) : nullptr;
    if (!target)
        return true;
    for (std::size_t i = 1; i < seriesList_.size(); ++i) {
        const SeriesInfo* series = firstSeriesOf(seriesList_[i].get());
        if (series && series->getPartNumber() == target->getPartNumber())
            return false;
    }
    return true;
}

bool ImageModel::mergeSeriesRecords()
{
    if (!canMergeSeriesRecords())
        return false;
    SeriesInfo* target = ready_.load() && !seriesList_.empty() ? firstSeriesOf(seriesList_[0].get()) : nullptr;
    if (!target)
        return true;
    std::set<std::string> present;
    for (const ImageInfo* image : target->getImageList())
        if (image)
            present.insert(image->getAttr(ImageAttr::SopInstanceUid));
    for (std::size_t i = 1; i < seriesList_.size(); ++i) {
        const SeriesInfo* series = firstSeriesOf(seriesList_[i].get());
        if (!series)
            continue;
        for (const ImageInfo* image : series->getImageList())
            if (image && present.insert(image->getAttr(ImageAttr::SopInstanceUid)).second)
                target->addImage(new ImageInfo(*image, false, false));
    }
    return true;
}

void ImageModel::sortByPositionForDuplicates(bool groupSeries)
{
    ignoreSeriesOrder_ = true;
    if (sortKey_ != 2) {
        sortKey_ = 2;
        sortImages(false);
        notify(event::SortChanged, 0);
    }
    if (secondSortKey_ != 2) {
        secondSortKey_ = 2;
        sortImages(false);
        notify(event::SortChanged, 0);
    }
    sortAscending_ = secondSortAscending_ = true;
    sortImages(false);
    if (groupSeries)
        orderSeriesByPosition();
}

int ImageModel::deleteDuplicates()
{
    if (getImageList().size() < 2 || groupStarts_.size() < 2)
        return 1;
    if (!canMergeSeriesRecords())
        return 2;

    // Diffusion series: one b-value, or the user agrees.
    ImageDataService* service = ImageDataService::instance();
    std::set<std::string> bValues;
    for (ImageInfo* image : getImageList()) {
        if (!image)
            continue;
        if (service && !image->getDicomFile())
            service->getDicomFile(dictionary(), *image);  // missing files take part as they are
        bValues.insert(image->getAttr(ImageAttr::DiffusionBValue));
    }
    IAppContext* context = util::appContext();
    if (bValues.size() > 1 &&
        (!context || context->showMessage(msg::MultipleBValuesExistDelete_3754, "") != IAppContext::kAnswerYes))
        return 2;
    mergeSeriesRecords();

    BGImageThreadLocker locker(document_);
    // What is restored when the operation does not succeed.
    struct Saved {
        std::vector<ImageInfo*> images;
        std::vector<int> groupStarts;
        unsigned sortKey;
        bool sortAscending;
        int secondSortKey;
        bool secondSortAscending;
        bool ignoreSeriesOrder;
        int focus;
    } const saved{images_,        groupStarts_,         sortKey_,           sortAscending_, secondSortKey_,
                  secondSortAscending_, ignoreSeriesOrder_, focus_.load()};
    const auto restore = [&] {
        std::lock_guard<std::recursive_mutex> guard(listLock_);
        images_ = saved.images;
        groupStarts_ = saved.groupStarts;
        sortKey_ = saved.sortKey;
        sortAscending_ = saved.sortAscending;
        secondSortKey_ = saved.secondSortKey;
        secondSortAscending_ = saved.secondSortAscending;
        ignoreSeriesOrder_ = saved.ignoreSeriesOrder;
        focus_.store(saved.focus);
        rebuildLoadStates();
        updateVisibleRange();
        notify(event::SortChanged, 0);
    };
    // The cuts sought: one between each two neighbouring series.
    const std::size_t wanted = saved.groupStarts.size() - 1;

    std::vector<ImageInfo*> dropped;
    bool removed = false;
    for (;;) {
        // a. By position, the series grouped with the highest first.
        sortByPositionForDuplicates(true);
        const std::vector<ImageInfo*> grouped = images_;

        // b. The cuts: where the direction of the positions reverses
        // between two images of different series, at the middle of their z.
        std::vector<double> cuts;
        dPoint previous;
        for (std::size_t i = 0; i + 1 < grouped.size() && cuts.size() < wanted; ++i) {
            const dPoint a = grouped[i]->getImagePosition(true), b = grouped[i + 1]->getImagePosition(true);
            const dPoint d = a.minus(b);
            if (i > 0 && d.dot(previous) < 0 && grouped[i]->compareOrder(*grouped[i + 1]) != 0)
                cuts.push_back(a.z + (b.z - a.z) * 0.5);
            previous = d;
        }

        // c. By position again.
        sortByPositionForDuplicates(false);
        if (cuts.empty())
            break;

        // d. The band of each series, in the grouped order: the first
        // series above the first cut, each further one between its two
        // cuts, the last below the last cut (an image on a cut is dropped).
        std::set<const ImageInfo*> kept;
        std::map<std::string, std::size_t> bands;
        const ImageInfo* first = grouped.front();
        const std::string firstKey = first->getSeriesNumberKey();
        std::string current;
        std::size_t counter = 0;
        bool otherSeen = false;
        for (const ImageInfo* image : grouped) {
            const double z = image->getPositionZ(true);
            const std::string key = image->getSeriesNumberKey();
            if (first->compareOrder(*image) == 0) {
                if (current.empty())
                    current = key;
                bands.emplace(current, counter);
                if (z > cuts[counter])
                    kept.insert(image);
                continue;
            }
            if (!otherSeen) {
                otherSeen = true;
                current = key;
                bands.emplace(current, counter);
            } else if (current != firstKey && current != key) {
                current = key;
                if (bands.find(key) == bands.end())
                    bands.emplace(key, ++counter);
            }
            const std::size_t band = bands[current];
            if (band >= cuts.size()) {
                restore();  // a band without a cut: nothing is changed
                return 2;
            }
            const bool inside = band + 1 < cuts.size() ? cuts[band] > z && z > cuts[band + 1] : z < cuts[band];
            if (inside)
                kept.insert(image);
        }

        // e. Nothing more to drop, or the next pass on what is kept.
        if (kept.size() == images_.size())
            break;
        std::vector<ImageInfo*> remaining;
        for (ImageInfo* image : images_)
            (kept.count(image) ? remaining : dropped).push_back(image);
        {
            std::lock_guard<std::recursive_mutex> guard(listLock_);
            images_ = std::move(remaining);
        }
        rebuildLoadStates();
        removed = true;
    }

    if (!removed)
        return 2;  // sorted by position, as the passes left it
    if (!reidentifyAsNewSeries()) {
        restore();
        return 2;
    }
    // Commit: the dropped images join the removed ones.
    {
        std::lock_guard<std::recursive_mutex> guard(listLock_);
        for (ImageInfo* image : dropped) {
            image->releaseImage(false);
            detachMovie(image);
            removedImages_.push_back(image);
        }
    }
    hasRemovedImages_ = true;
    flaggedOnly_ = false;
    duplicatesRemoved_ = true;
    ignoreSeriesOrder_ = saved.ignoreSeriesOrder;
    focus_.store(std::min(focus_.load(), static_cast<int>(images_.size()) - 1));
    finishListChange();
    notify(event::ImagesChanged, 0);
    return 0;
}

bool ImageModel::onDeleteDuplicates()
{
    const int result = deleteDuplicates();
    IAppContext* context = util::appContext();
    const auto show = [&](int message) {
        if (context)
            context->showMessage(message, "");
    };
    switch (result) {
    case 0:
        show(msg::SuccessfullyDeletedDuplicates_3755);
        return true;
    case 1:
        show(msg::InsufficientNumberOfSeriesFailedTo_3756);
        return false;
    case 2:
        show(msg::CancelledDeletingDuplicates_3757);
        return false;
    default:
        return true;
    }
}

bool ImageModel::reidentifyAsNewSeries()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::vector<ImageInfo*>& list = getImageList();
    // Every UID first: an image is never left half re-identified.
    UIDCreator& uids = UIDCreator::instance();
    const std::string series = uids.createSeriesUID(local);
    std::vector<std::string> instances;
    for (std::size_t k = 0; k < list.size() && !series.empty(); ++k) {
        instances.push_back(uids.createSOPInstanceUID(local));
        if (instances.back().empty())
            break;
    }
    if (series.empty() || instances.size() != list.size() || (!list.empty() && instances.back().empty())) {
        IAppContext* context = util::appContext();
        if (Logger* logger = context ? context->getLogger() : nullptr)
            logger->write(Logger::kError, "ImageModel::reidentifyAsNewSeries(1) " + uids.getLastError(), "");
        return false;
    }
    const std::string date = timeText(local, "%Y%m%d"), time = timeText(local, "%H%M%S.0");
    const std::string number = list.empty() || !list[0] ? std::string() : list[0]->getAttr(ImageAttr::SeriesNumber);
    for (std::size_t k = 0; k < list.size(); ++k) {
        ImageInfo* image = list[k];
        if (!image)
            continue;
        const std::string oldClass = image->getAttr(ImageAttr::SopClassUid);
        const std::string oldInstance = image->getAttr(ImageAttr::SopInstanceUid);
        const std::string oldSeries = image->getAttr(ImageAttr::SeriesInstanceUid);
        const std::string instanceNumber = std::to_string(k + 1);
        image->setAttrString(ImageAttr::SeriesInstanceUid, series);
        image->setAttrString(ImageAttr::SeriesNumber, number);
        image->setAttrString(ImageAttr::InstanceNumber, instanceNumber);
        image->setAttrString(ImageAttr::SopInstanceUid, instances[k]);
        image->setAttrString(ImageAttr::SopClassUid, kSecondaryCaptureClass);
        if (SFDicomFile* file = image->getDicomFile()) {
            file->setString(tag::SOPClassUID, "UI", kSecondaryCaptureClass);
            file->setString(tag::SOPInstanceUID, "UI", instances[k]);
            for (DicomTag t : {tag::SeriesDate, tag::AcquisitionDate, tag::ContentDate})
                file->setString(t, "DA", date);
            for (DicomTag t : {tag::SeriesTime, tag::AcquisitionTime, tag::ContentTime})
                file->setString(t, "TM", time);
            file->setString(tag::ConversionType, "CS", "WSD");
            file->setString(tag::SecondaryCaptureDeviceManufacturer, "LO", "JRV");
            file->setString(tag::SeriesInstanceUID, "UI", series);
            file->setString(tag::SeriesNumber, "IS", number);
            file->setString(tag::InstanceNumber, "IS", instanceNumber);
        }
        if (const StudyInfo* study = image->getStudy()) {
            if (SFDicomFile* file = image->getDicomFile()) {
                const std::string& studyUid = study->getValue(12, 0);
                if (SFElementSet* item =
                        file->findOrAddItem(tag::ReferencedStudySequence, tag::StudyInstanceUID, studyUid)) {
                    item->setString(tag::ReferencedSOPClassUID, "UI", oldClass);
                    item->setString(tag::ReferencedSOPInstanceUID, "UI", oldInstance);
                }
            }
            image->setAttrString(kImageTimeSlot, time);
            image->setAttrString(kOldSeriesUidSlot, oldSeries);
        }
    }
    notify(event::ImagesChanged, 0);
    return true;
}
