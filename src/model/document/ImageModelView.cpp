// The viewing state of a stack: focus, visible range, tile divide, single
// image mode, tile size, loop range, selection rectangle and the hold on the
// background loading.

#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackServices.h"
#include "mpr/VoxelData.h"
#include "settings/MovieSettings.h"
#include "ui/base/ModelEvents.h"
#include "util/dPain.h"

#include <algorithm>

namespace {

constexpr int kMaxDivide = 32;
constexpr int kMinPanel = 5;

} // namespace

int ImageModel::getFocusIndex(bool clamp) const
{
    const int focus = focus_.load();
    if (!clamp)
        return focus;
    const int n = getImageCount();
    if (focus >= n)
        return n - 1;
    return focus < 0 ? 0 : focus;
}

ImageInfo* ImageModel::getFocusImageEx(bool firstOfStackList) const
{
    if (firstOfStackList && viewMode_.load())
        return images_.empty() ? nullptr : images_.front();
    const int n = getImageCount();
    if (n == 0)
        return nullptr;
    return getImageAt(std::clamp(focus_.load(), 0, n - 1));
}

bool ImageModel::hasFocusImage() const
{
    const int focus = focus_.load();
    return ready_.load() && focus >= 0 && focus < getImageCount();
}

bool ImageModel::setFocusIndex(int index, bool notifyDocument)
{
    const int n = getImageCount();
    if (index == focus_.load() || n == 0)
        return false;
    if (index < 0 || index >= n) {
        const ImageInfo* focusImage = getFocusImage();
        if (focusImage && util::isMovieImageModality(focusImage) && !isTiled())
            return false;
    } else if (settings().rangeOutControl && index < getSelectedPanel()) {
        return false;
    }
    VideoClient* oldClient = VideoClient::isEnabled() ? findVideoClient(getFocusImage()) : nullptr;
    focus_.store(index);
    updateVisibleRange();
    if (oldClient && findVideoClient(getFocusImage()) != oldClient)
        oldClient->detach();
    if (viewMode_.load() == 6 && getFocusImage())
        followFocusWithObliquePlane(notifyDocument);
    const bool active = document_ && document_->getActiveModel() == this;
    notify(fusionChild_ && active ? event::FusionFocusChanged : event::FocusChanged, index);
    if (notifyDocument && fusionChild_ && document_)
        document_->syncFollowersOfActive(false, false);
    return true;
}

void ImageModel::followFocusWithObliquePlane(bool notifyDocument)
{
    ImageInfo* image = getFocusImage();
    if (volume_) {
        const double offset = volume_->getSliceOffset(image);
        const double delta = offset - obliqueSlicePosition_;
        obliqueSlicePosition_ = offset;
        const dPoint axis = obliqueKind_ == 2 ? dPoint(1, 0, 0) : obliqueKind_ == 3 ? dPoint(0, 1, 0) : dPoint(0, 0, 1);
        // The origin moves along the axis, and then back within the plane
        // by its plane coordinates before the move: a tilted plane moves
        // only along its normal, and its images keep their place on screen.
        const dPain before = obliquePlane_;
        obliquePlane_.subtractFromOrigin(dPoint(-axis.x * delta, -axis.y * delta, -axis.z * delta));
        double s = 0, t = 0;
        before.toPlaneCoords(obliquePlane_.origin, s, t);
        obliquePlane_.subtractFromOrigin(dPoint(s * before.u.x + t * before.v.x, s * before.u.y + t * before.v.y,
                                                s * before.u.z + t * before.v.z));
    }
    if (notifyDocument && fusionChild_)
        services().noteObliqueMove(*this);
    // The focus image is reconstructed in the moved plane, the background
    // threads held meanwhile (and released after, also when this stack held
    // them before).
    holdBackgroundLoading(true);
    image->releaseImage(false);
    notify(event::RedrawVisible, 0);
    holdBackgroundLoading(false);
}

int ImageModel::getFirstVisibleIndex() const
{
    return singleImageMode_ ? focus_.load() : focus_.load() - selectedPanel_;
}

int ImageModel::getFirstVisibleIndexFor(int index) const
{
    return singleImageMode_ ? 0 : index - selectedPanel_;
}

int ImageModel::getTileOfIndex(int index) const
{
    return index >= firstVisible_ && index <= lastVisible_ ? index - firstVisible_ : -1;
}

void ImageModel::updateVisibleRange()
{
    const int factor = getMonitorFactor();
    firstVisible_ = getFirstVisibleIndex();
    lastVisible_ = singleImageMode_ ? firstVisible_ + factor - 1
                                    : firstVisible_ + divideRows_ * divideColumns_ * factor - 1;
}

int ImageModel::getMonitorFactor() const
{
    const ImageModelSettings& s = settings();
    if (windowKind_ != 0 || s.virtualSingleScreen || !s.monitorJoin)
        return 1;
    return std::max(1, s.monitorSplit) * std::max(1, s.monitorCount);
}

SIZE ImageModel::getPanelDivide(bool raw) const
{
    SIZE divide = singleImageMode_ ? SIZE{1, 1} : SIZE{divideColumns_, divideRows_};
    if (!raw)
        divide.cx *= getMonitorFactor();
    return divide;
}

int ImageModel::getTileCount(bool raw) const
{
    const SIZE divide = getPanelDivide(raw);
    return divide.cx * divide.cy;
}

bool ImageModel::isTiled() const
{
    return !singleImageMode_ && (divideColumns_ != 1 || divideRows_ != 1);
}

int ImageModel::setPanelDivide(int rows, int columns, int selectedPanel, bool toLinked)
{
    if (!toLinked && fusionChild_)
        fusionChild_->setPanelDivide(rows, columns, selectedPanel, true);
    rows = std::clamp(rows, 1, kMaxDivide);
    columns = std::clamp(columns, 1, kMaxDivide);
    const int tiles = rows * columns * getMonitorFactor();
    selectedPanel = std::clamp(selectedPanel, 0, tiles - 1);
    if (rows != divideRows_ || columns != divideColumns_ || selectedPanel != selectedPanel_ || singleImageMode_) {
        divideRows_ = rows;
        divideColumns_ = columns;
        selectedPanel_ = selectedPanel;
        singleImageMode_ = false;
        updateVisibleRange();
        notify(event::DivideChanged, 0);
    }
    if (toLinked)
        for (ImageModel* model : linked_)
            if (model && model != this)
                model->setPanelDivide(rows, columns, selectedPanel, true);
    return selectedPanel_;
}

void ImageModel::enterSingleImageMode()
{
    if (singleImageMode_)
        return;
    singleImageMode_ = true;
    updateVisibleRange();
    notify(event::DivideChanged, 0);
}

void ImageModel::leaveSingleImageMode()
{
    if (!singleImageMode_)
        return;
    singleImageMode_ = false;
    updateVisibleRange();
    notify(event::DivideChanged, 0);
}

SIZE ImageModel::getPanelSize(bool useSelection) const
{
    if (useSelection && selectionRect_.width() > 0 && selectionRect_.height() > 0)
        return SIZE{selectionRect_.width(), selectionRect_.height()};
    const SIZE divide = getPanelDivide(false);
    const int margin = settings().drawMargin;
    int width = viewWidth_ / divide.cx - 2 * margin;
    const int height = viewHeight_ / divide.cy - 2 * margin;
    if (isStereo() || biplaneMode_ == 1)
        width /= 2;
    return SIZE{std::max(width, kMinPanel), std::max(height, kMinPanel)};
}

bool ImageModel::setViewSize(int width, int height)
{
    if (width != viewWidth_ || height != viewHeight_)
        dropCurveList();  // the graph windows are laid out again
    viewWidth_ = width;
    viewHeight_ = height;
    const SIZE tile = getPanelSize(false);
    bool changed = false;
    for (const std::vector<ImageInfo*>* list : {&images_, &reconImages_})
        for (ImageInfo* image : *list) {
            if (!image)
                continue;
            const double zoom = image->getZoomFactor();
            const int oldW = image->getPaneWidth();
            const int oldH = image->getPaneHeight();
            image->rescaleForWindow(tile.cx, tile.cy, false, nullptr, false);
            changed = changed || zoom != image->getZoomFactor() || oldW != image->getPaneWidth() ||
                      oldH != image->getPaneHeight();
        }
    if (changed)
        selectionRect_ = RECT{};
    return changed;
}

int ImageModel::getLoopStart() const
{
    if (loopStart_ >= 0 && loopEnd_ >= 0)
        return std::min(loopStart_, loopEnd_);
    return loopStart_;
}

int ImageModel::getLoopEnd() const
{
    if (loopEnd_ < 0)
        return -1;
    return loopStart_ >= 0 ? std::max(loopStart_, loopEnd_) : loopEnd_;
}

int ImageModel::getLoopRange(int& start, int& end) const
{
    start = loopStart_ >= 0 ? loopStart_ : 0;
    end = loopEnd_ >= 0 ? loopEnd_ : getImageCount() - 1;
    if (end < start)
        std::swap(start, end);
    return end;
}

bool ImageModel::setSelectionRect(const RECT& rect, bool notifyObservers)
{
    if (rect == selectionRect_)
        return false;
    selectionRect_ = rect;
    if (notifyObservers)
        notify(event::SelectionChanged, 0);
    return true;
}

RECT ImageModel::getSelectionRect(int kind, int part) const
{
    const RECT& r = selectionRect_;
    const int midX = r.left + (r.right - r.left) / 2;
    const int midY = r.top + (r.bottom - r.top) / 2;
    switch (kind) {
    case 0: return r;
    case 1:
        if (part == 0)
            return RECT{r.left, r.top, r.right, midY};
        if (part == 1)
            return RECT{r.left, midY, r.right, r.bottom};
        return RECT{};
    case 2:
        switch (part) {
        case 0: return RECT{r.left, r.top, midX, midY};
        case 1: return RECT{midX, r.top, r.right, midY};
        case 2: return RECT{r.left, midY, midX, r.bottom};
        case 3: return RECT{midX, midY, r.right, r.bottom};
        default: return RECT{};
        }
    default: return RECT{};
    }
}

void ImageModel::holdBackgroundLoading(bool hold)
{
    if (hold == holdingBackground_)
        return;
    holdingBackground_ = hold;
    if (!document_)
        return;
    if (hold)
        document_->stopBGImageThreads();
    else
        document_->startBGImageThread();
}
