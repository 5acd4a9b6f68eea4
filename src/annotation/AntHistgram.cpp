#include "annotation/AntHistgram.h"

#include <algorithm>
#include <limits>

void AntHistgram::beginAt(const ImageInfo* image, POINT point, bool onSecondImage)
{
    image_ = image;
    onSecondImage_ = onSecondImage;
    points_ = {point, point};
}

void AntHistgram::dragTo(POINT point)
{
    if (points_.size() >= 2)
        points_[1] = point;
}

bool AntHistgram::endAt(POINT point)
{
    dragTo(point);
    const RECT r = rect();
    return r.right > r.left && r.bottom > r.top;
}

RECT AntHistgram::rect() const
{
    if (points_.size() < 2)
        return RECT{};
    const POINT a = points_[0], b = points_[1];
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

AntHistgram::Stats AntHistgram::compute(const std::function<bool(int, int, double&)>& pixelAt) const
{
    Stats stats;
    const RECT r = rect();
    double sum = 0;
    stats.min = std::numeric_limits<double>::infinity();
    stats.max = -std::numeric_limits<double>::infinity();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            double value = 0;
            if (!pixelAt(x, y, value))
                continue;
            ++stats.count;
            sum += value;
            stats.min = std::min(stats.min, value);
            stats.max = std::max(stats.max, value);
        }
    if (stats.count == 0)
        return Stats{};
    stats.mean = sum / double(stats.count);
    return stats;
}

void AntFreeLineHistgram::beginAt(const ImageInfo* image, POINT point, bool onSecondImage)
{
    image_ = image;
    onSecondImage_ = onSecondImage;
    points_ = {point};
}

void AntFreeLineHistgram::dragTo(POINT point)
{
    if (points_.empty() || points_.back().x != point.x || points_.back().y != point.y)
        points_.push_back(point);
}

bool AntFreeLineHistgram::endAt(POINT point)
{
    dragTo(point);
    return points_.size() >= 3;
}

void AntPolygonHistgram::beginAt(const ImageInfo* image, POINT point, bool onSecondImage)
{
    if (closed_ || points_.empty() || image != image_) {
        points_.clear();
        closed_ = false;
        image_ = image;
        onSecondImage_ = onSecondImage;
    }
    points_.push_back(point);
}

void AntPolygonHistgram::dragTo(POINT point)
{
    if (!closed_ && !points_.empty())
        points_.back() = point;
}

bool AntPolygonHistgram::endAt(POINT point)
{
    dragTo(point);
    return !points_.empty();
}

void AntPolygonHistgram::finish()
{
    // The double click's own press put its vertex in twice.
    while (points_.size() >= 2 && points_.back().x == points_[points_.size() - 2].x &&
           points_.back().y == points_[points_.size() - 2].y)
        points_.pop_back();
    closed_ = true;
}
