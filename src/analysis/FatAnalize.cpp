#include "analysis/FatAnalize.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int FatAnalize::hitTestPoint(POINT point) const
{
    int best = -1;
    double bestDistance = kHitDistance;
    for (std::size_t i = 0; i < outline_.size(); ++i) {
        const double d = std::hypot(double(outline_[i].x - point.x), double(outline_[i].y - point.y));
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool FatAnalize::beginPointDrag(double displayScale, int index)
{
    if (displayScale > 0 && outlineScale_ > 0 && displayScale != outlineScale_) {
        const double f = displayScale / outlineScale_;
        for (POINT& p : outline_) {
            p.x = static_cast<decltype(p.x)>(std::lround(p.x * f));
            p.y = static_cast<decltype(p.y)>(std::lround(p.y * f));
        }
        outlineScale_ = displayScale;
    }
    if (index < 0 || index >= static_cast<int>(outline_.size())) {
        dragged_ = -1;
        return false;
    }
    dragged_ = index;
    return true;
}

void FatAnalize::moveDraggedPoint(POINT point)
{
    if (dragged_ >= 0 && dragged_ < static_cast<int>(outline_.size()))
        outline_[static_cast<std::size_t>(dragged_)] = point;
}

void FatAnalize::startOutline(POINT pixelPoint, double displayScale, const Settings& settings)
{
    settings_ = settings;
    outlineScale_ = displayScale > 0 ? displayScale : 1;
    const int count = std::clamp(settings.count, 3, 360);
    const double radius = std::max(1, settings.distance) * 4.0;
    outline_.clear();
    for (int i = 0; i < count; ++i) {
        const double a = 2 * std::numbers::pi * i / count;
        const double x = (pixelPoint.x + radius * std::cos(a)) * outlineScale_;
        const double y = (pixelPoint.y + radius * std::sin(a)) * outlineScale_;
        outline_.push_back(POINT{static_cast<decltype(POINT::x)>(std::lround(x)),
                                 static_cast<decltype(POINT::y)>(std::lround(y))});
    }
    dragged_ = -1;
}
