#include "image/RegionUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

bool isUsable(double v)
{
    return std::isfinite(v) && std::fabs(v) <= RegionUtil::kCoordinateLimit;
}

// cos and sin of a rotation in degrees, exact for the quarter turns so that
// rotated rectangles of whole pixels stay on whole pixels.
void rotationOf(double angle, double& c, double& s)
{
    const double turn = std::fmod(angle, 360.0);
    const double quarter = turn < 0 ? turn + 360.0 : turn;
    if (quarter == 0) {
        c = 1, s = 0;
    } else if (quarter == 90) {
        c = 0, s = 1;
    } else if (quarter == 180) {
        c = -1, s = 0;
    } else if (quarter == 270) {
        c = 0, s = -1;
    } else {
        const double radians = angle * (M_PI / 180.0);
        c = std::cos(radians);
        s = std::sin(radians);
    }
}

bool rotates(double angle)
{
    return std::fabs(angle) > DBL_MIN;
}

int toPixel(double v)
{
    constexpr double limit = 1 << 30;
    return static_cast<int>(std::clamp(v, -limit, limit));
}

} // namespace

RegionUtil::~RegionUtil() = default;

bool RegionUtil::addRect(const RECT& rect, int angle, const POINT& centre)
{
    const double c[2] = {double(centre.x), double(centre.y)};
    return setRect(rect.left, rect.top, rect.right, rect.bottom, angle, c);
}

bool RegionUtil::addEllipse(const RECT& rect, int angle, const POINT& centre)
{
    const double c[2] = {double(centre.x), double(centre.y)};
    return setEllipse(rect.left, rect.top, double(rect.right) - rect.left, double(rect.bottom) - rect.top, angle, c);
}

bool RegionUtil::addPolygon(const std::vector<POINT>& points, int angle, const POINT& centre)
{
    std::vector<std::pair<double, double>> converted;
    converted.reserve(points.size());
    for (const POINT& p : points)
        converted.emplace_back(p.x, p.y);
    const double c[2] = {double(centre.x), double(centre.y)};
    return setPolygon(converted, angle, c);
}

bool RegionUtil::setRect(double left, double top, double right, double bottom, double angle, const double centre[2])
{
    return buildPolygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, angle, centre);
}

bool RegionUtil::setPolygon(const std::vector<std::pair<double, double>>& points, double angle,
                            const double centre[2])
{
    if (points.size() < 3)
        return false;
    std::vector<Point> converted;
    converted.reserve(points.size());
    for (const auto& [x, y] : points)
        converted.push_back({x, y});
    return buildPolygon(std::move(converted), angle, centre);
}

bool RegionUtil::buildPolygon(std::vector<Point> points, double angle, const double centre[2])
{
    const bool rotate = rotates(angle);
    if (!std::isfinite(angle) || (rotate && (!centre || !isUsable(centre[0]) || !isUsable(centre[1]))))
        return false;
    for (const Point& p : points) {
        if (!isUsable(p.x) || !isUsable(p.y))
            return false;
    }
    if (rotate) {
        double c, s;
        rotationOf(angle, c, s);
        for (Point& p : points) {
            const double dx = p.x - centre[0], dy = p.y - centre[1];
            p = {centre[0] + dx * c - dy * s, centre[1] + dx * s + dy * c};
        }
    }
    kind_ = Kind::Polygon;
    polygon_ = std::move(points);
    minX_ = maxX_ = polygon_[0].x;
    minY_ = maxY_ = polygon_[0].y;
    for (const Point& p : polygon_) {
        minX_ = std::min(minX_, p.x), maxX_ = std::max(maxX_, p.x);
        minY_ = std::min(minY_, p.y), maxY_ = std::max(maxY_, p.y);
    }
    cacheValid_ = false;
    return true;
}

bool RegionUtil::setEllipse(double x, double y, double width, double height, double angle, const double centre[2])
{
    const bool rotate = rotates(angle);
    if (!isUsable(x) || !isUsable(y) || !isUsable(width) || !isUsable(height) || !std::isfinite(angle) ||
        (rotate && (!centre || !isUsable(centre[0]) || !isUsable(centre[1]))))
        return false;
    ea_ = std::fabs(width) / 2;
    eb_ = std::fabs(height) / 2;
    ex_ = x + width / 2;
    ey_ = y + height / 2;
    cos_ = 1, sin_ = 0;
    rotated_ = false;
    if (rotate) {
        rotationOf(angle, cos_, sin_);
        const double dx = ex_ - centre[0], dy = ey_ - centre[1];
        ex_ = centre[0] + dx * cos_ - dy * sin_;
        ey_ = centre[1] + dx * sin_ + dy * cos_;
        if (sin_ == 0) {
            cos_ = 1; // a half turn leaves the ellipse's axes where they were
        } else if (cos_ == 0) {
            std::swap(ea_, eb_), cos_ = 1, sin_ = 0; // a quarter turn exchanges them
        } else {
            rotated_ = true;
        }
    }
    double halfX = ea_, halfY = eb_;
    if (rotated_) {
        // The outline's extent, padded against rounding so that the bounds
        // hold every crossing.
        halfX = std::sqrt(ea_ * ea_ * cos_ * cos_ + eb_ * eb_ * sin_ * sin_) * (1 + 1e-12) + 1e-9;
        halfY = std::sqrt(ea_ * ea_ * sin_ * sin_ + eb_ * eb_ * cos_ * cos_) * (1 + 1e-12) + 1e-9;
    }
    minX_ = ex_ - halfX, maxX_ = ex_ + halfX;
    minY_ = ey_ - halfY, maxY_ = ey_ + halfY;
    kind_ = Kind::Ellipse;
    polygon_.clear();
    cacheValid_ = false;
    return true;
}

void RegionUtil::getCrossings(double y, std::vector<double>& xs) const
{
    xs.clear();
    if (kind_ == Kind::Polygon) {
        const std::size_t n = polygon_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Point lo = polygon_[i], hi = polygon_[(i + 1) % n];
            if (lo.y == hi.y)
                continue;
            if (lo.y > hi.y)
                std::swap(lo, hi);
            // Half-open in y: an edge's upper end counts, its lower end not,
            // so a vertex between two edges is crossed once.
            if (lo.y <= y && y < hi.y)
                xs.push_back((lo.x * (hi.y - y) + hi.x * (y - lo.y)) / (hi.y - lo.y));
        }
        std::sort(xs.begin(), xs.end());
    } else if (kind_ == Kind::Ellipse) {
        if (ea_ <= 0 || eb_ <= 0)
            return;
        const double dy = y - ey_;
        if (!rotated_) {
            const double q = eb_ * eb_ - dy * dy;
            if (q <= 0)
                return;
            const double half = std::sqrt(ea_ * ea_ * q / (eb_ * eb_));
            xs.push_back(ex_ - half);
            xs.push_back(ex_ + half);
            return;
        }
        const double ia = 1 / (ea_ * ea_), ib = 1 / (eb_ * eb_);
        const double a = cos_ * cos_ * ia + sin_ * sin_ * ib;
        const double b = 2 * dy * cos_ * sin_ * (ia - ib);
        const double c = dy * dy * (sin_ * sin_ * ia + cos_ * cos_ * ib) - 1;
        const double disc = b * b - 4 * a * c;
        if (disc <= 0)
            return;
        const double root = std::sqrt(disc);
        xs.push_back(ex_ + (-b - root) / (2 * a));
        xs.push_back(ex_ + (-b + root) / (2 * a));
    }
}

void RegionUtil::getRowSpans(int y, std::vector<std::pair<int, int>>& spans) const
{
    spans.clear();
    getCrossings(y, scratch_);
    for (std::size_t i = 0; i + 1 < scratch_.size(); i += 2) {
        // Pixel x lies in [xa, xb) exactly when ceil(xa) <= x < ceil(xb).
        const int first = toPixel(std::ceil(scratch_[i]));
        const int last = toPixel(std::ceil(scratch_[i + 1]));
        if (first >= last)
            continue;
        if (!spans.empty() && spans.back().second >= first)
            spans.back().second = std::max(spans.back().second, last);
        else
            spans.emplace_back(first, last);
    }
}

RECT* RegionUtil::getBounds(RECT* out) const
{
    *out = RECT{};
    if (kind_ == Kind::None || !(maxX_ > minX_) || !(maxY_ > minY_) ||
        (kind_ == Kind::Ellipse && (ea_ <= 0 || eb_ <= 0)))
        return out;
    *out = RECT{toPixel(std::floor(minX_)), toPixel(std::floor(minY_)), toPixel(std::ceil(maxX_)),
                toPixel(std::ceil(maxY_))};
    return out;
}

RECT* RegionUtil::getClippedBounds(RECT* out, int minX, int minY, int maxX, int maxY) const
{
    getBounds(out);
    out->left = std::max(out->left, minX);
    out->top = std::max(out->top, minY);
    out->right = std::min(out->right, maxX);
    out->bottom = std::min(out->bottom, maxY);
    return out;
}

bool RegionUtil::contains(double x, double y) const
{
    if (kind_ == Kind::None || !std::isfinite(x) || !std::isfinite(y))
        return false;
    if (x == std::floor(x) && y == std::floor(y) && std::fabs(x) < kCoordinateLimit * 2 &&
        std::fabs(y) < kCoordinateLimit * 2) {
        const int row = static_cast<int>(y);
        if (!cacheValid_ || cachedRow_ != row) {
            getRowSpans(row, cachedSpans_);
            cachedRow_ = row;
            cacheValid_ = true;
        }
        const int column = static_cast<int>(x);
        const auto it = std::upper_bound(cachedSpans_.begin(), cachedSpans_.end(), column,
                                         [](int v, const std::pair<int, int>& s) { return v < s.first; });
        return it != cachedSpans_.begin() && column < std::prev(it)->second;
    }
    getCrossings(y, scratch_);
    const auto below = std::upper_bound(scratch_.begin(), scratch_.end(), x) - scratch_.begin();
    return below % 2 == 1;
}

void RegionUtil::forEachSpan(const RECT& clip, const std::function<void(int, int, int)>& visit) const
{
    RECT bounds;
    getBounds(&bounds);
    const int top = std::max(clip.top, bounds.top), bottom = std::min(clip.bottom, bounds.bottom);
    std::vector<std::pair<int, int>> spans;
    for (int y = top; y < bottom; ++y) {
        getRowSpans(y, spans);
        for (const auto& [first, last] : spans) {
            const int x1 = std::max(first, clip.left), x2 = std::min(last, clip.right);
            if (x1 < x2)
                visit(y, x1, x2);
        }
    }
}
