// Images for the tiles: loading by index (the panes' foreground form and
// the loader threads' background form, fetchImage, share one road), tiles
// on demand, and the search for the next image the loaders should fill.
//
// The load state of an index is claimed (unloaded to handed out) before
// its image is touched, by the loaders through findNearestShowableImage and
// by the user-interface thread here, so that the search never reads a
// record another thread is filling.
#include "model/document/ImageModel.h"

#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/document/BGImageThread.h"
#include "platform/WindowRegistry.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kViewHorizontal = 4;
constexpr int kViewVertical = 5;

void logLoadFailure()
{
    if (Logger* logger = util::appLogger())
        logger->writeLine(Logger::kError, util::getMessage(msg::ImageModelLoadImageFailedToLoadImage_2234).c_str());
}

} // namespace

void ImageModel::markLoadedIndex(const ImageInfo* image)
{
    if (viewMode_.load() != 0)
        return;
    const int index = indexOfImage(image);
    if (index >= 0)
        setLoadState(index, kDone);
}

ImageInfo* ImageModel::fetchOrLoad(int index, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                                   FusionParameter* fusionOut, FusionParameter* dsaOut, bool background, bool post)
{
    ImageInfo* image = getImageAt(index);
    if (!image) {
        logLoadFailure();
        return nullptr;
    }
    if (background && mediumState_.load() != 1) {
        setLoadState(index, kUnloaded);
        return nullptr;
    }
    const bool tracked = viewMode_.load() == 0 && index < stateCount_;
    if (background && tracked && image->hasImageError()) {
        // Failed after its stack was filled: passed by without a read.
        setLoadState(index, kFailed);
        return nullptr;
    }
    if (!background && tracked) {
        // The loaders leave an index alone once it is claimed.
        std::uint8_t expected = kUnloaded;
        if (loadStates_[static_cast<std::size_t>(index)].compare_exchange_strong(expected, kHandedOut))
            unloaded_.fetch_sub(1);
    }
    LoadOutcome out;
    const bool prepared = prepareImageEx(image, target, reconTarget, fusionOut, dsaOut, background, out);
    if (out.busy) {
        // Another thread fills the image and tells the window when done.
        if (background && tracked)
            setLoadState(index, kDone);
        return nullptr;
    }
    if (background && !out.pixels && BGImageThread::stopRequestedHere()) {
        setLoadState(index, kUnloaded);  // paused: handed out again later
        return nullptr;
    }
    if (tracked && (out.pixels || out.failed || background))
        setLoadState(index, kDone);  // a failed image is not tried again
    else if (tracked && !prepared)
        setLoadState(index, kUnloaded);
    if (post && windowId_)
        WindowRegistry::post(windowId_, kImageLoadedMessage, 0, index);
    if (!prepared || !out.pixels) {
        logLoadFailure();
        return nullptr;
    }
    return image;
}

ImageInfo* ImageModel::loadImage(int index, util::NamedBuffer* target, util::NamedBuffer* reconTarget,
                                 FusionParameter* fusionOut, FusionParameter* dsaOut, int /*option*/, bool post)
{
    ImageInfo* image = fetchOrLoad(index, target, reconTarget, fusionOut, dsaOut, false, post);
    const int mode = viewMode_.load();
    if (image && target && (mode == kViewHorizontal || mode == kViewVertical))
        fillFacingImages(*image, target, post);
    return image;
}

void ImageModel::fillFacingImages(ImageInfo& loaded, util::NamedBuffer* target, bool post)
{
    const bool horizontal = viewMode_.load() == kViewHorizontal;
    ImageInfoLocker source(&loaded);
    if (!source.lockWithTimeout(kForegroundLockMs) || !loaded.hasPixelImage())
        return;
    const long angle = std::lround(loaded.getResliceValue());
    const long facing = angle + 180 < 360 ? angle + 180 : angle - 180;
    const std::vector<ImageInfo*>& list = getImageList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        ImageInfo* other = list[i];
        if (!other || other == &loaded || std::lround(other->getResliceValue()) != facing)
            continue;
        ImageInfoLocker locker(other);
        if (!locker.lock(false))
            continue;  // being filled
        if (other->hasPixelImage() || !other->createPixelImageFrom(loaded, horizontal, !horizontal))
            continue;
        if (!other->getPixelImage()->isRenderValid())
            renderPixels(*other, target);
        locker.unlock();
        if (post && windowId_)
            WindowRegistry::post(windowId_, kImageLoadedMessage, 0, static_cast<std::intptr_t>(i));
    }
}

ImageInfo* ImageModel::loadTileImage(int index, util::NamedBuffer* target, FusionParameter* fusionOut,
                                     FusionParameter* dsaOut, bool force)
{
    ImageInfo* image = getImageAt(index);
    if (!image)
        return nullptr;
    bool hadPixels = false;
    {
        ImageInfoLocker locker(image);
        hadPixels = locker.lockWithTimeout(kForegroundLockMs) && image->hasPixelImage();
    }
    const int mode = viewMode_.load();
    if (!hadPixels && mode >= 1 && mode <= 5 && !force && settings().threadMode)
        return nullptr;  // the loader threads fill it
    ImageInfo* loaded = loadImage(index, target, target, fusionOut, dsaOut, 0, false);
    if (!hadPixels && loaded)  // loaded means it has pixels
        notify(event::ImageLoadedOnDemand, index);
    return loaded;
}

POINT ImageModel::getStereoOffset(const ImageInfo* image) const
{
    if (!image || stereoScale_ == 0)
        return POINT{0, 0};
    const double k = image->getDisplayScale(0) / stereoScale_;
    // std::lround rounds halves away from zero.
    return POINT{static_cast<int>(std::lround(stereoX_ * k)), static_cast<int>(std::lround(stereoY_ * k))};
}

ImageInfo* ImageModel::getStereoImage(int index, util::NamedBuffer* target, FusionParameter* fusionOut,
                                      FusionParameter* dsaOut)
{
    ImageInfo* image = getImageAt(index);
    ImageInfo* pair = image ? image->getPairedImage() : nullptr;
    if (!pair)
        return nullptr;
    if (!prepareImage(pair, target, nullptr, fusionOut, dsaOut, false)) {
        if (Logger* logger = util::appLogger())
            logger->writeLine(Logger::kError,
                              util::getMessage(msg::ImageModelGetStereoImageFailedToLoadStereo_2248).c_str());
        return nullptr;
    }
    if (stereoScale_ == 0)
        return pair;
    const POINT offset = getStereoOffset(image);
    double x = 0, y = 0, scale = 0;
    image->getStoredPan(x, y, scale);
    pair->setPan(x + offset.x, y + offset.y, scale);
    return pair;
}

bool ImageModel::isShowableCandidate(int index) const
{
    ++searchVisits_;
    // Failed images carry their own state, so the records stay untouched.
    return loadStates_[static_cast<std::size_t>(index)].load() == kUnloaded;
}

int ImageModel::findNearestShowableImage(bool mark)
{
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    const int n = stateCount_;
    if (n == 0 || unloaded_.load() == 0 || n != static_cast<int>(images_.size()))
        return -1;
    const int focus = std::clamp(focus_.load(), 0, n - 1);
    if (cursorFocus_ != focus || (rescan_.load() && rescan_.exchange(false))) {
        // The frontier moves only away from the focus: what it passed is
        // handed out, loaded or failed, until the focus moves or an image
        // becomes unloaded again.
        cursorFocus_ = focus;
        forward_ = focus;
        backward_ = focus - 1;
    }
    while (forward_ < n && !isShowableCandidate(forward_))
        ++forward_;
    const int forwardDistance = forward_ < n ? forward_ - focus : -1;
    // Backward only as far as could be strictly nearer.
    while (backward_ >= 0 && (forwardDistance < 0 || focus - backward_ < forwardDistance) &&
           !isShowableCandidate(backward_))
        --backward_;
    const bool backwardHit =
        backward_ >= 0 && (forwardDistance < 0 || focus - backward_ < forwardDistance);
    int index = -1;
    if (backwardHit) {
        index = backward_;
        if (mark)
            --backward_;
    } else if (forwardDistance >= 0) {
        index = forward_;
        if (mark)
            ++forward_;
    }
    if (index >= 0 && mark) {
        loadStates_[static_cast<std::size_t>(index)].store(kHandedOut);
        unloaded_.fetch_sub(1);
    }
    return index;
}

bool ImageModel::isImageDrawable(const ImageInfo* image) const
{
    if (!image)
        return false;
    const VMkImage* pixels = image->getPixelImage();
    if (!pixels || !pixels->isRenderValid())
        return false;
    if (!settings().fusionCache)
        return true;
    // With the fused rendering cached, the rendering with the companion
    // (fusion image or DSA mask) must be valid too.
    return image->hasRenderCache() || !hasFusionChild();
}
