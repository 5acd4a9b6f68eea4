#include "model/document/ImageModel.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "model/FusionParameter.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThread.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/StackServices.h"
#include "platform/WindowRegistry.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <algorithm>

ImageModelSettings& ImageModel::settings()
{
    static ImageModelSettings shared;
    return shared;
}

CTagDic* ImageModel::dictionary()
{
    static CTagDic shared;
    return &shared;
}

void ImageModel::setImages(std::vector<ImageInfo*> images, bool owned)
{
    leavePress();
    {
        std::lock_guard<std::recursive_mutex> guard(listLock_);
        if (ownsImages_)
            for (ImageInfo* image : images_)
                if (std::find(images.begin(), images.end(), image) == images.end())
                    delete image;
        images_ = std::move(images);
        ownsImages_ = owned;
        for (ImageInfo* image : images_)
            if (image)
                image->setImageModel(this);
    }
    rebuildLoadStates();
    const int n = static_cast<int>(images_.size());
    const int focus = focus_.load();
    if (n == 0)
        focus_.store(-1);
    else if (focus >= n || focus < 0)
        focus_.store(focus < 0 ? 0 : n - 1);
    updateVisibleRange();
}

void ImageModel::rebuildLoadStates()
{
    stateCount_ = static_cast<int>(images_.size());
    loadStates_ = std::make_unique<std::atomic<std::uint8_t>[]>(images_.size());
    int unloaded = 0;
    for (std::size_t i = 0; i < images_.size(); ++i) {
        const ImageInfo* image = images_[i];
        const bool done = image && image->hasPixelImage();
        const bool failed = !done && (!image || image->hasImageError());
        loadStates_[i].store(done ? kDone : failed ? kFailed : kUnloaded);
        unloaded += done || failed ? 0 : 1;
    }
    unloaded_.store(unloaded);
    cursorFocus_ = -1;
}

void ImageModel::setReconImages(std::vector<ImageInfo*> images)
{
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    for (ImageInfo* image : reconImages_)
        if (std::find(images.begin(), images.end(), image) == images.end())
            delete image;
    reconImages_ = std::move(images);
}

int ImageModel::getImageCount(bool stackList) const
{
    return static_cast<int>((stackList ? images_ : getImageList()).size());
}

ImageInfo* ImageModel::getImageAt(int index, bool stackList) const
{
    const std::vector<ImageInfo*>& list = stackList ? images_ : getImageList();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)];
}

int ImageModel::indexOfImage(const ImageInfo* image) const
{
    const std::vector<ImageInfo*>& list = getImageList();
    const auto it = std::find(list.begin(), list.end(), image);
    return image && it != list.end() ? static_cast<int>(it - list.begin()) : -1;
}

int ImageModel::countLoadedImages(bool stackList) const
{
    const std::vector<ImageInfo*>& list = stackList ? images_ : getImageList();
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const ImageInfo* i) { return i && i->hasPixelImage(); }));
}

int ImageModel::countFlaggedImages() const
{
    return static_cast<int>(
        std::count_if(images_.begin(), images_.end(), [](const ImageInfo* i) { return i && i->getUserFlag(); }));
}

bool ImageModel::writeAnnotationsBack()
{
    if (anonymous_ && noSaveMark_)
        return false;
    IAppContext* context = util::appContext();
    if (context && context->getUserLevel() == 1 && !settings().guestSaveAnnotations)
        return false;  // a guest keeps nothing unless allowed
    StackServices& store = services();
    bool saved = false;
    for (const std::vector<ImageInfo*>* list : {&images_, &removedImages_})
        for (ImageInfo* image : *list)
            if (image && store.saveImageAnnotations(*this, *image))
                saved = true;
    if (saved)
        store.annotationsWritten(*this);
    return saved;
}

void ImageModel::clear(bool releaseRecords)
{
    BGImageThreadLocker locker(document_);
    leavePress();
    releasePair();
    releaseOwnedParts();
    hasPairedImages_ = false;
    availability_ = 1;
    obliquePlane_ = dPain();
    obliqueKind_ = 1;
    obliqueSlicePosition_ = 0;
    if (!ready_.load())
        return;
    backgroundLoading_.store(false);  // panes and loaders leave the stack alone
    writeAnnotationsBack();
    notify(event::StackClearing, 0);
    releaseVideoClients();
    dropReconstruction();
    // Fusion and links: only a linked stack whose fusion child is this one
    // drops it.
    if (fusionChild_)
        fusionChild_->unlink(this);
    fusionChild_ = nullptr;
    for (ImageModel* model : linked_)
        if (model && model->fusionChild_ == this) {
            model->fusionChild_ = nullptr;
            model->notify(event::ImagesChanged, 0);
        }
    linked_.clear();
    fusionParameter_.reset();
    fusionPlaneOffset_ = dPoint();
    {
        std::lock_guard<std::recursive_mutex> guard(listLock_);
        if (ownsImages_) {
            for (ImageInfo* image : images_)
                delete image;
            for (ImageInfo* image : removedImages_)
                delete image;
        }
        images_.clear();
        removedImages_.clear();
        groupStarts_.clear();
        ownsImages_ = false;
        // The thumbnail lists hear that the series left the stack; the
        // copied records free the images they hold (released or not, they
        // go with the records).
        (void)releaseRecords;
        for (const auto& record : seriesList_)
            tellSeriesShown(*record, false);
        seriesList_.clear();
    }
    sphereRecords_.clear();  // they point at the images just freed
    caption_.clear();
    sourceKind_ = 1;
    studyCheck_ = 0;
    isStudyStack_ = isCurrentStudy_ = anonymous_ = false;
    annotationShowFixed_ = noSaveMark_ = false;
    structuredReports_ = nullptr;
    baseOffsets_ = SyncOffsets{};
    loopStart_ = loopEnd_ = -1;
    selectedPanel_ = 0;
    viewMode_.store(0);
    rebuildLoadStates();
    focus_.store(-1);
    ready_.store(false);
    selected_.store(false);
    hasRemovedImages_ = flaggedOnly_ = false;
    selectionRect_ = RECT{};
    syncReference_ = SyncReference{};
    updateVisibleRange();
    notify(event::StackCleared, 0);
    notify(event::RedrawVisible, 0);
}

VideoClient* ImageModel::findVideoClient(const ImageInfo* image) const
{
    if (!image)
        return nullptr;
    const auto it = videoClients_.find(makeVideoClientKey(image));
    return it == videoClients_.end() ? nullptr : it->second.get();
}

void ImageModel::releaseVideoClients()
{
    for (auto& [key, client] : videoClients_)
        if (client) {
            client->detach();
            client->release();
        }
    videoClients_.clear();
}

void ImageModel::addLinkedModel(ImageModel* model)
{
    if (model && model != this && std::find(linked_.begin(), linked_.end(), model) == linked_.end())
        linked_.push_back(model);
}

bool ImageModel::isLinkedTo(const ImageModel* model) const
{
    if (!model)
        return false;
    return fusionChild_ == model || std::find(linked_.begin(), linked_.end(), model) != linked_.end();
}

void ImageModel::unlink(const ImageModel* model)
{
    if (fusionChild_ == model)
        fusionChild_ = nullptr;
    linked_.erase(std::remove(linked_.begin(), linked_.end(), model), linked_.end());
}

int ImageModel::nextImageToLoad(bool reserve)
{
    return findNearestShowableImage(reserve);
}

bool ImageModel::isImageLoaded(int index) const
{
    return index >= 0 && index < stateCount_ && loadStates_[static_cast<std::size_t>(index)].load() == kDone;
}

int ImageModel::getLoadedCount() const
{
    int count = 0;
    for (int i = 0; i < stateCount_; ++i)
        count += loadStates_[static_cast<std::size_t>(i)].load() == kDone ? 1 : 0;
    return count;
}

void ImageModel::setLoadState(int index, std::uint8_t state)
{
    if (index < 0 || index >= stateCount_)
        return;
    const std::uint8_t old = loadStates_[static_cast<std::size_t>(index)].exchange(state);
    if (state == kUnloaded && old != kUnloaded) {
        unloaded_.fetch_add(1);
        rescan_.store(true);  // searched again from the focus
    }
}

void ImageModel::clearFailedState(const ImageInfo& image)
{
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    const auto it = std::find(images_.begin(), images_.end(), &image);
    const auto index = static_cast<int>(it - images_.begin());
    if (it == images_.end() || index >= stateCount_)
        return;
    std::uint8_t expected = kFailed;
    if (loadStates_[static_cast<std::size_t>(index)].compare_exchange_strong(expected, kUnloaded)) {
        unloaded_.fetch_add(1);
        rescan_.store(true);
    }
}

ImageInfo* ImageModel::fetchImage(int index, std::string& /*work1*/, std::string& /*work2*/, FusionParameter* fusion1,
                                  FusionParameter* fusion2, bool load, bool notify)
{
    if (!load)
        return getImageAt(index);
    return fetchOrLoad(index, nullptr, nullptr, fusion1, fusion2, true, notify);
}
