#include "dicom/document/GSPSDisplayArea.h"

#include <algorithm>
#include <cmath>

bool GSPSDisplayArea::appliesTo(const std::string& sopUid, const std::string& frame) const
{
    if (references.empty())
        return true;
    return std::any_of(references.begin(), references.end(), [&](const Reference& r) {
        return r.sopUid == sopUid && (r.frame.empty() || r.frame == frame);
    });
}

bool GSPSDisplayArea::placeIn(int width, int height, Placement& out) const
{
    if (isEmptyArea() || width <= 0 || height <= 0)
        return false;
    // In double: a hostile area of the whole long range stays finite.
    const double areaWidth = static_cast<double>(right) - static_cast<double>(left);
    const double areaHeight = static_cast<double>(bottom) - static_cast<double>(top);
    out.scale = std::min(width / areaWidth, height / areaHeight);
    const auto centre = [](long a, long b) {
        // The integer halving of the sum, without overflowing it.
        return static_cast<double>(std::trunc((static_cast<double>(a) + static_cast<double>(b)) / 2));
    };
    const double x = centre(left, right) * out.scale - 0.5 * width;
    const double y = centre(top, bottom) * out.scale - 0.5 * height;
    out.panX = std::lround(x);
    out.panY = std::lround(y);
    return true;
}
