// The display transform of an image record: sizes and fit ratios, the
// display scale, zoom and forced fit modes, the pane size and resizing, the
// pan, the display origin and visible part, the combined slab. Every change
// goes on to the tiles and the paired record (propagateDisplayState).

#include "model/ImageInfo.h"

#include "image/Tolerance.h"
#include "image/VMkImage.h"
#include "image/draw/DrawUtil.h"
#include "model/ImageInfoLocker.h"
#include "model/ImageInfoModels.h"
#include "model/ImageParam.h"
#include "settings/profile/MammoParam.h"
#include "settings/profile/ViewPosDef.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileScaling.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPixelEpsilon = 2.220446049250313e-16;

ImageInfo::SlabOperation& slabOperation()
{
    static ImageInfo::SlabOperation operation;
    return operation;
}

// (x, y) turned by the angle in degrees: x' = x cos - y sin, y' = y cos + x sin.
void turnVector(double& x, double& y, double degrees)
{
    const double t = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    const double nx = x * c - y * s, ny = y * c + x * s;
    x = nx, y = ny;
}

double safeRatio(int pane, int size)
{
    return size != 0 ? double(pane) / double(size) : 1.0;
}

} // namespace

// Sizes ------------------------------------------------------------------------------

int ImageInfo::getWidth() const
{
    if (pixelImage)
        return pixelImage->getWidth();
    return resliceKind != -1 ? storedWidth : 0;
}

int ImageInfo::getHeight() const
{
    if (pixelImage)
        return pixelImage->getHeight();
    return resliceKind != -1 ? storedHeight : 0;
}

SIZE ImageInfo::getImageSize(bool singleFrame) const
{
    SIZE size{getWidth(), getHeight()};
    if (singleFrame)
        return size;
    if (tilingMode == kHorizontalStrip)
        for (const ImageInfo* tile : tiledFrames)
            size.cx += tile->getWidth();
    else if (tilingMode == kVerticalStrip)
        for (const ImageInfo* tile : tiledFrames)
            size.cy += tile->getHeight();
    return size;
}

SIZE ImageInfo::getFitSize() const
{
    SIZE size;
    if (voxelData && voxelData->getViewSize(size.cx, size.cy, rotation))
        return size;
    return getImageSize(false);
}

double ImageInfo::getFitRatioFor(int paneW, int paneH) const
{
    // A record without pixels and without a stored size has nothing to fit:
    // the ratio is 1 rather than an infinite scale.
    const SIZE fit = getFitSize();
    if (fit.cx == 0 || fit.cy == 0)
        return 1.0;
    return std::min(double(paneW) / fit.cx, double(paneH) / fit.cy);
}

double ImageInfo::getFillRatioFor(int paneW, int paneH) const
{
    const SIZE fit = getFitSize();
    if (fit.cx == 0 || fit.cy == 0)
        return 1.0;
    return std::max(double(paneW) / fit.cx, double(paneH) / fit.cy);
}

RECT ImageInfo::getTiledBounds() const
{
    int w = getWidth(), h = getHeight();
    if (tilingMode == kHorizontalStrip)
        for (const ImageInfo* tile : tiledFrames)
            w += tile->getWidth(), h = std::max(h, tile->getHeight());
    else if (tilingMode == kVerticalStrip)
        for (const ImageInfo* tile : tiledFrames)
            h += tile->getHeight(), w = std::max(w, tile->getWidth());
    RECT bounds{0, 0, w, h};
    mirrorRect(1.0, bounds);
    return bounds;
}

// Scale and zoom ------------------------------------------------------------------------

double ImageInfo::getDisplayScale(int exact) const
{
    if (tileParent)
        return tileParent->getDisplayScale(exact);
    const SIZE fit = getFitSize();
    const auto widthRatio = [&] { return safeRatio(paneWidth, fit.cy != 0 ? fit.cx : 0); };
    const auto heightRatio = [&] { return safeRatio(paneHeight, fit.cx != 0 ? fit.cy : 0); };
    double value = 1.0;
    switch (fitMode) {
    case 0:
        switch (zoomMode) {
        case 0:
            return zoomFactor;
        case 2:
            return getMaxPixelSpacing() * zoomFactor;
        case 1:
            value = getFitRatioFor(paneWidth, paneHeight) * zoomFactor;
            break;
        case 3:
            value = widthRatio() * zoomFactor;
            break;
        case 4:
            value = heightRatio() * zoomFactor;
            break;
        case 5:
            value = getFillRatioFor(paneWidth, paneHeight) * zoomFactor;
            break;
        default:
            return 1.0;
        }
        break;
    case 1:
        return 1.0;
    case 2:
    case 5:
        value = getFitRatioFor(paneWidth, paneHeight);
        break;
    case 3:
        value = widthRatio();
        break;
    case 4:
        value = heightRatio();
        break;
    default:
        return 1.0;
    }
    if (exact == 0 && value > 0.95 && value < 1.05)
        return 1.0;
    return value;
}

bool ImageInfo::setFitMode(int mode)
{
    if (fitMode == mode)
        return false;
    fitMode = mode;
    propagateDisplayState(true);
    return true;
}

bool ImageInfo::resolveFitMode()
{
    if (fitMode == 0)
        return false;
    if (fitMode == 1)
        return setZoom(0, 1.0, true);
    zoomMode = fitMode == 2 ? 1 : fitMode;
    fitMode = 0;
    zoomFactor = 1.0;
    panX = panY = panScale = 0;
    propagateDisplayState(true);
    return true;
}

bool ImageInfo::setZoom(int mode, double scale, bool resetPan)
{
    if (fitMode == 0 && mode == zoomMode && scale == zoomFactor && (!resetPan || (panX == 0 && panY == 0)))
        return false;
    fitMode = 0;
    const bool hasStoredSize = resliceKind != -1 && storedWidth > 0 && storedHeight > 0;
    if (paneWidth <= 0 || paneHeight <= 0 || (!pixelImage && !hasStoredSize)) {
        zoomMode = mode;
        zoomFactor = scale;
    } else {
        // Magnify and true size are kept relative to the fit, so that a
        // resize keeps the look.
        const double fit = getFitRatioFor(paneWidth, paneHeight);
        if (mode == 0 && fit > 0) {
            zoomMode = 1;
            zoomFactor = scale / fit;
        } else if (mode == 2 && fit > 0) {
            zoomMode = 1;
            zoomFactor = getMaxPixelSpacing() * scale / fit;
        } else {
            zoomMode = mode;
            zoomFactor = scale;
        }
    }
    if (resetPan)
        panX = panY = panScale = 0;
    propagateDisplayState(true);
    return true;
}

void ImageInfo::multiplyZoom(double k)
{
    resolveFitMode();
    zoomFactor *= k;
    propagateDisplayState(true);
}

bool ImageInfo::copyZoom(const ImageInfo* other)
{
    if (!other)
        return false;
    resolveFitMode();
    fitMode = other->fitMode;
    zoomMode = other->zoomMode;
    zoomFactor = other->zoomFactor;
    propagateDisplayState(true);
    return true;
}

void ImageInfo::zoomStep(bool additive, double delta, double min, double max)
{
    resolveFitMode();
    if (additive) {
        zoomFactor += delta;
        if (zoomFactor > max)
            zoomFactor = max;
        if (zoomFactor < min)
            zoomFactor = min;
    } else if (delta > 0) {
        zoomFactor = std::pow(10.0, std::log10(zoomFactor) + delta / 20.0);
        if (zoomFactor > max)
            zoomFactor = max;
    } else if (delta < 0) {
        zoomFactor = std::pow(10.0, std::log10(zoomFactor) + delta / 20.0);
        if (zoomFactor < min)
            zoomFactor = min;
    }
    propagateDisplayState(false);
}

double ImageInfo::zoomToMatch(const ImageInfo& other)
{
    const double thisX = getPixelSpacingX(imageMode != 2), thisY = getPixelSpacingY(imageMode != 2);
    const double otherX = other.getPixelSpacingX(other.imageMode != 2);
    const double otherY = other.getPixelSpacingY(other.imageMode != 2);
    double s = other.getDisplayScale(0);
    if (std::fabs(thisX * thisY * otherX * otherY) >= kPixelEpsilon)
        s = s * (thisY / otherY + thisX / otherX) / 2;
    resolveFitMode();
    setZoom(0, s, false);
    return s;
}

// Pane size ---------------------------------------------------------------------------

bool ImageInfo::setWindowSize(int w, int h)
{
    if (w == paneWidth && h == paneHeight)
        return false;
    paneWidth = w;
    paneHeight = h;
    const bool hasStoredSize = resliceKind != -1 && storedWidth > 0 && storedHeight > 0;
    if (initialPaneWidth <= 5 && initialPaneHeight <= 5 && !pixelImage && !hasStoredSize) {
        initialPaneWidth = w;
        initialPaneHeight = h;
    }
    displayChanged = true;
    propagateDisplayState(true);
    return true;
}

bool ImageInfo::clearInitialWindowSize()
{
    if (initialPaneWidth == paneWidth && initialPaneHeight == paneHeight)
        return false;
    initialPaneWidth = initialPaneHeight = 0;
    return true;
}

void ImageInfo::makeZoomFitRelative()
{
    if (!pixelImage || paneWidth <= 0 || paneHeight <= 0 || (zoomMode != 0 && zoomMode != 2))
        return;
    double fit;
    if (initialPaneWidth > 5 && initialPaneHeight > 5) {
        fit = getFitRatioFor(initialPaneWidth, initialPaneHeight);
        initialPaneWidth = initialPaneHeight = 0;
    } else {
        fit = getFitRatioFor(paneWidth, paneHeight);
    }
    if (fit <= 0)
        return;
    zoomFactor /= fit;
    if (zoomMode == 2)
        zoomFactor *= getMaxPixelSpacing();
    zoomMode = 1;
    propagateDisplayState(true);
}

void ImageInfo::applyProfileZoom()
{
    if (paneWidth <= 0 || paneHeight <= 0 || !profile || !profile->scaling)
        return;
    const ProfileScaling& scaling = *profile->scaling;
    if (scaling.scalingType != ProfileScaling::scaleMag && scaling.scalingType != ProfileScaling::scaleReal)
        return;
    double fit;
    if (profileZoomWidth > 0 && profileZoomHeight > 0) {
        fit = getFitRatioFor(profileZoomWidth, profileZoomHeight);
        profileZoomWidth = profileZoomHeight = 0;
    } else {
        fit = getFitRatioFor(paneWidth, paneHeight);
    }
    if (fit <= 0)
        return;
    zoomMode = 1;
    if (scaling.scalingType == ProfileScaling::scaleMag)
        zoomFactor = 1.0 / fit;
    else
        zoomFactor = getMaxPixelSpacing() * (scaling.appliedScalingRate() / 100.0) / fit;
    propagateDisplayState(true);
}

void ImageInfo::rescaleForWindow(int w, int h, bool reset, const RECT* focus, bool atLeastFit)
{
    if (w == 0 || h == 0)
        return;
    const int oldW = paneWidth, oldH = paneHeight;
    const bool hasFocus = focus && focus->right > focus->left && focus->bottom > focus->top;
    if (reset) {
        fitMode = 0;
        panX = panY = 0;
        panScale = 1.0;
        if (rotation == 0) {
            zoomMode = 1;
            zoomFactor = 1.0;
        } else {
            resolveFitMode();
            const double s = getDisplayScale(0);
            const RECT bounds = getRotatedBounds();
            if (s > 0 && bounds.width() > 0 && bounds.height() > 0) {
                zoomMode = 0;
                zoomFactor = std::min(h / (bounds.height() / s), w / (bounds.width() / s));
            }
        }
    } else if (!hasFocus) {
        resolveFitMode();
        // The first resize comes from a pane of no size, and a record whose
        // pixels are not read yet has no scale of its own (its fit ratio
        // stands in as 1): nothing to keep the view against, so the zoom
        // mode stays as it is and a fit still fits once the pixels arrive.
        const SIZE known = getFitSize();
        if (oldW > 0 && oldH > 0 && known.cx > 0 && known.cy > 0) {
            int axis = 0;
            if (rescalePolicy != 3 && !fixedScaleOnResize) {
                const SIZE image = getImageSize(false);
                if (zoomMode == 4) {
                    axis = 1;
                } else if (zoomMode == 3) {
                    axis = 2;
                } else if (zoomMode == 5) {
                    axis = oldW >= oldH ? 2 : 1;
                } else if (image.cx > 0 && image.cy > 0) {
                    const double I = double(image.cx) / image.cy, O = double(oldW) / oldH, N = double(w) / h;
                    bool toFill;
                    if (w >= h) {
                        axis = I > N ? 2 : 1;
                        if (oldW >= oldH)
                            toFill = axis == 2 ? !(O < I) : !(I < O);
                        else
                            toFill = axis == 2 ? false : !(I < O);
                    } else {
                        axis = double(image.cy) / image.cx > double(h) / w ? 1 : 2;
                        if (oldW < oldH)
                            toFill = axis == 1 ? !(I < O) : !(O < I);
                        else
                            toFill = axis == 1 ? false : !(O < I);
                    }
                    if (toFill)
                        zoomMode = 5;
                }
            }
            const double s = getDisplayScale(0);
            fitMode = 0;
            zoomMode = 0;
            const double hr = h * s / oldH, wr = w * s / oldW;
            zoomFactor = std::min(hr, wr);
            if (rescalePolicy != 3 && axis == 1)
                zoomFactor = hr;
            else if (rescalePolicy != 3 && axis == 2)
                zoomFactor = wr;
        }
    } else {
        resolveFitMode();
        const double s = getDisplayScale(0);
        POINT centre{(focus->left + focus->right) / 2, (focus->top + focus->bottom) / 2};
        centre = DrawUtil::rotatePointDegrees(centre, POINT{oldW / 2, oldH / 2}, 360 - rotation);
        double ox = 0, oy = 0;
        getDisplayOrigin(ox, oy, -1);
        const SIZE image = getImageSize(false);
        if (s > 0) {
            panScale = s;
            panX = -(util::roundToInt(centre.x - ox) - image.cx * s / 2);
            panY = -(util::roundToInt(centre.y - oy) - image.cy * s / 2);
            double fw = focus->width() / s, fh = focus->height() / s;
            if (rescalePolicy != 3)
                focusWidth = focusHeight = std::max(fw, fh);
            fitMode = 0;
            zoomMode = 0;
            zoomFactor = std::min(h / fh, w / fw);
        }
    }
    if (atLeastFit && !reset) {
        const double fit = getFitRatioFor(w, h);
        if (zoomMode == 0 && zoomFactor < fit)
            zoomFactor = fit;
    }
    propagateDisplayState(true);
    setWindowSize(w, h);
}

// Pan ---------------------------------------------------------------------------------

void ImageInfo::getPanOffset(double scale, double& dx, double& dy) const
{
    if (panScale == 0 || (fitMode >= 1 && fitMode <= 5)) {
        dx = dy = 0;
        return;
    }
    if (!pixelImage) {
        dx = panX, dy = panY;
        return;
    }
    if (scale == 0)
        scale = getDisplayScale(0);
    dx = scale * panX / panScale;
    dy = scale * panY / panScale;
}

POINT ImageInfo::getPanOffsetPoint(double scale) const
{
    double dx = 0, dy = 0;
    getPanOffset(scale, dx, dy);
    return POINT{util::roundToInt(dx), util::roundToInt(dy)};
}

bool ImageInfo::setPanOffset(double x, double y, double scale, bool rotate)
{
    resolveFitMode();
    if (rotate && panRotationMode != 1)
        turnVector(x, y, -rotation);
    panX = x;
    panY = y;
    panScale = scale != 0 ? scale : getDisplayScale(0);
    propagateDisplayState(false);
    return true;
}

bool ImageInfo::movePan(int dx, int dy, bool rotate)
{
    if (dx == 0 && dy == 0)
        return false;
    resolveFitMode();
    double x = dx, y = dy;
    if (rotate && panRotationMode != 1)
        turnVector(x, y, -rotation);
    const double s = getDisplayScale(0);
    double cx = 0, cy = 0;
    getPanOffset(s, cx, cy);
    panX = x + cx;
    panY = y + cy;
    panScale = s;
    propagateDisplayState(false);
    return true;
}

bool ImageInfo::centreOn(POINT p, bool rotate)
{
    resolveFitMode();
    const double s = getDisplayScale(0);
    const SIZE size = getImageSize(false);
    panScale = s;
    panX = size.cx * s / 2 - p.x;
    panY = size.cy * s / 2 - p.y;
    if (rotate && panRotationMode != 1)
        turnVector(panX, panY, rotation);
    propagateDisplayState(false);
    return true;
}

void ImageInfo::setViewOrigin(int imageW, int imageH, int paneW, int paneH, double scale, double x, double y)
{
    const double nx = x - (paneW - std::max(1.0, imageW * scale)) / 2;
    const double ny = y - (paneH - std::max(1.0, imageH * scale)) / 2;
    if (fitMode != 0) {
        fitMode = 0;
        propagateDisplayState(true);
    }
    paneWidth = paneW;
    paneHeight = paneH;
    setZoom(0, scale, true);
    resolveFitMode();
    panX = nx;
    panY = ny;
    panScale = getDisplayScale(0);
    propagateDisplayState(false);
}

void ImageInfo::panToTiledFrame(int laterality)
{
    if (tilingMode != kHorizontalStrip && tilingMode != kVerticalStrip)
        return;
    const bool across = tilingMode == kHorizontalStrip;
    const auto extent = [&](const ImageInfo* r) { return across ? r->getWidth() : r->getHeight(); };
    double before = 0;
    const ImageInfo* found = nullptr;
    if (getMammoLaterality() == laterality) {
        found = this;
    } else {
        before = extent(this);
        for (const ImageInfo* tile : tiledFrames) {
            if (tile->getMammoLaterality() == laterality) {
                found = tile;
                break;
            }
            before += extent(tile);
        }
    }
    if (!found)
        return;
    const SIZE total = getImageSize(false);
    const double c = before + extent(found) / 2.0;
    panX = across ? c - total.cx / 2.0 : 0;
    panY = across ? 0 : c - total.cy / 2.0;
    panScale = 1.0;
    propagateDisplayState(false);
}

ImageInfo::PanState ImageInfo::getPanState(double a, double b) const
{
    PanState state;
    state.panX = panX;
    state.panY = panY;
    state.panScale = panScale;
    state.spacingX = getPixelSpacingX(true);
    state.a = a;
    state.b = b;
    return state;
}

bool ImageInfo::PanState::isZero() const
{
    for (double v : {panX, panY, panScale, spacingX, a, b})
        if (!util::isZero(v, kPixelEpsilon))
            return false;
    return true;
}

void ImageInfo::setPanState(const PanState& state)
{
    panX = state.panX;
    panY = state.panY;
    panScale = state.panScale;
    propagateDisplayState(false);
}

// Display origin, visible part and centre ---------------------------------------------------

void ImageInfo::getDisplayOrigin(double& x, double& y, int frameIndex) const
{
    const double s = getDisplayScale(0);
    const SIZE size = getImageSize(false);
    double e = 0, f = 0;
    if (fitMode == 0 && panScale > 0) {
        e = s * panX / panScale;
        f = s * panY / panScale;
    }
    x = (paneWidth - std::max(1.0, size.cx * s)) / 2 + e;
    y = (paneHeight - std::max(1.0, size.cy * s)) / 2 + f;
    if (frameIndex < -1 || (tilingMode != kHorizontalStrip && tilingMode != kVerticalStrip))
        return;
    if (frameIndex >= int(tiledFrames.size()))
        return;
    const ImageInfo* tile = frameIndex == -1 ? this : tiledFrames[std::size_t(frameIndex)];
    const bool across = tilingMode == kHorizontalStrip;
    const auto extent = [&](const ImageInfo* r) { return double(across ? r->getWidth() : r->getHeight()); };
    double n = 0;
    double along = 0;
    if (!flipped) {
        along -= s * tile->tileAlongOffset;
        if (frameIndex >= 0) {
            n = extent(this);
            for (int i = 0; i < frameIndex; ++i)
                n += extent(tiledFrames[std::size_t(i)]);
        }
    } else {
        along += s * tile->tileAlongOffset;
        for (int i = frameIndex + 1; i < int(tiledFrames.size()); ++i)
            n += extent(tiledFrames[std::size_t(i)]);
    }
    along += s * n;
    if (across) {
        y += s * tile->tileCrossOffset;
        x += along;
    } else {
        x += s * tile->tileCrossOffset;
        y += along;
    }
}

bool ImageInfo::getVisibleRect(double& left, double& top, double& right, double& bottom, POINT& offset,
                               int frameIndex) const
{
    const ImageInfo* tile = this;
    if (frameIndex >= 0) {
        if (frameIndex >= int(tiledFrames.size()))
            return false;
        tile = tiledFrames[std::size_t(frameIndex)];
    }
    const SIZE size = tile->getImageSize(true);
    const double s = getDisplayScale(0);
    double x = 0, y = 0;
    getDisplayOrigin(x, y, frameIndex);
    left = std::max(x, 0.0);
    right = std::min(x + size.cx * s, double(paneWidth));
    top = std::max(y, 0.0);
    bottom = std::min(y + size.cy * s, double(paneHeight));
    if (frameIndex == -1 && s * tileAlongOffset < 0 && !flipped && rotation == 0)
        right += s * tileAlongOffset;
    if (util::compare(left, right, kPixelEpsilon) >= 0 || util::compare(top, bottom, kPixelEpsilon) >= 0)
        return false;
    offset = POINT{util::roundToInt(left - x), util::roundToInt(top - y)};
    return true;
}

bool ImageInfo::getVisibleRect(RECT& area, POINT& offset, int frameIndex) const
{
    double l = 0, t = 0, r = 0, b = 0;
    if (!getVisibleRect(l, t, r, b, offset, frameIndex))
        return false;
    area = RECT{util::roundToInt(l), util::roundToInt(t), util::roundToInt(r), util::roundToInt(b)};
    return true;
}

void ImageInfo::getCenterD(double& x, double& y, int mode) const
{
    double l = 0, t = 0, r = 0, b = 0;
    POINT offset;
    if (!getVisibleRect(l, t, r, b, offset, -1)) {
        x = y = 0;
        return;
    }
    if (mode == -1)
        mode = centreMode;
    if (mode == -1)
        mode = (l <= 0 && t <= 0 && r >= paneWidth && b >= paneHeight) ? 0 : 1;
    if (mode == 2) {
        x = (l + r) / 2;
        y = (t + b) / 2;
    } else if (mode == 1) {
        const double s = getDisplayScale(0);
        x = getWidth() * s / 2 + l - offset.x;
        y = getHeight() * s / 2 + t - offset.y;
    } else {
        x = paneWidth / 2.0;
        y = paneHeight / 2.0;
    }
}

POINT ImageInfo::getCenter(int mode) const
{
    double x = 0, y = 0;
    getCenterD(x, y, mode);
    return POINT{util::roundToInt(x), util::roundToInt(y)};
}

// Combined slab --------------------------------------------------------------------------

void ImageInfo::setSlabOperation(SlabOperation operation)
{
    slabOperation() = std::move(operation);
}

int ImageInfo::composeSlab(int mode)
{
    if (tilingMode != kCombinedSlab || framesPrepared || !pixelImage || !slabOperation())
        return 0;
    const SlabOperation& add = slabOperation();
    int result = 0;
    const int count = int(tiledFrames.size());
    double along = 0;  // i x d, summed up tile by tile
    int k = 1;
    int running = 0;
    for (ImageInfo* tile : tiledFrames) {
        // A parent before its tiles: the same order as every other locker.
        ImageInfoLocker locker(tile);
        locker.lock(true);
        if (mode == 1) {
            if (tile->pixelImage)
                result = add(*pixelImage, *tile->pixelImage, count, slabKind, util::roundToInt(along)) ? 1 : 0;
            along += slabOffset;
        } else {
            running += util::roundToInt(k * slabOffset);
            if (tile->pixelImage) {
                result = add(*pixelImage, *tile->pixelImage, k, slabKind, running) ? 1 : 0;
                if (result)
                    ++k;
            }
        }
    }
    framesPrepared = true;
    return result;
}

// Mammography orientation ---------------------------------------------------------------

void ImageInfo::applyMammoOrientation()
{
    ImageParam* r = primaryParam.get();
    const MammoParam* mammo = mammoParam.get();
    if (!pixelImage || !mammo || !r || mammoOrientationApplied)
        return;
    const int v = getMammoViewPosition();
    const int l = mammo->getLaterality();
    const bool requestH = mammo->isFlippedHorizontally(), requestV = mammo->isFlippedVertically();
    const auto swap = [](std::int32_t& code, int a, int b) {
        if (code == a)
            code = b;
        else if (code == b)
            code = a;
    };
    // Code from -> to, raising a flip flag.
    const auto turn = [](std::int32_t& code, int from, int to, bool& flag) {
        if (code == from) {
            code = to;
            flag = true;
        }
    };
    // The pair of column codes of the view's group and whether a request
    // toggles (or sets) the flip.
    int columnLeftFrom = 0, columnLeftTo = 0, columnRightFrom = 0, columnRightTo = 0;
    int columnSwapA = 0, columnSwapB = 0;
    bool toggles = true, table = true;
    switch (v) {
    case 2:
    case 8:
    case 9:
    case 10:
        columnLeftFrom = 4, columnLeftTo = 3, columnRightFrom = 3, columnRightTo = 4;
        columnSwapA = 4, columnSwapB = 3;
        break;
    case 5:
        columnLeftFrom = 3, columnLeftTo = 4, columnRightFrom = 4, columnRightTo = 3;
        columnSwapA = 4, columnSwapB = 3;
        toggles = false;
        break;
    case 11:
        columnSwapA = 4, columnSwapB = 3;
        table = false;
        break;
    case 0:
    case 1:
    case 3:
    case 4:
    case 6:
    case 7:
        columnLeftFrom = 5, columnLeftTo = 6, columnRightFrom = 5, columnRightTo = 6;
        columnSwapA = 5, columnSwapB = 6;
        break;
    default:
        mammoOrientationApplied = true;  // higher views change nothing
        return;
    }
    if (table && l == 1) {
        turn(r->rowDirection, 2, 1, r->flippedHorizontally);
        turn(r->columnDirection, columnLeftFrom, columnLeftTo, r->flippedVertically);
    } else if (table && l == 0) {
        turn(r->rowDirection, 1, 2, r->flippedHorizontally);
        turn(r->columnDirection, columnRightFrom, columnRightTo, r->flippedVertically);
    }
    if (requestH) {
        if (table)
            r->flippedHorizontally = toggles ? !r->flippedHorizontally : true;
        swap(r->rowDirection, 2, 1);
    }
    if (requestV) {
        if (table)
            r->flippedVertically = toggles ? !r->flippedVertically : true;
        swap(r->columnDirection, columnSwapA, columnSwapB);
    }
    if (r->flippedHorizontally || r->flippedVertically) {
        pixelImage->flip(r->flippedHorizontally, r->flippedVertically);
        r->updateOrientationEdges();
    }
    // Once per record, also when nothing was mirrored: a view whose request
    // only swaps codes would swap them back on the next call.
    mammoOrientationApplied = true;
}
