#include "image/draw/LineSegment.h"

#include "util/TextUtil.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kTiny = 1e-6;

int truncInt(double v) { return int(std::trunc(v)); }

QPoint rotateAbout(QPoint p, QPoint pivot, double radians)
{
    const double c = std::cos(radians), s = std::sin(radians);
    const double dx = p.x() - pivot.x(), dy = p.y() - pivot.y();
    return {truncInt(pivot.x() + dx * c - dy * s), truncInt(pivot.y() + dx * s + dy * c)};
}

}  // namespace

void LineSegment::setPoints(QPoint start, QPoint end)
{
    x1 = start.x();
    y1 = start.y();
    x2 = end.x();
    y2 = end.y();
}

double LineSegment::length(double spacingX, double spacingY) const
{
    double dx = x2 - x1, dy = y2 - y1;
    if (spacingX > 0 && spacingY > 0) {
        dx *= spacingX;
        dy *= spacingY;
    }
    return std::hypot(dx, dy);
}

LineSegment LineSegment::withLength(double newLength) const
{
    const double len = length();
    if (len < kTiny)
        return *this;
    const double f = newLength / len;
    return {x1, y1, x1 + util::roundToInt((x2 - x1) * f), y1 + util::roundToInt((y2 - y1) * f)};
}

std::pair<QPoint, QPoint> LineSegment::arrowWings(bool atStart, int length, int angleDegrees) const
{
    const double len = this->length();
    if (len < kTiny)
        return {start(), end()};
    const int ox = truncInt(length * (x2 - x1) / len), oy = truncInt(length * (y2 - y1) / len);
    const QPoint pivot = atStart ? start() : end();
    const QPoint base = atStart ? QPoint(x1 + ox, y1 + oy) : QPoint(x2 - ox, y2 - oy);
    const double a = angleDegrees * std::numbers::pi / 180.0;
    return {rotateAbout(base, pivot, a), rotateAbout(base, pivot, -a)};
}

LineSegment LineSegment::offsetPerpendicular(double distance, bool otherSide) const
{
    const double len = length();
    if (len < kTiny)
        return *this;
    int ox = truncInt(distance * (y2 - y1) / len), oy = truncInt(-distance * (x2 - x1) / len);
    if (otherSide) {
        ox = -ox;
        oy = -oy;
    }
    return {x1 + ox, y1 + oy, x2 + ox, y2 + oy};
}

namespace {

// Line parameters of the crossing of a + t (b - a) with c + u (d - c); false
// when the lines are parallel.
bool crossing(const LineSegment& p, const LineSegment& q, double& t, double& u)
{
    const double rx = p.x2 - p.x1, ry = p.y2 - p.y1, sx = q.x2 - q.x1, sy = q.y2 - q.y1;
    const double den = rx * sy - ry * sx;
    if (std::fabs(den) < kTiny)
        return false;
    const double qx = q.x1 - p.x1, qy = q.y1 - p.y1;
    t = (qx * sy - qy * sx) / den;
    u = (qx * ry - qy * rx) / den;
    return true;
}

}  // namespace

bool LineSegment::lineIntersection(const LineSegment& other, QPoint& out) const
{
    if (length() < kTiny)
        return false;
    double t = 0, u = 0;
    if (!crossing(*this, other, t, u))
        return false;
    out = QPoint(util::roundToInt(x1 + t * (x2 - x1)), util::roundToInt(y1 + t * (y2 - y1)));
    return true;
}

bool LineSegment::intersect(const LineSegment& other, QPoint& out, bool& beyondThis, QPoint& nearestThisEnd,
                            bool& beyondOther, QPoint& nearestOtherEnd) const
{
    double t = 0, u = 0;
    if (!crossing(*this, other, t, u))
        return false;
    out = QPoint(x1 + truncInt(t * (x2 - x1)), y1 + truncInt(t * (y2 - y1)));
    beyondThis = t < 0 || t > 1;
    if (beyondThis)
        nearestThisEnd = t < 0 ? start() : end();
    beyondOther = u < 0 || u > 1;
    if (beyondOther)
        nearestOtherEnd = u < 0 ? other.start() : other.end();
    return true;
}

bool LineSegment::clipToRect(const RECT& r)
{
    auto inside = [&r](int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
    if (inside(x1, y1) && inside(x2, y2))
        return true;
    const LineSegment sides[4] = {{r.left, r.top, r.left, r.bottom},
                                  {r.left, r.top, r.right, r.top},
                                  {r.right, r.top, r.right, r.bottom},
                                  {r.left, r.bottom, r.right, r.bottom}};
    bool crossed = false;
    for (int i = 0; i < 4; ++i) {
        QPoint at, nearThis, nearOther;
        bool beyondThis = true, beyondOther = true;
        if (!intersect(sides[i], at, beyondThis, nearThis, beyondOther, nearOther) || beyondThis || beyondOther)
            continue;
        // The end lying on the outer side of this side moves onto it.
        bool moveStart = false;
        switch (i) {
        case 0: moveStart = x1 < x2; break;
        case 1: moveStart = y1 < y2; break;
        case 2: moveStart = x1 > x2; break;
        default: moveStart = y1 > y2; break;
        }
        if (moveStart) {
            x1 = at.x();
            y1 = at.y();
        } else {
            x2 = at.x();
            y2 = at.y();
        }
        crossed = true;
    }
    return crossed;
}

std::pair<QPoint, QPoint> LineSegment::wedgeBase(QPoint p, int width) const
{
    const double len = length();
    if (len < kTiny)
        return {QPoint(0, 0), QPoint(0, 0)};
    const double dx = x2 - x1, dy = y2 - y1;
    const QPoint first(p.x() + truncInt(width * 0.5 * dy / len), p.y() - truncInt(width * 0.5 * dx / len));
    const QPoint second(first.x() - truncInt(width * dy / len), first.y() + truncInt(width * dx / len));
    return {first, second};
}

double LineSegment::directionRadians() const
{
    if (x1 == x2 && y1 != y2)
        return y2 > y1 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    return std::atan2(double(y2 - y1), double(x2 - x1));
}
