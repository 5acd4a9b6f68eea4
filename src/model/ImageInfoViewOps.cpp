// Further view operations of an image record beside the display transform:
// scaling points and rectangles between display scales, mirroring and
// rotating them into the window and back, the visible image rectangle, the
// tile under a point, pane fit scales, sizes in millimetres, the screen side
// of an orientation label, taking over a stored or another record's view,
// and the flip toggles.

#include "model/ImageInfo.h"

#include "image/Tolerance.h"
#include "model/ImageInfoModels.h"
#include "model/ImageParam.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace {

RECT clippedTo(RECT r, const SIZE& size)
{
    r.left = std::clamp(r.left, 0, size.cx);
    r.right = std::clamp(r.right, 0, size.cx);
    r.top = std::clamp(r.top, 0, size.cy);
    r.bottom = std::clamp(r.bottom, 0, size.cy);
    return r;
}

} // namespace

void ImageInfo::rescalePointFrom(double scale, POINT& p) const
{
    if (scale == 0)
        return;
    const double k = getDisplayScale(0) / scale;
    p = POINT{util::roundToInt(p.x * k), util::roundToInt(p.y * k)};
    if (flipped)
        p.x = -p.x;
}

void ImageInfo::unscalePoint(POINT& p) const
{
    const double s = getDisplayScale(0);
    if (s != 0)
        p = POINT{util::roundToInt(p.x / s), util::roundToInt(p.y / s)};
}

void ImageInfo::unscaleRect(RECT& r) const
{
    const double s = getDisplayScale(0);
    if (s != 0)
        r = RECT{util::roundToInt(r.left / s), util::roundToInt(r.top / s), util::roundToInt(r.right / s),
                 util::roundToInt(r.bottom / s)};
}

void ImageInfo::dividePoint(double divisor, POINT& p)
{
    if (divisor != 0)
        p = POINT{util::roundToInt(p.x / divisor), util::roundToInt(p.y / divisor)};
}

void ImageInfo::divideRect(double divisor, RECT& r)
{
    if (divisor != 0)
        r = RECT{util::roundToInt(r.left / divisor), util::roundToInt(r.top / divisor),
                 util::roundToInt(r.right / divisor), util::roundToInt(r.bottom / divisor)};
}

bool ImageInfo::mirrorAndRotateToWindow(POINT& p, POINT& out, int& angle, bool fromDisplay, POINT painterOrigin) const
{
    const double s = getDisplayScale(0);
    double x = p.x, y = p.y;
    mirrorAndRescale(s, x, y);
    p = POINT{util::roundToInt(x), util::roundToInt(y)};
    rotateToWindow(p, out, angle, fromDisplay, painterOrigin);
    return true;
}

bool ImageInfo::mirrorAndRotateRectToWindow(RECT& r, RECT& out, int& angle, bool fromDisplay,
                                            POINT painterOrigin) const
{
    mirrorRect(getDisplayScale(0), r);
    if (flipped)
        angle = -angle;
    POINT centre;
    rotateRectToWindow(r, centre, angle, fromDisplay, painterOrigin);
    out = r;
    return true;
}

bool ImageInfo::unrotateWindowPoint(POINT& p) const
{
    double cx = 0, cy = 0;
    getCenterD(cx, cy, -1);
    double x = p.x, y = p.y;
    rotateAbout(x, y, cx, cy, -rotation);
    windowToScaled(x, y, true);
    p = POINT{util::roundToInt(x), util::roundToInt(y)};
    return true;
}

RECT ImageInfo::getVisibleImageRect(RECT& out) const
{
    RECT r{0, 0, paneWidth, paneHeight};
    windowRectToImage(r, true);
    out = clippedTo(r, getImageSize(false));
    return out;
}

RECT ImageInfo::getVisibleImageSquare(RECT& out, POINT centre, int side) const
{
    RECT r{0, 0, paneWidth, paneHeight};
    if (side > 0 && side < paneWidth)
        r.left = centre.x - side / 2, r.right = r.left + side;
    if (side > 0 && side < paneHeight)
        r.top = centre.y - side / 2, r.bottom = r.top + side;
    windowRectToImage(r, true);
    out = clippedTo(r, getImageSize(false));
    return out;
}

int ImageInfo::getTileIndexAt(POINT p) const
{
    if (tilingMode != kHorizontalStrip && tilingMode != kVerticalStrip)
        return -1;
    const bool across = tilingMode == kHorizontalStrip;
    const auto contains = [&](int along, int cross, int w, int h) {
        const int x = across ? along : cross, y = across ? cross : along;
        return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
    };
    int along = util::roundToInt(tileAlongOffset);
    if (contains(along, util::roundToInt(tileCrossOffset), getWidth(), getHeight()))
        return -1;
    along += across ? getWidth() : getHeight();
    for (int i = 0; i < int(tiledFrames.size()); ++i) {
        const ImageInfo* tile = tiledFrames[std::size_t(i)];
        along += util::roundToInt(tile->tileAlongOffset);
        if (contains(along, util::roundToInt(tile->tileCrossOffset), tile->getWidth(), tile->getHeight()))
            return i;
        along += across ? tile->getWidth() : tile->getHeight();
    }
    return -2;
}

double ImageInfo::getPaneFitScale(int kind, SIZE* out) const
{
    SIZE content;
    if (!voxelData || !voxelData->getContentSize(content.cx, content.cy, rotation))
        content = getImageSize(false);
    double ratio = 1.0;
    if (content.cx != 0 && content.cy != 0) {
        const double wr = double(paneWidth) / content.cx, hr = double(paneHeight) / content.cy;
        ratio = kind == 1 ? wr : kind == 2 ? hr : kind == 3 ? std::max(wr, hr) : std::min(wr, hr);
    }
    if (out)
        *out = SIZE{util::roundToInt(content.cx * ratio), util::roundToInt(content.cy * ratio)};
    return ratio;
}

double ImageInfo::getWidthMm() const
{
    if (!pixelImage || !getImageParam())
        return 0;
    return getWidth() * getPixelSpacingX(true);
}

double ImageInfo::getHeightMm() const
{
    if (!pixelImage || !getImageParam())
        return 0;
    return getHeight() * getPixelSpacingY(true);
}

double ImageInfo::getScaleRatio(double x) const
{
    const double d = getMaxPixelSpacing() * x;
    return d != 0 ? getDisplayScale(0) / d : 0;
}

int ImageInfo::getEdgeCode(int side, bool sidesOnly) const
{
    const ImageParam* p = getImageParam();
    if (!p || !p->hasEdges)
        return 0;
    int a = rotation;
    if (flipped) {
        a = util::normalizeDegrees(-rotation);
        if (side == 2 || side == 3)
            side = 5 - side;
    }
    static const int turned[3][4] = {
        {2, 3, 1, 0},  // 45 to 134: 0 -> 2, 1 -> 3, 2 -> 1, 3 -> 0
        {1, 0, 3, 2},  // 135 to 224
        {3, 2, 0, 1},  // 225 to 314
    };
    if (side >= 0 && side <= 3) {
        if (a >= 45 && a <= 134)
            side = turned[0][side];
        else if (a >= 135 && a <= 224)
            side = turned[1][side];
        else if (a >= 225 && a <= 314)
            side = turned[2][side];
    }
    if (sidesOnly && (side == 0 || side == 1))
        return 0;
    switch (side) {
    case 0:
        return p->topEdge;
    case 1:
        return p->bottomEdge;
    case 2:
        return p->leftEdge;
    case 3:
        return p->rightEdge;
    default:
        return 0;
    }
}

int ImageInfo::getRowDirectionCode() const
{
    const ImageParam* p = getImageParam();
    return p ? p->rowDirection : 0;
}

int ImageInfo::getColumnDirectionCode() const
{
    const ImageParam* p = getImageParam();
    return p ? p->columnDirection : 0;
}

void ImageInfo::projectCentreOf(const ImageInfo& other, double& x, double& y) const
{
    const double sx = getPixelSpacingX(false), sy = getPixelSpacingY(false);
    const double hx = getWidth() * 0.5 * sx, hy = getHeight() * 0.5 * sy;
    const dPoint row = other.getRowDirection(), column = other.getColumnDirection();
    const dPoint position = other.getImagePosition(false);
    const double ax = other.getWidth() * other.getPixelSpacingX(false) * 0.5;
    const double ay = other.getHeight() * other.getPixelSpacingY(false) * 0.5;
    const dPoint centre(position.x + row.x * ax + column.x * ay, position.y + row.y * ax + column.y * ay,
                        position.z + row.z * ax + column.z * ay);
    const dPoint origin = hasImagePosition() ? getImagePosition(false) : dPoint(0, 0, 0);
    const dPoint d = centre.minus(origin);
    const double u = d.dot(getRowDirection()), v = d.dot(getColumnDirection());
    x = sx != 0 ? (hx - u) / sx : 0;
    y = sy != 0 ? (hy - v) / sy : 0;
}

void ImageInfo::setViewState(const ViewState& state)
{
    resolveFitMode();
    const bool hasStoredSize = resliceKind != -1 && storedWidth > 0 && storedHeight > 0;
    panX = state.panX;
    panY = state.panY;
    panScale = state.scale;
    if (pixelImage || hasStoredSize) {
        const double own = getPixelSpacingX(true);
        if (own != 0 && state.referenceSpacing != 0)
            panScale = state.scale * (own / state.referenceSpacing);
    }
    if (state.shiftX != 0 || state.shiftY != 0) {
        double dx = 0, dy = 0;
        getPanOffset(1.0, dx, dy);
        panX = dx + state.shiftX;
        panY = dy + state.shiftY;
        panScale = 1.0;
    }
    propagateDisplayState(false);
}

void ImageInfo::matchPanZoom(const ImageInfo& other, double dx, double dy)
{
    ViewState state;
    state.panX = other.panX;
    state.panY = other.panY;
    state.scale = other.panScale;
    state.referenceSpacing = other.getPixelSpacingX(true);
    state.shiftX = dx;
    state.shiftY = dy;
    setViewState(state);
}

bool ImageInfo::toggleFlip()
{
    return setRotation(rotation, !flipped);
}

bool ImageInfo::flipVertically()
{
    return setRotation((rotation + 180) % 360, !flipped);
}
