// Window and image coordinates of an image record: the display origin
// subtracted, the mirror, rescaling between display scales, rotation about
// the display centre; the rotation setters, the tiles of a strip, the
// windowing area, the view-area indicator and the placement of a fused
// image.

#include "model/ImageInfo.h"

#include "image/Tolerance.h"
#include "image/VMkImage.h"
#include "model/FusionParameter.h"
#include "model/StudyInfo.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace {

using util::roundToInt;

bool coordsSameStudy(const StudyInfo* a, const StudyInfo* b)
{
    const std::string empty;
    return (a ? a->getValue(12, 0) : empty) == (b ? b->getValue(12, 0) : empty);
}

} // namespace

// The mirrored width at a scale: the record's width, in a horizontal strip
// with every tile's.
static double mirroredWidthAt(const ImageInfo& record, double scale)
{
    double width = record.getWidth();
    if (record.getTilingMode() == ImageInfo::kHorizontalStrip)
        for (const ImageInfo* tile : record.getTiledFrames())
            width += tile->getWidth();
    return width * scale;
}

// Conversions ----------------------------------------------------------------------------

void ImageInfo::windowToScaled(double& x, double& y, bool fromWindow) const
{
    if (!pixelImage)
        return;
    if (fromWindow) {
        double ox = 0, oy = 0;
        getDisplayOrigin(ox, oy, -1);
        x -= ox;
        y -= oy;
    }
    if (flipped)
        x = mirroredWidthAt(*this, getDisplayScale(0)) - x;
}

void ImageInfo::windowToScaledPoint(POINT& p, bool fromWindow) const
{
    double x = p.x, y = p.y;
    windowToScaled(x, y, fromWindow);
    p = POINT{roundToInt(x), roundToInt(y)};
}

void ImageInfo::windowRectToScaled(RECT& r, bool fromWindow) const
{
    if (!pixelImage)
        return;
    if (fromWindow) {
        double ox = 0, oy = 0;
        getDisplayOrigin(ox, oy, -1);
        const int dx = roundToInt(ox), dy = roundToInt(oy);
        r.left -= dx, r.right -= dx, r.top -= dy, r.bottom -= dy;
    }
    if (flipped) {
        const int width = r.width();
        r.left = roundToInt(mirroredWidthAt(*this, getDisplayScale(0)) - r.right);
        r.right = r.left + width;
    }
}

void ImageInfo::windowToImageD(double& x, double& y, bool fromWindow) const
{
    windowToScaled(x, y, fromWindow);
    const double s = getDisplayScale(0);
    if (s != 0 && pixelImage)
        x /= s, y /= s;
}

void ImageInfo::windowToImage(POINT& p, bool fromWindow) const
{
    double x = p.x, y = p.y;
    windowToImageD(x, y, fromWindow);
    p = POINT{roundToInt(x), roundToInt(y)};
}

void ImageInfo::windowRectToImage(RECT& r, bool fromWindow) const
{
    windowRectToScaled(r, fromWindow);
    const double s = getDisplayScale(0);
    if (s == 0 || !pixelImage)
        return;
    r = RECT{roundToInt(r.left / s), roundToInt(r.top / s), roundToInt(r.right / s), roundToInt(r.bottom / s)};
}

void ImageInfo::subtractDisplayOrigin(POINT& p) const
{
    double ox = 0, oy = 0;
    getDisplayOrigin(ox, oy, -1);
    p.x -= roundToInt(ox);
    p.y -= roundToInt(oy);
}

void ImageInfo::mirrorPoint(POINT& p) const
{
    if (flipped)
        p.x = roundToInt(mirroredWidthAt(*this, getDisplayScale(0)) - p.x);
}

void ImageInfo::mirrorRectX(RECT& r) const
{
    if (!flipped)
        return;
    const int width = r.width();
    r.left = roundToInt(mirroredWidthAt(*this, getDisplayScale(0))) - r.right;
    r.right = r.left + width;
}

void ImageInfo::mirrorAndRescale(double fromScale, double& x, double& y) const
{
    if (flipped)
        x = mirroredWidthAt(*this, fromScale) - x;
    const double s = getDisplayScale(0);
    if (fromScale != 0 && std::fabs(s - fromScale) > 0.01) {
        x *= s / fromScale;
        y *= s / fromScale;
    }
}

void ImageInfo::mirrorAndRescalePoint(double fromScale, POINT& p) const
{
    double x = p.x, y = p.y;
    mirrorAndRescale(fromScale, x, y);
    p = POINT{roundToInt(x), roundToInt(y)};
}

void ImageInfo::mirrorRect(double fromScale, RECT& r) const
{
    double left = r.left, top = r.top, width = r.width(), height = r.height();
    if (flipped)
        left = roundToInt(mirroredWidthAt(*this, fromScale)) - r.right;
    const double s = getDisplayScale(0);
    if (fromScale != 0 && std::fabs(s - fromScale) > 0.01) {
        const double k = s / fromScale;
        left *= k, top *= k, width *= k, height *= k;
    }
    r.left = roundToInt(left);
    r.top = roundToInt(top);
    r.right = r.left + roundToInt(width);
    r.bottom = r.top + roundToInt(height);
}

// Rotation ---------------------------------------------------------------------------------

bool ImageInfo::setRotation(int degrees, bool mirror)
{
    const int angle = util::normalizeDegrees(degrees);
    if (mirror != flipped)
        panX = -panX;
    else if (angle == rotation)
        return false;
    rotation = angle;
    flipped = mirror;
    propagateDisplayState(true);
    return true;
}

bool ImageInfo::rotateBy(int degrees)
{
    return setRotation(flipped ? rotation - degrees : rotation + degrees, flipped);
}

void ImageInfo::rotateAbout(double& x, double& y, double cx, double cy, double degrees)
{
    const double t = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    const double dx = x - cx, dy = y - cy;
    x = cx + dx * c - dy * s;
    y = cy + dy * c + dx * s;
}

void ImageInfo::rotateByImageAngle(double& x, double& y, double cx, double cy, bool inverse) const
{
    rotateAbout(x, y, cx, cy, inverse ? -rotation : rotation);
}

void ImageInfo::rotatePoint(POINT& p, POINT centre, bool inverse) const
{
    double x = p.x, y = p.y;
    rotateByImageAngle(x, y, centre.x, centre.y, inverse);
    p = POINT{roundToInt(x), roundToInt(y)};
}

void ImageInfo::rotateToWindow(POINT& p, POINT& out, int& extra, bool fromOrigin, POINT painterOrigin) const
{
    double cx = 0, cy = 0;
    getCenterD(cx, cy, -1);
    POINT shift = painterOrigin;
    if (fromOrigin) {
        double ox = 0, oy = 0;
        getDisplayOrigin(ox, oy, -1);
        shift = POINT{roundToInt(ox), roundToInt(oy)};
    }
    double x = p.x, y = p.y;
    rotateAbout(x, y, cx - shift.x, cy - shift.y, rotation);
    p = out = POINT{roundToInt(x), roundToInt(y)};
    extra = 0;
}

void ImageInfo::rotateRectToWindow(RECT& r, POINT& out, int& angle, bool fromOrigin, POINT painterOrigin) const
{
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT moved = centre;
    int extra = 0;
    rotateToWindow(moved, out, extra, fromOrigin, painterOrigin);
    const int dx = out.x - centre.x, dy = out.y - centre.y;
    r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
    angle += rotation <= 180 ? rotation : rotation - 360;
}

RECT ImageInfo::getRotatedBounds() const
{
    RECT bounds = getTiledBounds();
    double ox = 0, oy = 0;
    getDisplayOrigin(ox, oy, -1);
    const int dx = int(ox), dy = int(oy);
    bounds.left += dx, bounds.right += dx, bounds.top += dy, bounds.bottom += dy;
    const POINT centre = getCenter(-1);
    const auto up = [](double v) {
        if (!std::isfinite(v))
            return 0;
        const double t = std::trunc(v);
        return int(t) + (v != t && t >= 0 ? 1 : 0);
    };
    const RECT corners = bounds;
    const POINT points[4] = {{corners.left, corners.top}, {corners.right, corners.top},
                             {corners.right, corners.bottom}, {corners.left, corners.bottom}};
    for (const POINT& p : points) {
        double x = p.x, y = p.y;
        rotateAbout(x, y, centre.x, centre.y, rotation);
        const int ix = up(x), iy = up(y);
        bounds.left = std::min(bounds.left, ix);
        bounds.right = std::max(bounds.right, ix);
        bounds.top = std::min(bounds.top, iy);
        bounds.bottom = std::max(bounds.bottom, iy);
    }
    return bounds;
}

// Tiles --------------------------------------------------------------------------------------

bool ImageInfo::setTileCrossOffset(double value)
{
    const bool changed = tileCrossOffset != value;
    tileCrossOffset = value;
    return changed;
}

bool ImageInfo::setTileAlongOffset(double value)
{
    const bool changed = tileAlongOffset != value;
    tileAlongOffset = value;
    return changed;
}

ImageInfo* ImageInfo::removeTiledFrame(int index)
{
    if (sourceTiles || index < 0 || index >= int(tiledFrames.size()))
        return nullptr;
    ImageInfo* tile = tiledFrames[std::size_t(index)];
    tiledFrames.erase(tiledFrames.begin() + index);
    tile->tileParent = nullptr;
    return tile;
}

void ImageInfo::toFramePoint(int frameIndex, POINT& p) const
{
    if (tilingMode != kHorizontalStrip && tilingMode != kVerticalStrip)
        return;
    if (frameIndex >= int(tiledFrames.size()))
        return;
    const bool across = tilingMode == kHorizontalStrip;
    const ImageInfo* tile = frameIndex < 0 ? this : tiledFrames[std::size_t(frameIndex)];
    int before = 0;
    if (frameIndex >= 0) {
        before = across ? getWidth() : getHeight();
        for (int i = 0; i < frameIndex; ++i)
            before += across ? tiledFrames[std::size_t(i)]->getWidth() : tiledFrames[std::size_t(i)]->getHeight();
    }
    const int cross = roundToInt(tile->tileCrossOffset), along = roundToInt(tile->tileAlongOffset);
    if (across) {
        p.x -= before + along;
        p.y -= cross;
    } else {
        p.y -= before + along;
        p.x -= cross;
    }
}

int ImageInfo::frameIndexAt(POINT p) const
{
    const bool strip = tilingMode == kHorizontalStrip || tilingMode == kVerticalStrip;
    const int frames = strip ? int(tiledFrames.size()) : 0;
    for (int i = -1; i < frames; ++i) {
        const ImageInfo* tile = i < 0 ? this : tiledFrames[std::size_t(i)];
        POINT q = p;
        toFramePoint(i, q);
        if (q.x >= 0 && q.y >= 0 && q.x < tile->getWidth() && q.y < tile->getHeight())
            return i;
    }
    return -2;
}

void ImageInfo::setWindowingArea(bool on, const RECT& area)
{
    // The paired chain may lead back to a record already handed the area.
    std::vector<const ImageInfo*> seen;
    for (ImageInfo* record = this; record; record = record->pairedImage) {
        if (std::find(seen.begin(), seen.end(), record) != seen.end())
            break;
        seen.push_back(record);
        if (record->pixelImage)
            record->pixelImage->setWindowingArea(on, area);
        const bool across = record->tilingMode == kHorizontalStrip;
        if (!across && record->tilingMode != kVerticalStrip)
            continue;
        double c = (across ? record->getWidth() : record->getHeight()) + record->tileAlongOffset;
        for (ImageInfo* tile : record->tiledFrames) {
            RECT moved = area;
            const int along = roundToInt(c), cross = roundToInt(tile->tileCrossOffset);
            if (across) {
                moved.left -= along, moved.right -= along, moved.top -= cross, moved.bottom -= cross;
            } else {
                moved.top -= along, moved.bottom -= along, moved.left -= cross, moved.right -= cross;
            }
            if (tile != this)
                tile->setWindowingArea(on, moved);
            c += (across ? tile->getWidth() : tile->getHeight()) + tile->tileAlongOffset;
        }
    }
}

bool ImageInfo::isWindowingAreaOn() const
{
    return pixelImage && pixelImage->isWindowingAreaOn();
}

// View-area indicator ------------------------------------------------------------------------

bool ImageInfo::getViewAreaOf(const ImageInfo* other, RECT& area, int& angle) const
{
    if (!other || !coordsSameStudy(study_, other->study_) || getAttr(0) != other->getAttr(0) ||
        isPatientOrientationDifferent(*other, true, false) || !pixelImage || !other->pixelImage)
        return false;
    if (!(getDisplayScale(0) < other->getDisplayScale(0)))
        return false;
    area = RECT{0, 0, other->paneWidth, other->paneHeight};
    other->windowRectToImage(area, true);
    mirrorRect(1.0, area);
    double ox = 0, oy = 0;
    getDisplayOrigin(ox, oy, -1);
    const int dx = roundToInt(ox), dy = roundToInt(oy);
    area.left += dx, area.right += dx, area.top += dy, area.bottom += dy;
    POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    const POINT before = centre;
    rotatePoint(centre, getCenter(-1), false);
    const int mx = centre.x - before.x, my = centre.y - before.y;
    area.left += mx, area.right += mx, area.top += my, area.bottom += my;
    const int otherAngle = other->flipped ? -other->rotation : other->rotation;
    angle = flipped ? rotation + otherAngle + 180 : rotation - otherAngle;
    return true;
}

// Fused display ------------------------------------------------------------------------------

int FusionParameter::alignTo(const ImageInfo* base, const ImageInfo* fused, int x, int y)
{
    if (!base || !fused)
        return offsetY;
    const double s = base->getDisplayScale(0);
    const double baseSpacing = base->getPixelSpacingX(true), fusedSpacing = fused->getPixelSpacingX(true);
    const double g = baseSpacing != 0 && fusedSpacing != 0 ? s * fusedSpacing / baseSpacing : s;
    double fx = 0, fy = 0, bx = 0, by = 0;
    fused->getPanOffset(g, fx, fy);
    base->getPanOffset(s, bx, by);
    scale = s;
    offsetX = x + roundToInt(fx - bx);
    offsetY = y + roundToInt(fy - by);
    return offsetY;
}
