#include "image/PixelCombine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace util {

namespace {

template<typename T>
T clampToElement(double v)
{
    if (std::isnan(v))
        return T(0);
    constexpr double lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return T(std::clamp(std::trunc(v), lo, hi));
}

template<typename A, typename B>
bool sameGeometry(const A& a, const B& b)
{
    return a.data && b.data && a.width == b.width && a.height == b.height && a.samples == b.samples &&
           a.stride == b.stride;
}

} // namespace

template<typename T>
bool accumulateRows(const SampleRows<T>& target, const SampleRows<const T>& other, int count, AccumulateMode mode,
                    int shift)
{
    if (!sameGeometry(target, other))
        return false;
    if (mode != AccumulateMode::Average && mode != AccumulateMode::Maximum && mode != AccumulateMode::Minimum)
        return true;
    const bool stored = sizeof(T) == 1 || (target.offset == other.offset && target.scale == other.scale);
    for (int y = 0; y < target.height; ++y) {
        T* dst = target.data + y * target.stride;
        const T* src = other.data + y * other.stride;
        for (int j = 0; j < target.width; ++j) {
            const int k = j + shift;
            if (k < 0)
                continue;
            if (k >= target.width)
                break;
            for (int s = 0; s < target.samples; ++s) {
                T& d = dst[std::ptrdiff_t(j) * target.samples + s];
                const T o = src[std::ptrdiff_t(k) * target.samples + s];
                if (stored) {
                    if (mode == AccumulateMode::Average) {
                        const long long sum = (long long)count * d + o;
                        d = clampToElement<T>(double(sum / ((long long)count + 1)));
                    } else {
                        d = mode == AccumulateMode::Maximum ? std::max(d, o) : std::min(d, o);
                    }
                    continue;
                }
                const double here = d * target.scale - target.offset, there = o * other.scale - other.offset;
                const double real = mode == AccumulateMode::Average   ? (count * here + there) / (count + 1.0)
                                    : mode == AccumulateMode::Maximum ? std::max(here, there)
                                                                      : std::min(here, there);
                d = clampToElement<T>((real + target.offset) / target.scale);
            }
        }
    }
    return true;
}

template<typename T>
bool synthesizeRows(const SampleRows<T>& target, const SampleRows<const T>& a, const SampleRows<const T>& b,
                    double ta, double tb, double t, double limit)
{
    if (!sameGeometry(target, a) || !sameGeometry(a, b) || ta == tb || !std::isfinite(ta) || !std::isfinite(tb) ||
        a.scale == 0)
        return false;
    const auto logOf = [](double v) { return std::trunc(v) >= 1 ? std::log(v) : 0.0; };
    for (int y = 0; y < target.height; ++y) {
        for (int i = 0; i < target.width * target.samples; ++i) {
            const std::ptrdiff_t at = y * target.stride + i;
            const double la = logOf(a.data[at] * a.scale - a.offset), lb = logOf(b.data[at] * b.scale - b.offset);
            const double rate = (la - lb) / (ta - tb);
            const double level = rate * t + (la - rate * ta);
            const double e = (limit <= 0 || rate * 1000 <= -limit) ? std::exp(level) : 0.0;
            target.data[at] = clampToElement<T>((a.offset + e) / a.scale);
        }
    }
    return true;
}

bool fatFractionRows(const SampleRows<std::int16_t>& target, const WordValues& a, const WordValues& b)
{
    if (!target.data || !a.data || !b.data)
        return false;
    const auto read = [](const void* p, bool isSigned, std::ptrdiff_t at) {
        return isSigned ? double(static_cast<const std::int16_t*>(p)[at])
                        : double(static_cast<const std::uint16_t*>(p)[at]);
    };
    for (int y = 0; y < target.height; ++y) {
        for (int i = 0; i < target.width * target.samples; ++i) {
            const std::ptrdiff_t at = y * target.stride + i;
            const double x = read(a.data, a.isSigned, at) * a.scale - a.offset;
            const double other = read(b.data, b.isSigned, at) * b.scale - b.offset;
            target.data[at] = x > 0 ? clampToElement<std::int16_t>((x - other) / (2 * x) * 10000) : 0;
        }
    }
    return true;
}

template<typename T>
bool percentRows(const SampleRows<T>& target, int bitsStored, double numerator, double denominator, double& slope)
{
    const double ratio = numerator / denominator;
    if (!target.data || bitsStored < 1 || bitsStored > 16 || denominator == 0 || !std::isfinite(ratio) ||
        target.samples <= 0)
        return false;
    const double levels = std::ldexp(1.0, bitsStored);
    const double unit = levels / 100;
    const double top = std::min(levels - 1, double(std::numeric_limits<T>::max()));
    for (int y = 0; y < target.height; ++y) {
        T* row = target.data + y * target.stride;
        for (int x = 0; x < target.width; ++x) {
            T* pixel = row + std::ptrdiff_t(x) * target.samples;
            double mean = 0;
            for (int s = 0; s < target.samples; ++s)
                mean += pixel[s] * target.scale - target.offset;
            mean /= target.samples;
            const double p = std::clamp(mean * ratio, 0.0, 100.0);
            const T v = T(std::min(std::trunc(p * unit), top));
            std::fill(pixel, pixel + target.samples, v);
        }
    }
    slope = 1 / unit;
    return true;
}

#define QX_PIXEL_COMBINE(T)                                                                                       \
    template bool accumulateRows(const SampleRows<T>&, const SampleRows<const T>&, int, AccumulateMode, int);          \
    template bool synthesizeRows(const SampleRows<T>&, const SampleRows<const T>&, const SampleRows<const T>&,    \
                                 double, double, double, double);
QX_PIXEL_COMBINE(std::uint8_t)
QX_PIXEL_COMBINE(std::int16_t)
QX_PIXEL_COMBINE(std::uint16_t)
template bool percentRows(const SampleRows<std::int16_t>&, int, double, double, double&);
template bool percentRows(const SampleRows<std::uint16_t>&, int, double, double, double&);
#undef QX_PIXEL_COMBINE

} // namespace util
