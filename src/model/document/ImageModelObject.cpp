// The stack object itself: what a new stack is made of, what it owns and
// how it goes.
//
// A new stack is empty and not ready: no focus, view mode 0, a 1 x 1
// divide, no series. It owns its stack list's images when they were handed
// over owned (with those taken out of the list), its series records, its
// volume, its averaged DSA mask, its curve list, its drawer and, with the
// owned flag, its fusion child; it never owns the reconstructed list's
// sources, the document, its stereo partner or its linked stacks.
//
// Destruction first clears the stack (without telling the observers, which
// hear the end of the stack as Subject::kDestroyed, and without the
// document), then frees what clear leaves: the images of a stack that was
// never marked ready, the volume, the mask and the drawer.

#include "model/document/ImageModel.h"

#include "annotation/AntHistgram.h"
#include "annotation/AntPixelMap.h"
#include "annotation/AntProfileCurve.h"
#include "model/FusionParameter.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/CurveDataList.h"
#include "model/document/IStackDrawer.h"
#include "model/document/StackProfileSettings.h"
#include "mpr/VoxelData.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace {

// The stacks alive now. Links between stacks are not owned either way, and
// either side may go first: a stack that goes takes itself out of the
// stacks it links, those still alive.
std::mutex liveStacksMutex;

std::unordered_set<const ImageModel*>& liveStacks()
{
    static auto* stacks = new std::unordered_set<const ImageModel*>;
    return *stacks;
}

} // namespace

ImageModel::ImageModel(QXImageDoc* document, int windowKind, int stackNumber)
    : document_(document), windowKind_(windowKind), stackNumber_(stackNumber)
{
    // The parts made last, in this order; a throw unwinds those made.
    drawer_ = IStackDrawer::create(document_, IStackDrawer::kModeNormal);
    ownVolume_ = std::make_unique<VoxelData>();
    volume_ = ownVolume_.get();
    std::lock_guard lock(liveStacksMutex);
    liveStacks().insert(this);
}

ImageModel::~ImageModel()
{
    // The stack goes on its own: the linked stacks still alive forget it
    // without hearing of it (those gone first took themselves out), and the
    // document's background threads are left alone (whoever deletes a stack
    // of the document holds them stopped, and the document's own end has
    // stopped them for good).
    {
        std::lock_guard lock(liveStacksMutex);
        liveStacks().erase(this);
        for (ImageModel* model : linked_)
            if (model && liveStacks().count(model))
                model->unlink(this);
        if (fusionChild_ && !fusionChildOwned_ && liveStacks().count(fusionChild_))
            fusionChild_->unlink(this);
    }
    linked_.clear();
    if (!fusionChildOwned_)
        fusionChild_ = nullptr;
    document_ = nullptr;
    ++muteCount;
    clear(false);
    --muteCount;
    for (const auto& record : seriesList_)
        tellSeriesShown(*record, false);
    releaseVideoClients();
    for (ImageInfo* image : reconImages_)
        delete image;
    reconImages_.clear();
    if (ownsImages_) {
        for (ImageInfo* image : images_)
            delete image;
        for (ImageInfo* image : removedImages_)
            delete image;
    } else {
        // Records that outlive the stack forget it.
        for (ImageInfo* image : images_)
            if (image && image->getImageModel() == this)
                image->setImageModel(nullptr);
    }
    images_.clear();
    removedImages_.clear();
    if (maskImage_ == averageMask_.get())
        maskImage_ = nullptr;
    averageMask_.reset();
    volume_ = nullptr;
    ownVolume_.reset();
    seriesList_.clear();
    drawer_.reset();
}

void ImageModel::releaseOwnedParts()
{
    if (fusionChildOwned_ && fusionChild_) {
        ImageModel* child = fusionChild_;
        fusionChild_ = nullptr;
        child->unlink(this);
        delete child;
    }
    fusionChildOwned_ = false;
    curveList_.reset();
}

CurveDataList* ImageModel::getCurveList(bool create)
{
    if (!curveList_ && create)
        curveList_ = std::make_unique<CurveDataList>();
    return curveList_.get();
}

void ImageModel::dropCurveList()
{
    curveList_.reset();
}

StackProfileSettings& ImageModel::profileSettings()
{
    static StackProfileSettings shared;
    return shared;
}

VideoClientKey ImageModel::makeVideoClientKey(const ImageInfo* image)
{
    if (!image)
        return VideoClientKey{};
    // The frames of one object share its UID, so the position number is
    // part of the key; a record without a UID is keyed by its identity, so
    // no two such images share a client.
    std::string uid = image->getAttr(ImageAttr::SopInstanceUid);
    char tail[48];
    if (uid.empty())
        std::snprintf(tail, sizeof tail, "#%p", static_cast<const void*>(image));
    else
        std::snprintf(tail, sizeof tail, "\\%d", static_cast<int>(image->getPositionNo()));
    return VideoClientKey{uid + tail};
}

AntHistgram* ImageModel::getAntHistgram(bool create, int shape)
{
    std::unique_ptr<AntHistgram>* slot = shape == AntHistgram::kFree      ? &freeHistgram_
                                         : shape == AntHistgram::kPolygon ? &polygonHistgram_
                                                                          : &rectHistgram_;
    if (!*slot && create) {
        if (shape == AntHistgram::kFree)
            *slot = std::make_unique<AntFreeLineHistgram>();
        else if (shape == AntHistgram::kPolygon)
            *slot = std::make_unique<AntPolygonHistgram>();
        else
            *slot = std::make_unique<AntHistgram>();
    }
    return slot->get();
}

AntPixelMap* ImageModel::getAntPixelMap(bool create)
{
    if (!pixelMap_ && create)
        pixelMap_ = std::make_unique<AntPixelMap>();
    return pixelMap_.get();
}

AntProfileCurve* ImageModel::getAntProfileCurve(bool create)
{
    if (!profileCurve_ && create)
        profileCurve_ = std::make_unique<AntProfileCurve>();
    return profileCurve_.get();
}

void ImageModel::discardHistograms()
{
    rectHistgram_.reset();
    freeHistgram_.reset();
}

void ImageModel::discardProfileCurve()
{
    profileCurve_.reset();
}
