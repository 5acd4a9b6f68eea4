// Stacks shown together: the fusion child drawn over the stack, the
// private copy of another stack whose images pair with this stack's images
// (a stereo pair), the join of two stacks side by side, the copy of a whole
// stack, the selected panel matched to another stack, and the notification
// of a linked group.
//
// Ownership: an owned fusion child goes with the stack (a child not owned
// lists the stack among its linked stacks instead); the paired copy is the
// stack's own; linked stacks are never owned.

#include "model/document/ImageModel.h"

#include "image/LUTData.h"
#include "image/LUTDataList.h"
#include "model/FusionParameter.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/StackDisplaySettings.h"
#include "ui/base/ModelEvents.h"

#include <algorithm>
#include <cmath>

bool ImageModel::setFusionChild(ImageModel* child, bool owned)
{
    if (child == fusionChild_)
        return false;
    ImageModel* old = fusionChild_;
    if (old) {
        old->removeLinkedModel(this);
        fusionChild_ = nullptr;
        if (fusionChildOwned_) {
            delete old;
            old = nullptr;
        }
    }
    fusionChildOwned_ = false;
    if (!child || owned) {
        fusionChild_ = child;
        fusionChildOwned_ = child != nullptr;
        if (!child)
            notify(event::ImagesChanged, 0);
    } else {
        child->addLinkedModel(this);
        fusionChild_ = child;
    }
    if (old)
        old->notify(event::ImagesChanged, 0);
    return true;
}

FusionParameter* ImageModel::createFusionParameter(int type, const std::string& lutName, int rate)
{
    auto parameter = std::make_unique<FusionParameter>();
    parameter->fusionType = type;
    parameter->rate = rate;
    parameter->pattern = 0;
    parameter->colorLut = nullptr;
    if (const LUTDataList* luts = displaySettings().fusionLuts; luts && !lutName.empty())
        if (LUTData* lut = luts->getAt(luts->findByName(lutName))) {
            lut->load(nullptr);
            parameter->colorLut = lut;
        }
    fusionParameter_ = std::move(parameter);
    return fusionParameter_.get();
}

void ImageModel::copyFrom(ImageModel* other, bool notifyObservers)
{
    if (!other || other == this)
        return;
    availability_.store(other->availability_.load());
    setAvailabilityText(other->getAvailabilityText());
    anonymous_ = other->anonymous_;
    isStudyStack_ = other->isStudyStack_;
    const std::vector<ImageInfo*>& theirs = other->unpressedImages_.empty() ? other->images_ : other->unpressedImages_;
    if (!other->seriesList_.empty()) {
        const std::size_t n = other->seriesList_.size();
        for (std::size_t i = 0; i < n; ++i)
            setSeries(other->seriesList_[i].get(), i == 0, i + 1 == n, true, false, other->anonymous_, false);
    } else {
        // Images handed to the other stack directly: the copy owns copies.
        std::vector<ImageInfo*> copies;
        copies.reserve(theirs.size());
        for (const ImageInfo* image : theirs)
            if (image)
                copies.push_back(image->cloneWithState(true));
        setImages(std::move(copies), true);
        ready_.store(other->ready_.load());
    }
    for (ImageInfo* image : images_)
        if (image)
            image->setVolumeModel(this);

    sortKey_ = other->sortKey_, sortAscending_ = other->sortAscending_;
    secondSortKey_ = other->secondSortKey_, secondSortAscending_ = other->secondSortAscending_;
    ignoreSeriesOrder_ = other->ignoreSeriesOrder_;
    storedSyncOffset_ = other->storedSyncOffset_;
    baseOffsets_ = other->baseOffsets_;
    profileOffsets_ = other->profileOffsets_;
    positionShift_ = other->positionShift_;
    syncReference_ = other->syncReference_;
    divideRows_ = other->divideRows_, divideColumns_ = other->divideColumns_;
    selectedPanel_ = other->selectedPanel_;
    singleImageMode_ = other->singleImageMode_;
    viewWidth_ = other->viewWidth_, viewHeight_ = other->viewHeight_;
    opacity_ = other->opacity_;
    if (other->colorMap_)
        setStackColorMap(other->colorMap_.get());
    viewMode_.store(0);
    savedFocus_ = other->savedFocus_, hasSavedFocus_ = other->hasSavedFocus_;
    obliqueAngles_ = other->obliqueAngles_;
    interpolationMode_ = other->interpolationMode_;
    cacheMode_ = other->cacheMode_;
    recon_ = other->recon_;
    maskMode_ = other->maskMode_;
    maskRecords_ = other->maskRecords_;
    if (other->pressCount_ > 0 && !images_.empty()) {
        // The slabs are made of this stack's own images.
        int focus = -1;
        {
            BGImageThreadLocker locker(document_);
            buildPressList(other->pressCount_, other->pressMode_, other->pressSlide_, other->pressThinMove_, focus);
        }
        focus_.store(focus);
    } else {
        pressMode_ = other->pressMode_, pressSlide_ = other->pressSlide_, pressThinMove_ = other->pressThinMove_;
        focus_.store(other->getViewMode() ? 0 : other->focus_.load());
    }
    sortImages(false);
    updateVisibleRange();
    if (notifyObservers)
        notify(event::StackFilled, 0);
}

void ImageModel::pairImagesWith(ImageModel& copy)
{
    const int last = copy.getImageCount() - 1;
    const bool byPosition = settings().stereoOffsetSync;
    for (int k = 0; k < static_cast<int>(images_.size()); ++k) {
        ImageInfo* image = images_[static_cast<std::size_t>(k)];
        if (!image)
            continue;
        if (last < 0) {
            image->setPairedImage(nullptr, false);
            continue;
        }
        const long long index = byPosition ? copy.findCorrespondingIndex(this, image)
                                           : static_cast<long long>(copy.syncReference_.index) -
                                                 syncReference_.index + k;
        image->setPairedImage(copy.getImageAt(static_cast<int>(std::clamp<long long>(index, 0, last))), false);
    }
    hasPairedImages_ = last >= 0;
}

void ImageModel::releasePair()
{
    if (!pairedModel_)
        return;
    for (ImageInfo* image : images_)
        if (image && image->getPairedImage() && !image->ownsPaired())
            image->setPairedImage(nullptr, false);
    pairedModel_.reset();
    hasPairedImages_ = false;
}

void ImageModel::setPairedStack(ImageModel* other, int shiftX, int shiftY, double scale)
{
    {
        BGImageThreadLocker locker(document_);
        releasePair();
        stereoX_ = shiftX, stereoY_ = shiftY, stereoScale_ = scale;
        if (!other) {
            for (ImageInfo* image : images_)
                if (image)
                    image->setPairedImage(nullptr, false);
            hasPairedImages_ = false;
        } else {
            pairedModel_ = std::make_unique<ImageModel>(document_, kReplayStack, stackNumber_);
            pairedModel_->copyFrom(other, false);
            pairImagesWith(*pairedModel_);
        }
    }
    notify(event::FocusChanged, focus_.load());
    notifyLinked(event::LinkedListChanged);
}

std::unique_ptr<ImageModel> ImageModel::swapPairSides(std::unique_ptr<ImageModel> stack)
{
    if (!stack || !stack->pairedModel_)
        return stack;
    ImageModel& self = *stack;
    std::unique_ptr<ImageModel> pair = std::move(self.pairedModel_);
    if (const ImageInfo* focus = self.getFocusImage())
        if (const int index = pair->indexOfImage(focus->getPairedImage()); index >= 0)
            pair->focus_.store(index);
    pair->windowKind_ = kMainViewStack;
    pair->setSelected(self.isSelected());
    pair->stereoScale_ = self.stereoScale_;
    pair->stereoX_ = -self.stereoX_, pair->stereoY_ = -self.stereoY_;
    self.windowKind_ = kReplayStack;
    self.stereoScale_ = 1.0;
    self.stereoX_ = self.stereoY_ = 0;
    for (ImageInfo* image : self.images_)
        if (image)
            image->setPairedImage(nullptr, false);
    self.hasPairedImages_ = false;
    pair->pairImagesWith(self);
    pair->updateVisibleRange();
    // The pair now holds the stack as its own paired copy; the caller holds
    // the pair in the stack's place.
    pair->pairedModel_ = std::move(stack);
    return pair;
}

void ImageModel::refreshPair()
{
    if (!hasPairedImages_)
        return;
    BGImageThreadLocker locker(document_);
    notify(event::RedrawVisible, 0);
}

void ImageModel::setPairShift(const ImageInfo* image, POINT shift, double scale)
{
    if (image)
        scale = image->getDisplayScale(0);
    if (scale == stereoScale_ && shift.x == stereoX_ && shift.y == stereoY_)
        return;
    stereoX_ = shift.x, stereoY_ = shift.y, stereoScale_ = scale;
    notify(event::RedrawVisible, 0);
}

bool ImageModel::joinSideBySide(ImageModel* other)
{
    if (!other || other == this || !ready_.load() || getImageCount() != other->getImageCount())
        return false;
    {
        BGImageThreadLocker locker(document_);
        for (int k = 0; k < getImageCount(); ++k) {
            ImageInfo* mine = getImageAt(k);
            const ImageInfo* theirs = other->getImageAt(k);
            if (!mine || !theirs)
                continue;
            // The tile is this image's own copy: the other stack's images go
            // with its clear.
            if (!theirs->hasPixelImage())
                mine->releaseImage(false);
            mine->setTilingMode(ImageInfo::kHorizontalStrip);
            mine->addTiledFrame(theirs->clone(false));
            mine->markDisplayChanged();
        }
        for (ImageInfo* image : images_)
            if (image)
                image->markDisplayChanged();
        other->clear(false);
    }
    notify(event::RedrawVisible, 0);
    return true;
}

bool ImageModel::matchSelectedPanel(const ImageModel* other)
{
    if (!other || singleImageMode_ || other->singleImageMode_)
        return false;
    const long long mine = getTileCount();
    const long long theirs = other->getTileCount();
    long long panel = other->selectedPanel_;
    if (mine != theirs && theirs > 0) {
        const double scaled = static_cast<double>(panel) * static_cast<double>(mine) / static_cast<double>(theirs);
        panel = std::max(0LL, static_cast<long long>(std::trunc(scaled + 0.5)));
    }
    panel = std::min(panel, mine - 1);
    return setSelectedPanel(static_cast<int>(panel));
}

void ImageModel::notifyLinkedGroup()
{
    notify(event::ImagesChanged, 0);
    std::vector<ImageModel*> group;
    collectLinkedModels(group);
    for (ImageModel* model : group)
        if (model && model != this)
            model->notify(event::ImagesChanged, 0);
}
