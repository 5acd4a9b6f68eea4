// The thick slab of a stack: groups of consecutive images shown as one
// slab image (average, MIP or MinIP), or with thin moves every image shown
// as the centre of its own slab, so that paging moves one image at a time.
// The images render the slab from the sources attached to them; the stack
// decides which images become slabs, which their sources, what its list
// holds and where the focus goes.
//
// The sources are never owned by the slab image: in groups they are the
// stack's own images, with thin moves clones the stack keeps, one per
// stack position.

#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"

#include <algorithm>

namespace {

// Whether the clone belongs to another phase than the image: another
// series of the same position (an acquisition of its own).
bool otherPhase(const ImageInfo& image, const ImageInfo& source)
{
    return image.getAttr(ImageAttr::SeriesInstanceUid) != source.getAttr(ImageAttr::SeriesInstanceUid);
}

} // namespace

bool ImageModel::setPress(int count, int mode, double slide, bool thinMove)
{
    if (count == pressCount_ && mode == pressMode_ && slide == pressSlide_ && thinMove == pressThinMove_)
        return false;
    if (images_.empty() && unpressedImages_.empty())
        return false;
    int focus = -1;
    {
        BGImageThreadLocker locker(document_);
        buildPressList(count, mode, slide, thinMove, focus);
    }
    if (!setFocusIndex(focus, false)) {
        notify(event::RedrawVisible, 0);
        notify(event::WindowChanged, 0);
    }
    return true;
}

void ImageModel::leavePress()
{
    // Without slabs the images are left alone (a stack that goes may hold
    // images that went before it).
    if (!pressOn_ && unpressedImages_.empty() && pressSources_.empty())
        return;
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    for (ImageInfo* image : images_)
        if (image) {
            image->detachSourceImages();
            image->setSlab(0, 0);
        }
    for (ImageInfo* image : unpressedImages_)
        if (image)
            image->detachSourceImages();
    if (!unpressedImages_.empty()) {
        images_ = std::move(unpressedImages_);
        unpressedImages_.clear();
        rebuildLoadStates();
    }
    pressSources_.clear();
    pressSourceIndex_.clear();
    // The press ends: a later setPress with the same values builds it again.
    if (pressOn_)
        pressCount_ = 0;
    pressOn_ = false;
}

void ImageModel::buildPressList(int count, int mode, double slide, bool thinMove, int& focus)
{
    const std::vector<ImageInfo*>& before = unpressedImages_.empty() ? images_ : unpressedImages_;
    if (count > 0 && VideoClient::isEnabled() &&
        std::any_of(before.begin(), before.end(), [](const ImageInfo* i) { return i && i->getMovieFlag(); })) {
        if (IAppContext* context = util::appContext())
            context->showMessage(msg::CannotApplyPartialMIPConvolutionTo_2253, "");
        return;
    }
    // A slab is made of the stack's own images: any reconstruction goes.
    if (!reconImages_.empty() || viewMode_.load() != 0) {
        setReconImages({});
        if (volume_)
            volume_->clear();
        notify(event::ReconstructionDropped, 0);
        viewMode_.store(0);
        availability_.store(0);
    }
    const int n0 = getImageCount();
    ImageInfo* remembered = n0 > 0 ? getImageAt(std::clamp(focus_.load(), 0, n0 - 1)) : nullptr;
    leavePress();
    focus = -1;
    const int n = static_cast<int>(images_.size());
    // A slab holds the whole list at most: a count past it would only cost
    // time (and overflow count + 1).
    count = std::clamp(count, 0, std::max(0, n - 1));

    std::lock_guard<std::recursive_mutex> guard(listLock_);
    if (thinMove) {
        if (count > 0)
            for (int i = 0; i < n; ++i) {
                ImageInfo* image = images_[static_cast<std::size_t>(i)];
                image->releaseImage(false);
                pressSources_.emplace_back(image->cloneWithState(true));
                pressSourceIndex_[image] = i;
            }
        for (int i = 0; i < n; ++i) {
            ImageInfo* image = images_[static_cast<std::size_t>(i)];
            if (image == remembered)
                focus = i;
            if (count <= 0) {
                image->setTilingMode(ImageInfo::kSingle);
                continue;
            }
            image->setTilingMode(ImageInfo::kCombinedSlab);
            image->setSlab(mode, slide);
            const int first = i - count / 2;
            for (int j = std::max(0, first); j <= std::min(n - 1, first + count); ++j) {
                ImageInfo* source = pressSources_[static_cast<std::size_t>(j)].get();
                if (j != i && !otherPhase(*image, *source))
                    image->addSourceImage(source);
            }
        }
    } else if (count <= 0) {
        const auto it = std::find(images_.begin(), images_.end(), remembered);
        focus = remembered && it != images_.end() ? static_cast<int>(it - images_.begin()) : focus_.load();
    } else {
        const int g = count + 1;
        std::vector<ImageInfo*> slabs;
        for (int i = 0; i < n; i += g) {
            const int last = std::min(n, i + g);
            ImageInfo* slab = images_[static_cast<std::size_t>(i + g < n ? i + g / 2 : (i + n - 1) / 2)];
            slab->releaseImage(false);
            slab->setTilingMode(ImageInfo::kCombinedSlab);
            slab->setSlab(mode, slide);
            for (int j = i; j < last; ++j) {
                ImageInfo* image = images_[static_cast<std::size_t>(j)];
                if (image == remembered)
                    focus = static_cast<int>(slabs.size());
                if (image == slab)
                    continue;
                image->setTilingMode(ImageInfo::kSingle);
                slab->addSourceImage(image);
            }
            slabs.push_back(slab);
        }
        unpressedImages_ = images_;
        images_ = std::move(slabs);
        rebuildLoadStates();
        focus = std::max(focus, 0);
    }
    const SIZE tile = getPanelSize(false);
    for (ImageInfo* image : images_)
        if (image)
            image->rescaleForWindow(tile.cx, tile.cy, false, nullptr, false);
    pressCount_ = count;
    pressMode_ = mode;
    pressSlide_ = slide;
    pressThinMove_ = thinMove;
    pressOn_ = count > 0;
}
