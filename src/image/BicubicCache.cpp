#include "image/BicubicCache.h"

#include <algorithm>


template<typename T>
void BicubicCache::sample(T* out, const util::SampleBlock<const T>& block, int x, int y, double zoom, bool borderHigh,
                          int lowest, int highest)
{
    const T* source = block.data;
    const int sourceWidth = block.width, sourceHeight = block.height, sourceStride = block.stride;
    const int channels = block.channels;
    if (channels < 1 || channels > maxChannels)
        return;
    const double sx = x / zoom;
    const double sy = y / zoom;
    const int ix = static_cast<int>(sx);
    const int iy = static_cast<int>(sy);
    const float fx = static_cast<float>(sx - ix);
    const float fy = static_cast<float>(sy - iy);
    const float fx2 = fx * fx;
    const float fx3 = fx2 * fx;

    if (!filled_ || ix != keyX_ || iy != keyY_) {
        const float border = static_cast<float>(borderHigh ? highest : lowest);
        const bool inside = ix >= 1 && ix <= sourceWidth - 3 && iy >= 1 && iy <= sourceHeight - 3;
        for (int c = 0; c < channels; ++c) {
            for (int r = 0; r < 4; ++r) {
                const int row = iy - 1 + r;
                float p[4];
                if (inside) {
                    const T* s = source + static_cast<std::ptrdiff_t>(row) * sourceStride +
                                 static_cast<std::ptrdiff_t>(ix - 1) * channels + c;
                    for (int k = 0; k < 4; ++k)
                        p[k] = static_cast<float>(s[k * channels]);
                } else {
                    const bool rowInside = row >= 0 && row < sourceHeight;
                    for (int k = 0; k < 4; ++k) {
                        const int column = ix - 1 + k;
                        p[k] = rowInside && column >= 0 && column < sourceWidth
                                   ? static_cast<float>(source[static_cast<std::ptrdiff_t>(row) * sourceStride +
                                                               static_cast<std::ptrdiff_t>(column) * channels + c])
                                   : border;
                    }
                }
                cubicCoefficients(coefficients_[c][r], p[0], p[1], p[2], p[3]);
            }
        }
        keyX_ = ix;
        keyY_ = iy;
        filled_ = true;
    }

    const float fy2 = fy * fy;
    const float fy3 = fy2 * fy;
    for (int c = 0; c < channels; ++c) {
        for (int r = 0; r < 4; ++r)
            rowValues_[r] = cubicValue(coefficients_[c][r], fx, fx2, fx3);
        float a[4];
        cubicCoefficients(a, rowValues_[0], rowValues_[1], rowValues_[2], rowValues_[3]);
        out[c] = static_cast<T>(finalValue(cubicValue(a, fy, fy2, fy3), lowest, highest));
    }
}

template void BicubicCache::sample<std::uint8_t>(std::uint8_t*, const util::SampleBlock<const std::uint8_t>&, int, int,
                                                 double, bool, int, int);
template void BicubicCache::sample<std::int16_t>(std::int16_t*, const util::SampleBlock<const std::int16_t>&, int, int,
                                                 double, bool, int, int);
template void BicubicCache::sample<std::uint16_t>(std::uint16_t*, const util::SampleBlock<const std::uint16_t>&, int,
                                                  int, double, bool, int, int);

void BicubicCache::sample16(std::int16_t* out, const util::SampleBlock<const std::int16_t>& source, int x, int y,
                            double zoom, bool borderHigh)
{
    sample(out, source, x, y, zoom, borderHigh, -32766, 32767);
}

void BicubicCache::sample16u(std::uint16_t* out, const util::SampleBlock<const std::uint16_t>& source, int x, int y,
                             double zoom, bool borderHigh)
{
    sample(out, source, x, y, zoom, borderHigh, 0, 65535);
}

void BicubicCache::sample12(std::uint16_t* out, const util::SampleBlock<const std::uint16_t>& source, int x, int y,
                            double zoom, bool borderHigh)
{
    sample(out, source, x, y, zoom, borderHigh, 0, 4095);
}

void BicubicCache::sample8(std::uint8_t* out, const util::SampleBlock<const std::uint8_t>& source, int x, int y,
                           double zoom, bool borderHigh)
{
    sample(out, source, x, y, zoom, borderHigh, 0, 255);
}
