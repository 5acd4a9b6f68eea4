#include "annotation/AntShape.h"

#include "annotation/AntDrawContext.h"
#include "annotation/AntParam.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

long long cross(POINT o, POINT a, POINT b)
{
    return static_cast<long long>(a.x - o.x) * (b.y - o.y) - static_cast<long long>(a.y - o.y) * (b.x - o.x);
}

QColor colorOf(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::string format(const char* pattern, double a, double b, const std::string& unit, bool two)
{
    char buffer[128];
    if (two)
        std::snprintf(buffer, sizeof buffer, pattern, a, b, unit.c_str());
    else
        std::snprintf(buffer, sizeof buffer, pattern, a, unit.c_str());
    return buffer;
}

} // namespace

AntShape::AntShape(int tool, const AntParam& param)
    : AntObject(typeNameOf(tool)), tool_(tool), color_(param.color), lineWidth_(param.lineWidth),
      fontSize_(param.fontSize)
{
    setAuthor(param.user);
}

std::string AntShape::typeNameOf(int tool)
{
    switch (tool) {
    case 5:
        return "line";
    case 16:
        return "magicline";
    case 18:
    case 19:
    case 20:
    case 21:
        return "arrow" + std::to_string(tool - 17);
    case 22:
        return "arrowNoLine";
    case 25:
        return "text";
    case 26:
        return "balloon";
    case 28:
        return "distance";
    case 42:
        return "polygonROI";
    case 51:
        return "rect_shutter";
    case 52:
        return "polygon_shutter";
    case 53:
        return "circle_shutter";
    default:
        return "line";
    }
}

double AntShape::distanceToSegment(POINT p, POINT a, POINT b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool AntShape::hitTest(POINT p, int domain) const
{
    if (points_.empty())
        return false;
    const double d = std::max(domain, 1);
    if (points_.size() == 1)
        return std::hypot(p.x - points_[0].x, p.y - points_[0].y) <= d;
    const bool closed = isPolygonTool(tool_) || isShutterTool(tool_);
    for (std::size_t i = 0; i + 1 < points_.size(); ++i)
        if (distanceToSegment(p, points_[i], points_[i + 1]) <= d)
            return true;
    return closed && distanceToSegment(p, points_.back(), points_.front()) <= d;
}

void AntShape::moveBy(double dx, double dy)
{
    AntObject::moveBy(dx, dy);
    for (POINT& p : points_) {
        p.x += static_cast<decltype(p.x)>(std::lround(dx));
        p.y += static_cast<decltype(p.y)>(std::lround(dy));
    }
}

double AntShape::length() const
{
    if (points_.size() < 2)
        return 0;
    return std::hypot(points_[1].x - points_[0].x, points_[1].y - points_[0].y);
}

bool AntShape::intersects(const AntShape& other) const
{
    if (points_.size() < 2 || other.points_.size() < 2)
        return false;
    const POINT a = points_[0], b = points_[1], c = other.points_[0], d = other.points_[1];
    const long long d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

RECT AntShape::bounds() const
{
    RECT r{};
    if (points_.empty())
        return r;
    r = RECT{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (const POINT& p : points_) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

RECT AntShape::textRect() const
{
    if (!isTextTool(tool_) || points_.empty())
        return RECT{};
    const int height = std::max(8, std::abs(fontSize_) / 10);
    const int width = std::max<int>(height, static_cast<int>(text_.size()) * height / 2);
    return RECT{points_[0].x, points_[0].y, points_[0].x + width, points_[0].y + height};
}

double AntShape::lengthIn(double spacing, double pixels, std::string& unit)
{
    if (spacing > 0) {
        unit = "mm";
        return pixels * spacing;
    }
    unit = "pixel";
    return pixels;
}

std::string AntShape::resultText(double spacing) const
{
    if (tool_ != 28 && tool_ != 5)
        return {};
    std::string unit;
    const double value = lengthIn(spacing, length(), unit);
    return format("%0.2f %s", value, 0, unit, false);
}

std::string AntShape::productText(const AntShape& a, const AntShape& b, double spacing)
{
    std::string unit;
    const double la = lengthIn(spacing, a.length(), unit);
    const double lb = lengthIn(spacing, b.length(), unit);
    // Message 188's pattern, kept in code: a translated table entry never
    // becomes a format string.
    return format("%0.2f*%0.2f %s", la, lb, unit, true);
}

void AntShape::draw(const AntDrawContext& context) const
{
    QPainter* dc = context.dc;
    if (!dc || points_.empty())
        return;
    if (isShutterTool(tool_) && !context.showShutter && !context.drawing)
        return;
    // Shutters are kept display-scaled, the other shapes in image pixels.
    const double f = isShutterTool(tool_) || context.imageScale <= 0 ? 1.0 : context.imageScale;
    const auto at = [f](POINT p) { return QPoint(int(std::lround(p.x * f)), int(std::lround(p.y * f))); };
    dc->save();
    dc->setPen(QPen(colorOf(color_), std::max(1, std::abs(lineWidth_))));
    dc->setBrush(Qt::NoBrush);
    QPolygon polygon;
    for (const POINT& p : points_)
        polygon << at(p);
    if (following_)
        polygon << at(follow_);
    const RECT box = bounds();
    const QRect rect(at(POINT{box.left, box.top}), at(POINT{box.right, box.bottom}));
    if (isTextTool(tool_)) {
        dc->drawText(at(points_[0]), QString::fromStdString(text_));
    } else if (tool_ == 51) {
        dc->drawRect(rect);
    } else if (tool_ == 53) {
        dc->drawEllipse(rect);
    } else if (isPolygonTool(tool_)) {
        dc->drawPolygon(polygon);
    } else {
        dc->drawPolyline(polygon);
    }
    dc->restore();
}

int AntShape::hitCode(POINT p) const
{
    const double domain = std::max(AntObject::getPointDomain(), 3);
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (std::hypot(double(p.x - points_[i].x), double(p.y - points_[i].y)) <= domain)
            return static_cast<int>(i) + 1;
    return 0;
}

bool AntShape::beginDrag(POINT, int hit)
{
    if (hit <= 0 || hit > static_cast<int>(points_.size()))
        return false;
    beforeDrag_ = points_;
    dragged_ = hit - 1;
    return true;
}

void AntShape::dragTo(POINT p)
{
    if (dragged_ >= 0 && dragged_ < static_cast<int>(points_.size()))
        points_[static_cast<std::size_t>(dragged_)] = p;
}

void AntShape::endDrag(POINT p)
{
    dragTo(p);
    dragged_ = -1;
    beforeDrag_.clear();
}

void AntShape::cancelDrag()
{
    if (dragged_ >= 0)
        points_ = beforeDrag_;
    dragged_ = -1;
    beforeDrag_.clear();
}

void AntShape::beginCreate(POINT p, bool, int count)
{
    if (count == 0) {
        points_.push_back(p);
        points_.push_back(p);
    } else {
        points_.push_back(p);
    }
}

void AntShape::continueCreate(POINT p, int)
{
    if (!points_.empty())
        points_.back() = p;
}

int AntShape::endCreate(POINT p, int)
{
    if (points_.size() < 2)
        return 0;
    points_.back() = p;
    const POINT a = points_[points_.size() - 2];
    if (a.x == p.x && a.y == p.y) {
        // A click without a drag places nothing.
        points_.resize(points_.size() - 2);
        return 0;
    }
    return 2;
}

bool AntShape::finishCreate(POINT)
{
    for (std::size_t i = 0; i + 1 < points_.size(); i += 2)
        if (points_[i].x != points_[i + 1].x || points_[i].y != points_[i + 1].y)
            return true;
    return false;
}

void AntShape::placeByPoints(POINT from, POINT to)
{
    points_ = {from, to};
}
