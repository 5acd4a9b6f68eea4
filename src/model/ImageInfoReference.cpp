// The reference (scout) line of another image on this one: where the other
// image's plane cuts this image's plane, extended to this image's borders,
// mapped into the pane through the display transform and clipped to it.

#include "model/ImageInfo.h"

#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace {

// Liang-Barsky: the part of the segment inside [left, right] x [top,
// bottom]; false when none of it is.
bool clipSegment(double& x0, double& y0, double& x1, double& y1, const RECT& pane)
{
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - pane.left, pane.right - x0, y0 - pane.top, pane.bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
    x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
    x0 = nx0, y0 = ny0;
    return true;
}

} // namespace

bool ImageInfo::getReferenceLine(const RECT& pane, const ImageInfo* other, POINT& start, POINT& end) const
{
    if (!pixelImage || !other)
        return false;
    const std::string empty;
    const StudyInfo* otherStudy = other->getStudy();
    if ((study_ ? study_->getValue(12, 0) : empty) != (otherStudy ? otherStudy->getValue(12, 0) : empty))
        return false;
    const ImageParam* own = getImageParam();
    const ImageParam* theirs = other->getImageParam();
    if (!own || !theirs || !own->hasImagePosition || !own->hasImageOrientation || !theirs->hasImagePosition ||
        !theirs->hasImageOrientation)
        return false;
    // Either spacing of this image divides below: a zero one gives no line.
    const double sx = getPixelSpacingX(true), sy = getPixelSpacingY(true);
    const double s = std::max(sx, sy);
    const double t = std::max(other->getPixelSpacingX(true), other->getPixelSpacingY(true));
    if (sx == 0 || sy == 0 || t == 0)
        return false;
    double px = 0, py = 0, pz = 0, dx = 0, dy = 0, dz = 0;
    if (!own->intersectPlane(*theirs, px, py, pz, dx, dy, dz))
        return false;
    // The point and the direction in this image's pixels (the direction is
    // in millimetres as well, so it is scaled by the same spacings).
    const double x = px / sx, y = py / sy;
    const double k = 512 * t / s;
    const double x2 = x - k * dx / sx, y2 = y - k * dy / sy;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    const double w = getWidth(), h = getHeight();
    double ax, ay, bx, by;
    if (std::fabs(x2 - x) < 1e-9) {
        ax = bx = x, ay = 0, by = h;
    } else if (std::fabs(y2 - y) < 1e-9) {
        ay = by = y, ax = 0, bx = w;
    } else {
        const double a = (y2 - y) / (x2 - x), b = y - a * x;
        ax = 0, ay = b;
        if (b < 0)
            ax = -b / a, ay = 0;
        else if (b > h)
            ax = (h - b) / a, ay = h;
        bx = w, by = a * w + b;
        if (by > h)
            bx = (h - b) / a, by = h;
        else if (by < 0)
            bx = -b / a, by = 0;
    }
    POINT p0{util::roundToInt(ax), util::roundToInt(ay)};
    POINT p1{util::roundToInt(bx), util::roundToInt(by)};
    mirrorAndRescalePoint(1.0, p0);
    mirrorAndRescalePoint(1.0, p1);
    double ox = 0, oy = 0;
    getDisplayOrigin(ox, oy, -1);
    double x0 = util::roundToInt(p0.x + ox + pane.left), y0 = util::roundToInt(p0.y + oy + pane.top);
    double x1 = util::roundToInt(p1.x + ox + pane.left), y1 = util::roundToInt(p1.y + oy + pane.top);
    if (!clipSegment(x0, y0, x1, y1, pane))
        return false;
    start = POINT{util::roundToInt(x0), util::roundToInt(y0)};
    end = POINT{util::roundToInt(x1), util::roundToInt(y1)};
    const POINT centre = getCenter(-1);
    rotatePoint(start, centre, false);
    rotatePoint(end, centre, false);
    return true;
}
