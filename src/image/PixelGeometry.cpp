#include "image/PixelGeometry.h"

#include "image/IBufferObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace util {

int paddedStride(int width, int samples)
{
    return (samples * width + 3) / 4 * 4;
}

bool isQuarterTurn(int angle)
{
    return angle == 0 || angle == 90 || angle == 180 || angle == 270;
}

void rotatedPosition(int angle, bool mirror, int width, int height, int r, int c, int& row, int& column)
{
    switch (angle) {
    case 90:
        row = c, column = mirror ? r : height - 1 - r;
        break;
    case 180:
        row = height - 1 - r, column = mirror ? c : width - 1 - c;
        break;
    case 270:
        row = width - 1 - c, column = mirror ? height - 1 - r : r;
        break;
    default:
        row = r, column = mirror ? width - 1 - c : c;
        break;
    }
}

namespace {

double roundHalfAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

} // namespace

template<typename T>
void copyRotated(const SampleBlock<const T>& block, const RECT* rect, QuarterTurn turn, bool invert, PixelRows<T>& result)
{
    const T* source = block.data;
    const int width = block.width, height = block.height, samples = block.channels;
    const std::ptrdiff_t stride = block.stride;
    int angle = turn.angle;
    const bool mirror = turn.mirror;
    std::vector<T>& out = result.samples;
    int& outWidth = result.width;
    int& outHeight = result.height;
    int left = 0, top = 0, right = width, bottom = height;
    if (rect && rect->right > rect->left) {
        left = std::max(rect->left, 0);
        right = std::min(rect->right, width);
    }
    if (rect && rect->bottom > rect->top) {
        top = std::max(rect->top, 0);
        bottom = std::min(rect->bottom, height);
    }
    const int w = std::max(right - left, 0), h = std::max(bottom - top, 0);
    if (!isQuarterTurn(angle))
        angle = 0;
    const bool turned = angle == 90 || angle == 270;
    outWidth = turned ? h : w;
    outHeight = turned ? w : h;
    out.assign(std::size_t(samples) * w * h, T(0));
    for (int r = 0; r < h; ++r) {
        const T* src = source + (top + r) * stride + std::ptrdiff_t(left) * samples;
        for (int c = 0; c < w; ++c, src += samples) {
            int row, column;
            rotatedPosition(angle, mirror, w, h, r, c, row, column);
            T* dst = out.data() + (std::size_t(row) * outWidth + column) * samples;
            for (int s = 0; s < samples; ++s) {
                const T v = src[samples - 1 - s];
                dst[s] = invert ? T(~v) : v;
            }
        }
    }
}

template<typename T>
bool rotatePixels(const T* source, PaddedLayout layout, QuarterTurn turn, PixelRows<T>& result)
{
    const int width = layout.width, height = layout.height, samples = layout.samples;
    const int angle = turn.angle;
    const bool mirror = turn.mirror;
    if (!isQuarterTurn(angle))
        return false;
    std::vector<T>& out = result.samples;
    int& outWidth = result.width;
    int& outHeight = result.height;
    const bool turned = angle == 90 || angle == 270;
    outWidth = turned ? height : width;
    outHeight = turned ? width : height;
    const int stride = paddedStride(width, samples), outStride = paddedStride(outWidth, samples);
    out.assign(std::size_t(outStride) * outHeight, T(0));
    for (int r = 0; r < height; ++r) {
        const T* src = source + std::ptrdiff_t(r) * stride;
        for (int c = 0; c < width; ++c, src += samples) {
            int row, column;
            rotatedPosition(angle, mirror, width, height, r, c, row, column);
            std::copy(src, src + samples, out.data() + std::size_t(row) * outStride + std::size_t(column) * samples);
        }
    }
    return true;
}

template<typename T>
bool stretchPixels(const T* source, PaddedLayout layout, double a, double b, PixelRows<T>& result)
{
    const int width = layout.width, height = layout.height, samples = layout.samples;
    std::vector<T>& out = result.samples;
    int& outWidth = result.width;
    int& outHeight = result.height;
    if (!(a > 0) || !(b > 0) || a == b || !std::isfinite(a) || !std::isfinite(b) ||
        std::max(a, b) / std::min(a, b) > kMaxAspectRatio || width <= 0 || height <= 0)
        return false;
    const bool columns = a > b;
    const int newWidth = columns ? int(roundHalfAway(width * a / b)) : width;
    const int newHeight = columns ? height : int(roundHalfAway(height * b / a));
    const int stride = paddedStride(width, samples), outStride = paddedStride(newWidth, samples);
    std::size_t elements = 0;
    if (!checkedProduct({std::size_t(outStride), std::size_t(newHeight)}, elements) ||
        !checkedBufferBytes(elements, sizeof(T), elements))
        return false;
    out.assign(std::size_t(outStride) * newHeight, T(0));
    const int oldSize = columns ? width : height;
    for (int i = 0; i < (columns ? newWidth : newHeight); ++i) {
        const double s = columns ? i * b / a : i * a / b;
        const int f = int(std::floor(s));
        const int g = std::min(int(std::ceil(s)), oldSize - 1);
        const double t = s - f;
        const int lines = columns ? newHeight : newWidth;
        for (int j = 0; j < lines; ++j) {
            // Element positions of the two neighbours and the destination.
            const int y = columns ? j : f, x = columns ? f : j;
            const int y2 = columns ? j : g, x2 = columns ? g : j;
            const int dy = columns ? j : i, dx = columns ? i : j;
            const T* p = source + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * samples;
            const T* q = source + std::ptrdiff_t(y2) * stride + std::ptrdiff_t(x2) * samples;
            T* d = out.data() + std::size_t(dy) * outStride + std::size_t(dx) * samples;
            for (int k = 0; k < samples; ++k)
                d[k] = f == g ? p[k] : T(p[k] + roundHalfAway((double(q[k]) - p[k]) * t));
        }
    }
    outWidth = newWidth;
    outHeight = newHeight;
    return true;
}

template<typename T>
bool cropPixels(T* data, PaddedLayout layout, const RECT& margins, int& outWidth, int& outHeight)
{
    const int width = layout.width, height = layout.height, samples = layout.samples;
    const int left = margins.left, top = margins.top, right = margins.right, bottom = margins.bottom;
    const int newWidth = width - left - right, newHeight = height - top - bottom;
    if (left < 0 || top < 0 || right < 0 || bottom < 0 || newWidth <= 0 || newHeight <= 0)
        return false;
    const int stride = paddedStride(width, samples), newStride = paddedStride(newWidth, samples);
    for (int n = 0; n < newHeight; ++n) {
        const T* src = data + std::ptrdiff_t(top + n) * stride + std::ptrdiff_t(left) * samples;
        T* dst = data + std::ptrdiff_t(n) * newStride;
        std::memmove(dst, src, sizeof(T) * std::size_t(samples) * newWidth);
        std::fill(dst + std::ptrdiff_t(samples) * newWidth, dst + newStride, T(0));
    }
    outWidth = newWidth;
    outHeight = newHeight;
    return true;
}

#define QX_PIXEL_GEOMETRY(T)                                                                                      \
    template void copyRotated(const SampleBlock<const T>&, const RECT*, QuarterTurn, bool, PixelRows<T>&);        \
    template bool rotatePixels(const T*, PaddedLayout, QuarterTurn, PixelRows<T>&);                               \
    template bool stretchPixels(const T*, PaddedLayout, double, double, PixelRows<T>&);                           \
    template bool cropPixels(T*, PaddedLayout, const RECT&, int&, int&);
QX_PIXEL_GEOMETRY(std::uint8_t)
QX_PIXEL_GEOMETRY(std::int16_t)
QX_PIXEL_GEOMETRY(std::uint16_t)
#undef QX_PIXEL_GEOMETRY

} // namespace util
