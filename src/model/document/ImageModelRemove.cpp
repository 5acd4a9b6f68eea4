// Taking images out of a stack and bringing them back: the focus image, all
// but the flagged images, and the images of erased files. The stack keeps
// the images it took out until it is cleared.

#include "model/document/ImageModel.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"

#include <algorithm>
#include <iterator>

bool ImageModel::canEditList() const
{
    // While slabs of groups are shown the list holds only the slab images.
    return viewMode_.load() == 0 && availability_ == 1 && unpressedImages_.empty();
}

void ImageModel::dropReconstruction()
{
    setReconImages({});
    if (volume_)
        volume_->clear();
    notify(event::ReconstructionDropped, 0);
}

void ImageModel::detachMovie(const ImageInfo* image)
{
    if (!VideoClient::isEnabled())
        return;
    if (VideoClient* client = findVideoClient(image); client && client->command1())
        client->detach();
}

void ImageModel::notifyLinked(std::int32_t message)
{
    for (ImageModel* model : linked_)
        if (model && model != this)
            model->notify(message, 0);
}

void ImageModel::finishListChange()
{
    rebuildLoadStates();
    const int n = static_cast<int>(images_.size());
    const int focus = focus_.load();
    if (focus >= n)
        focus_.store(n - 1);
    updateVisibleRange();
    notify(event::FocusChanged, focus_.load());
    notifyLinked(event::LinkedListChanged);
}

void ImageModel::takeOut(const std::vector<ImageInfo*>& leaving)
{
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    for (ImageInfo* image : leaving) {
        image->releaseImage(false);
        detachMovie(image);
        images_.erase(std::remove(images_.begin(), images_.end(), image), images_.end());
        removedImages_.push_back(image);
    }
}

void ImageModel::removeFocusImage()
{
    if (!canEditList() || images_.empty())
        return;
    // The focus may lie past the list (an empty tile has the focus).
    const int focus = std::min(focus_.load(), static_cast<int>(images_.size()) - 1);
    if (focus < 0)
        return;
    BGImageThreadLocker locker(document_);
    dropReconstruction();
    takeOut({images_[static_cast<std::size_t>(focus)]});
    focus_.store(focus);
    finishListChange();
    hasRemovedImages_ = true;
    flaggedOnly_ = false;
}

void ImageModel::showFlaggedOnly()
{
    if (!canEditList())
        return;
    // The command toggles: the second time brings the images back, also
    // when no image was flagged and the list is empty.
    if (hasRemovedImages_ && flaggedOnly_) {
        if (!removedImages_.empty())
            restoreRemovedImages();
        return;
    }
    if (images_.empty() || focus_.load() < 0)
        return;
    BGImageThreadLocker locker(document_);
    dropReconstruction();
    std::vector<ImageInfo*> leaving;
    for (ImageInfo* image : images_)
        if (image && !image->getUserFlag())
            leaving.push_back(image);
    takeOut(leaving);
    finishListChange();
    hasRemovedImages_ = flaggedOnly_ = true;
}

void ImageModel::restoreRemovedImages()
{
    if (!canEditList() || removedImages_.empty())
        return;
    BGImageThreadLocker locker(document_);
    {
        std::lock_guard<std::recursive_mutex> guard(listLock_);
        images_.insert(images_.end(), removedImages_.begin(), removedImages_.end());
        removedImages_.clear();
        sortImages(true);
        rebuildLoadStates();
    }
    if (focus_.load() < 0)
        setFocusIndex(0, false);
    updateVisibleRange();
    notify(event::FocusChanged, focus_.load());
    notifyLinked(event::LinkedListChanged);
    hasRemovedImages_ = flaggedOnly_ = false;
}

void ImageModel::onFlagToggled()
{
    notify(event::ReconstructionDropped, 0);
    flaggedOnly_ = false;
}

void ImageModel::removeErasedImages(const std::string& studyUid, const std::string& seriesUid,
                                    const std::string& seriesNumber, const std::string& sopUid)
{
    const auto matches = [&](const ImageInfo* image) {
        const StudyInfo* study = image->getStudy();
        static const std::string none;
        const std::string& uid = study ? study->getValue(12, 0) : none;
        return uid == studyUid && (seriesUid.empty() || image->getAttr(ImageAttr::SeriesInstanceUid) == seriesUid) &&
               (seriesNumber.empty() || image->getAttr(ImageAttr::SeriesNumber) == seriesNumber) &&
               (sopUid.empty() || image->getAttr(ImageAttr::SopInstanceUid) == sopUid);
    };
    std::vector<ImageInfo*> leaving;
    BGImageThreadLocker locker(document_);
    {
        std::lock_guard<std::recursive_mutex> guard(listLock_);
        for (ImageInfo* image : images_)
            if (image && matches(image))
                leaving.push_back(image);
        if (leaving.empty())
            return;
        for (ImageInfo* image : leaving)
            images_.erase(std::remove(images_.begin(), images_.end(), image), images_.end());
    }
    // Nothing of the stack may point at an image about to be freed: the
    // reconstruction and the panes' drag bitmaps go first.
    for (ImageInfo* image : leaving)
        detachMovie(image);
    for (auto it = sphereRecords_.begin(); it != sphereRecords_.end();)
        it = std::find(leaving.begin(), leaving.end(), it->second.image) != leaving.end() ? sphereRecords_.erase(it)
                                                                                           : std::next(it);
    dropReconstruction();
    if (ownsImages_)
        for (ImageInfo* image : leaving)
            delete image;
    else
        dropSeriesImages(leaving, studyUid, seriesUid, seriesNumber, sopUid);
    if ((seriesList_.empty() ? images_.empty() : false) && ready_.load())
        clear(false);
    else
        finishListChange();
}

void ImageModel::dropSeriesImages(const std::vector<ImageInfo*>& leaving, const std::string& studyUid,
                                  const std::string& seriesUid, const std::string& seriesNumber,
                                  const std::string& sopUid)
{
    // The copied records let go of the erased images, which are freed here;
    // series and studies left without images go with them.
    for (auto record = seriesList_.begin(); record != seriesList_.end();) {
        StudyInfo& study = **record;
        if (study.getValue(12, 0) == studyUid) {
            for (int i = study.getChildCount() - 1; i >= 0; --i) {
                SeriesInfo* series = study.getSeries(i);
                if (!series || (!seriesUid.empty() && series->getValue(0, 0) != seriesUid) ||
                    (!seriesNumber.empty() && series->getValue(1, 0) != seriesNumber))
                    continue;
                for (int k = series->getImageCount() - 1; k >= 0; --k)
                    if (std::find(leaving.begin(), leaving.end(), series->getImage(k)) != leaving.end())
                        delete series->takeImage(k);
                if (series->getImageCount() == 0 || sopUid.empty())
                    delete study.takeChild(static_cast<unsigned>(i));
            }
        }
        if (study.getChildCount() == 0)
            record = seriesList_.erase(record);
        else
            ++record;
    }
}
