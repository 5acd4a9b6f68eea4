// Zoom, pan, rotation and flips of a stack: the focus image changes and the
// other images of the displayed list, the fusion child and the linked
// stacks follow, so that images shown together stay aligned.

#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "ui/base/ModelEvents.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kZoomEpsilon = 2.220446049250313e-16;
constexpr double kDegree = 0.017453292519943295;

// While a stack drives another, the driven one tells nothing; one redraw
// follows at the end.
template<typename Drive>
void driveMuted(ImageModel& model, Drive&& drive)
{
    ++model.muteCount;
    drive(model);
    --model.muteCount;
    model.notify(event::RedrawVisible, 0);
}

void applyPanState(ImageInfo& image, const ImageInfo::PanState& s)
{
    image.setPanOffset(s.panX, s.panY, s.panScale, false);
}

int zoomModeForKind(int kind)
{
    switch (kind) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
    case 4:
    case 5:
        return kind;
    default:
        return -1;
    }
}

// Holds the background threads for one operation when they were not held.
class ZoomHold {
public:
    explicit ZoomHold(ImageModel& model) : model_(model), took_(!model.isHoldingBackground())
    {
        model_.holdBackgroundLoading(true);
    }
    ~ZoomHold()
    {
        if (took_)
            model_.holdBackgroundLoading(false);
    }
    ZoomHold(const ZoomHold&) = delete;
    ZoomHold& operator=(const ZoomHold&) = delete;

private:
    ImageModel& model_;
    bool took_;
};

}  // namespace

int ImageModel::getSignedRotation(const ImageInfo* image)
{
    if (!image)
        return 0;
    const int r = image->getRotation();
    return r > 180 ? r - 360 : r;
}

void ImageModel::forEachShown(const std::function<void(ImageInfo&)>& visit)
{
    for (ImageInfo* image : getImageList())
        if (image)
            visit(*image);
}

void ImageModel::notifyLinkedOrDrive(bool fromSync, const std::function<void(ImageModel&)>& drive)
{
    for (ImageModel* model : linked_) {
        if (!model || model == this)
            continue;
        if (fromSync)
            model->notify(event::ImagesChanged, 0);
        else
            drive(*model);
    }
}

bool ImageModel::setZoomMode(const ZoomModeRequest& request)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return false;
    ZoomHold hold(*this);
    const double s0 = focus->getDisplayScale(0);
    double x0 = 0, y0 = 0;
    focus->getPanOffset(s0, x0, y0);
    bool changed = focus->resolveFitMode();
    double scale = request.scale;
    if (focus->getPixelImage()) {
        const double w = focus->getWidth(), h = focus->getHeight();
        if (w < 1 || h < 1)
            return changed;
        const double theta = getSignedRotation(focus) * kDegree;
        const double rw = std::abs(std::sin(theta)) * h + std::abs(std::cos(theta)) * w;
        const double rh = std::abs(std::cos(theta)) * h + std::abs(std::sin(theta)) * w;
        const double vw = focus->getPaneWidth(), vh = focus->getPaneHeight();
        if (std::abs(w * h * rw * rh) >= kZoomEpsilon) {
            switch (request.mode) {
            case 1:
                if (const double d = std::min(vw / w, vh / h); d != 0)
                    scale *= std::min(vw / rw, vh / rh) / d;
                break;
            case 3:
                scale *= w / rw;
                break;
            case 4:
                scale *= h / rh;
                break;
            case 5:
                if (const double d = std::max(vw / w, vh / h); d != 0)
                    scale *= std::max(vw / rw, vh / rh) / d;
                break;
            default:
                break;
            }
        }
    }
    changed |= focus->setZoom(request.mode, scale, request.keepPan != 0);
    double x1 = 0, y1 = 0;
    focus->getPanOffset(s0, x1, y1);
    const double dx = s0 != 0 ? (x1 - x0) / s0 : 0, dy = s0 != 0 ? (y1 - y0) / s0 : 0;
    ZoomModeRequest passed{request.mode, scale, 0, true, false};
    const auto drive = [&](ImageModel& other) {
        driveMuted(other, [&](ImageModel& m) {
            m.applyPanShift(focus, dx, dy);
            m.setZoomMode(passed);
        });
    };
    if (!request.fromSync && fusionChild_)
        drive(*fusionChild_);
    for (ImageInfo* image : getImageList())
        if (image && image != focus) {
            changed |= image->resolveFitMode();
            changed |= image->setZoom(request.mode, scale, request.keepPan != 0);
        }
    if (maskImage_) {
        maskImage_->resolveFitMode();
        maskImage_->setZoom(request.mode, scale, request.keepPan != 0);
    }
    if (changed)
        notify(event::RedrawVisible, 0);
    if (request.toLinked)
        notifyLinkedOrDrive(request.fromSync, drive);
    return changed;
}

void ImageModel::setZoomKind(int kind, bool fromSync, bool toLinked)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return;
    ZoomHold hold(*this);
    const double s = focus->getDisplayScale(0);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    focus->getPanOffset(s, x0, y0);
    // The zoom kinds are the image's fit modes.
    focus->setFitMode(kind);
    focus->getPanOffset(s, x1, y1);
    const double dx = s != 0 ? (x1 - x0) / s : 0, dy = s != 0 ? (y1 - y0) / s : 0;
    const int mode = zoomModeForKind(kind);
    const auto drive = [&](ImageModel& other) {
        driveMuted(other, [&](ImageModel& m) {
            m.applyPanShift(focus, dx, dy);
            if (mode >= 0)
                m.setZoomMode(ZoomModeRequest{mode, 1.0, 0, true, false});
        });
    };
    if (!fromSync && fusionChild_)
        drive(*fusionChild_);
    for (ImageInfo* image : getImageList())
        if (image && image != focus)
            image->setFitMode(kind);
    notify(event::RedrawVisible, 0);
    if (toLinked) {
        if (fromSync)
            notifyLinkedOrDrive(true, {});
        else if (mode >= 0)
            notifyLinkedOrDrive(false, drive);
    }
}

void ImageModel::zoom(double factor, bool aboutPoint, double x, double y)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return;
    BGImageThreadLocker locker(document_);
    focus->multiplyZoom(factor);
    if (aboutPoint) {
        const double s = focus->getDisplayScale(0);
        focus->movePan(util::roundToInt(s * x), util::roundToInt(s * y), false);
    }
    setCarriedPanState(focus->getPanState(0, 0));
    bool others = false;
    for (ImageInfo* image : getImageList())
        if (image && image != focus) {
            others = true;
            image->copyZoom(focus);
            if (aboutPoint && !panState_.isZero())
                applyPanState(*image, panState_);
            image->markDisplayChanged();
        }
    if (others)
        notify(event::RedrawVisible, 0);
}

void ImageModel::zoomBy(const ZoomByRequest& request)
{
    if (!request.finish) {
        if (!zoomAnchor_) {
            zoomAnchor_ = getFocusImage();
            if (!zoomAnchor_)
                return;
            zoomHeldThreads_ = !isHoldingBackground();
            holdBackgroundLoading(true);
            zoomAnchor_->setRenderHold(true);
        }
        ImageInfo* anchor = zoomAnchor_;
        const double s0 = anchor->getDisplayScale(0);
        double x0 = 0, y0 = 0;
        anchor->getPanOffset(s0, x0, y0);
        anchor->zoomStep(request.additive != 0, request.amount, 0.01, 99.99);
        ImageInfo* focus = getFocusImage();
        if (focus && focus != anchor)
            focus->copyZoom(anchor);
        if (request.aboutPoint && focus) {
            // The zoom centre stays under the window point.
            const double s = focus->getDisplayScale(0);
            double cx = zoomCentre_.x, cy = zoomCentre_.y;
            if (focus->isFlipped())
                cx = focus->getWidth() - cx;
            double px = cx * s, py = cy * s;
            double ox = 0, oy = 0;
            focus->getDisplayOrigin(ox, oy, -1);
            px += ox, py += oy;
            double tx = request.point.x, ty = request.point.y;
            double centreX = 0, centreY = 0;
            focus->getCenterD(centreX, centreY, -1);
            ImageInfo::rotateAbout(px, py, centreX, centreY, focus->getRotation());
            focus->movePan(util::roundToInt(tx - px), util::roundToInt(ty - py), false);
        }
        const double s1 = anchor->getDisplayScale(0);
        double x1 = 0, y1 = 0;
        anchor->getPanOffset(s0, x1, y1);
        const double dx = s0 != 0 ? (x1 - x0) / s0 : 0, dy = s0 != 0 ? (y1 - y0) / s0 : 0;
        const double ratio = s0 != 0 ? s1 / s0 : 1;
        const auto drive = [&](ImageModel& other) {
            driveMuted(other, [&](ImageModel& m) {
                m.applyPanShift(anchor, dx, dy);
                m.zoom(ratio, false, 0, 0);
            });
        };
        if (!request.fromSync && fusionChild_)
            drive(*fusionChild_);
        notify(event::RedrawVisible, 0);
        if (request.toLinked)
            notifyLinkedOrDrive(request.fromSync, drive);
        return;
    }
    ZoomByRequest passed = request;
    passed.fromSync = true;
    if (!request.fromSync && fusionChild_) {
        passed.toLinked = false;
        fusionChild_->zoomBy(passed);
    }
    if (ImageInfo* anchor = zoomAnchor_) {
        setCarriedPanState(anchor->getPanState(0, 0));
        for (ImageInfo* image : getImageList())
            if (image && image != anchor) {
                image->copyZoom(anchor);
                if (request.aboutPoint && !panState_.isZero())
                    applyPanState(*image, panState_);
                image->markDisplayChanged();
            }
        anchor->setRenderHold(false);
        zoomAnchor_ = nullptr;
    }
    notify(event::RedrawVisible, 0);
    if (request.toLinked) {
        passed.toLinked = true;
        notifyLinkedOrDrive(request.fromSync, [&](ImageModel& m) { m.zoomBy(passed); });
    }
    if (zoomHeldThreads_) {
        zoomHeldThreads_ = false;
        holdBackgroundLoading(false);
    }
}

bool ImageModel::setZoomCentre(POINT windowPoint, bool fromSync, bool toLinked)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return fromSync;
    double x = windowPoint.x, y = windowPoint.y;
    double cx = 0, cy = 0;
    focus->getCenterD(cx, cy, -1);
    focus->rotateByImageAngle(x, y, cx, cy, true);
    focus->windowToImageD(x, y, true);
    zoomCentre_ = dPoint{x, y, 0};
    if (!fromSync) {
        if (fusionChild_)
            fusionChild_->setZoomCentre(windowPoint, true, false);
        if (toLinked)
            for (ImageModel* model : linked_)
                if (model && model != this)
                    model->setZoomCentre(windowPoint, true, false);
    }
    return fromSync;
}

void ImageModel::propagateScale(bool setScale)
{
    ImageInfo* focus = getFocusImage();
    const double s = focus ? focus->getDisplayScale(0) : 0;
    if (s == 0)
        return;
    bool changed = false;
    for (ImageInfo* image : getImageList())
        if (image) {
            changed |= image->resolveFitMode();
            if (setScale)
                changed |= image->setZoom(0, s, false);
        }
    if (changed)
        notify(event::RedrawVisible, 0);
}

bool ImageModel::applyPanShift(const ImageInfo* image, double dx, double dy)
{
    ImageInfo* focus = getFocusImage();
    if (!focus || !image)
        return false;
    const double si = image->getPixelSpacingX(false), sf = focus->getPixelSpacingX(false);
    const double r = si > 0 && sf > 0 ? si / sf : 1;
    const double s = image->getDisplayScale(0);
    double px = 0, py = 0;
    focus->getPanOffset(s / r, px, py);
    px += s * dx, py += s * dy;
    bool changed = false;
    for (ImageInfo* shown : getImageList())
        if (shown) {
            shown->resolveFitMode();
            changed |= shown->setPanOffset(px, py, s / r, false);
        }
    if (changed)
        notify(event::RedrawVisible, 0);
    return changed;
}

void ImageModel::setFocusPan(int x, int y)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return;
    focus->setPanOffset(x, y, 0, false);
    double px = 0, py = 0, scale = 0;
    focus->getStoredPan(px, py, scale);
    for (ImageInfo* image : getImageList())
        if (image && image != focus)
            image->setPanOffset(px, py, scale, false);
    notify(event::RedrawVisible, 0);
    notifyLinked(event::ImagesChanged);
}

void ImageModel::beginPanDrag(bool thisStackOnly)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return;
    panReference_.scale = focus->getDisplayScale(0);
    focus->getPanOffset(panReference_.scale, panReference_.x, panReference_.y);
    holdBackgroundLoading(true);
    if (thisStackOnly)
        return;
    double c = focus->getPixelSpacingX(false);
    if (c == 0)
        c = 1;
    const double d = focus->getDisplayScale(1) * focus->getMagnificationFactor();
    const auto follow = [&](ImageModel* model) {
        ImageInfo* other = model ? model->getFocusImage() : nullptr;
        if (!other)
            return;
        double spacing = other->getPixelSpacingX(false);
        if (spacing == 0)
            spacing = 1;
        model->panReference_.scale = spacing * d / c;
        other->getPanOffset(model->panReference_.scale, model->panReference_.x, model->panReference_.y);
    };
    follow(fusionChild_);
    for (ImageModel* model : linked_)
        if (model != this)
            follow(model);
}

void ImageModel::setRotation(int angle, bool flip, bool fromSync, bool toLinked, ImageInfo* image)
{
    ZoomHold hold(*this);
    if (image) {
        image->setRotation(angle, flip);
        image->markDisplayChanged();
        notify(event::GeometryChanged, 0);
        return;
    }
    if (!fromSync && fusionChild_)
        fusionChild_->setRotation(angle, flip, true, false, nullptr);
    bool changed = false;
    for (ImageInfo* shown : getImageList())
        if (shown)
            changed |= shown->setRotation(angle, flip);
    if (changed)
        notify(event::GeometryChanged, 0);
    if (toLinked)
        notifyLinkedOrDrive(fromSync, [&](ImageModel& m) { m.setRotation(angle, flip, true, true, nullptr); });
}

void ImageModel::flip(bool vertical, bool fromLink, bool toLinked, ImageInfo* image)
{
    ZoomHold hold(*this);
    const auto flipOne = [vertical](ImageInfo& one) {
        if (vertical)
            one.flipVertically();
        else
            one.toggleFlip();
        one.markDisplayChanged();
    };
    if (image) {
        flipOne(*image);
        notify(event::GeometryChanged, 0);
        return;
    }
    if (!fromLink && fusionChild_)
        fusionChild_->flip(vertical, true, false, nullptr);
    for (ImageInfo* shown : getImageList())
        if (shown)
            flipOne(*shown);
    notify(event::GeometryChanged, 0);
    if (toLinked)
        notifyLinkedOrDrive(fromLink, [&](ImageModel& m) { m.flip(vertical, true, true, nullptr); });
}

void ImageModel::flipHorizontal(bool fromLink, bool toLinked, ImageInfo* image)
{
    flip(false, fromLink, toLinked, image);
}

void ImageModel::flipVertical(bool fromLink, bool toLinked, ImageInfo* image)
{
    flip(true, fromLink, toLinked, image);
}

bool ImageModel::zoomToSelection()
{
    const RECT rect = getSelectionRect();
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    if (fusionChild_)
        fusionChild_->zoomToRect(rect, false);
    return zoomToRect(rect, true);
}

bool ImageModel::zoomToRect(const RECT& rect, bool linked)
{
    ImageInfo* focus = getFocusImage();
    const double rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    // A rectangle without area gives no scale.
    if (!focus || rw <= 0 || rh <= 0)
        return false;
    double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
    ImageInfo::rotateAbout(cx, cy, viewWidth_ / 2.0, viewHeight_ / 2.0, 360 - focus->getRotation());
    const SIZE tile = getPanelSize();
    const double s = focus->getDisplayScale(0);
    const double z = std::min(tile.cy / rh, tile.cx / rw);
    // The pan that brings the rectangle's centre to the view centre, at
    // the new scale.
    double ox = 0, oy = 0;
    focus->getDisplayOrigin(ox, oy, -1);
    const double imageX = s != 0 ? (cx - ox) / s : 0, imageY = s != 0 ? (cy - oy) / s : 0;
    const double newScale = s * z;
    const double w = focus->getWidth(), h = focus->getHeight();
    const double panX = (w / 2 - imageX) * newScale, panY = (h / 2 - imageY) * newScale;
    for (const std::vector<ImageInfo*>* list : {&images_, &reconImages_})
        for (ImageInfo* image : *list)
            if (image) {
                image->setZoom(0, newScale, false);
                image->setPanOffset(panX, panY, newScale, false);
                image->markDisplayChanged();
            }
    selectionRect_ = RECT{};
    notify(event::RedrawVisible, 0);
    // The linked stacks take the rectangle without passing it on: stacks
    // linked both ways would hand it back and forth.
    if (linked)
        for (ImageModel* model : linked_)
            if (model && model != this)
                model->zoomToRect(rect, false);
    return true;
}
