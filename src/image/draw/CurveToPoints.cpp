#include "image/draw/CurveToPoints.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

template<typename T>
T sampleAt(const unsigned char* data, std::size_t i)
{
    T value;
    std::memcpy(&value, data + i * sizeof(T), sizeof(T));
    return value;
}

template<typename T>
bool curveToPoints(const void* data, std::size_t bytes, const RECT& rect, T minSpan, std::vector<POINT>& points,
                   double& low, double& high)
{
    const double span = static_cast<double>(minSpan);
    if (!data || !(span > 0))
        return false;
    const std::size_t n = bytes / sizeof(T);
    if (n == 0)
        return false;
    const auto* bytesIn = static_cast<const unsigned char*>(data);
    bool any = false;
    double lo = 0, hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = static_cast<double>(sampleAt<T>(bytesIn, i));
        if (std::isnan(v))
            continue;
        if (!any)
            lo = hi = v, any = true;
        else if (v < lo)
            lo = v;
        else if (v > hi)
            hi = v;
    }
    if (!any)
        return false;
    if (span > hi - lo) {
        double middle = (hi - lo) * 0.5 + lo;
        if constexpr (std::is_integral_v<T>) {
            // The middle truncated as a sample of the type; half the span by
            // integer division.
            middle = std::trunc(middle);
            lo = middle - static_cast<double>(static_cast<std::int64_t>(minSpan) / 2);
        } else {
            if constexpr (std::is_same_v<T, float>)
                middle = static_cast<double>(static_cast<float>(middle));
            lo = middle - span * 0.5;
        }
        hi = lo + span;
    }
    low = lo;
    high = hi;
    const std::int64_t width = static_cast<std::int64_t>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    const std::size_t before = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double v = static_cast<double>(sampleAt<T>(bytesIn, i));
        if (std::isnan(v))
            continue;
        const std::int64_t x = rect.left + width * static_cast<std::int64_t>(i) / static_cast<std::int64_t>(n);
        const double y = rect.bottom - std::trunc((v - lo) * height / (hi - lo));
        points.push_back(POINT{static_cast<int>(x), static_cast<int>(y)});
    }
    return points.size() > before;
}

} // namespace

bool curveToPointsShort(const void* data, std::size_t bytes, const RECT& rect, std::int16_t minSpan,
                        std::vector<POINT>& points, double& low, double& high)
{
    return curveToPoints<std::int16_t>(data, bytes, rect, minSpan, points, low, high);
}

bool curveToPointsUShort(const void* data, std::size_t bytes, const RECT& rect, std::uint16_t minSpan,
                         std::vector<POINT>& points, double& low, double& high)
{
    return curveToPoints<std::uint16_t>(data, bytes, rect, minSpan, points, low, high);
}

bool curveToPointsInt(const void* data, std::size_t bytes, const RECT& rect, std::int32_t minSpan,
                      std::vector<POINT>& points, double& low, double& high)
{
    return curveToPoints<std::int32_t>(data, bytes, rect, minSpan, points, low, high);
}

bool curveToPointsFloat(const void* data, std::size_t bytes, const RECT& rect, float minSpan,
                        std::vector<POINT>& points, double& low, double& high)
{
    return curveToPoints<float>(data, bytes, rect, minSpan, points, low, high);
}

bool curveToPointsDouble(const void* data, std::size_t bytes, const RECT& rect, double minSpan,
                         std::vector<POINT>& points, double& low, double& high)
{
    return curveToPoints<double>(data, bytes, rect, minSpan, points, low, high);
}
