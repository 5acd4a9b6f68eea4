#include "image/BitmapInfo.h"

#include "image/IBufferObject.h"
#include "image/PaletteManager.h"
#include "image/ParallelRows.h"
#include "image/Tolerance.h"
#include "util/NamedBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::uint32_t BITMAPINFO::mask(int index) const
{
    std::uint32_t value = 0;
    std::memcpy(&value, &bmiColors[index], sizeof value);
    return value;
}

void BITMAPINFO::setMask(int index, std::uint32_t mask)
{
    std::memcpy(static_cast<void*>(&bmiColors[index]), &mask, sizeof mask);
}

std::unique_ptr<BITMAPINFO> util::createBitmapInfo(int width, int height, int bitsPerSample, int samplesPerPixel,
                                                   const RGBQUAD* palette, bool inverted)
{
    auto info = std::make_unique<BITMAPINFO>();
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biWidth = width;
    h.biHeight = -height;
    const std::uint32_t rows = static_cast<std::uint32_t>(std::max(height, 0));
    const std::uint32_t columns = static_cast<std::uint32_t>(std::max(width, 0));
    if (bitsPerSample == 1) {
        h.biBitCount = 1;
        h.biClrUsed = 2;
        if (palette) {
            info->bmiColors[0] = palette[0];
            info->bmiColors[1] = palette[1];
        } else {
            info->bmiColors[1] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
        }
    } else if (samplesPerPixel > 1) {
        h.biBitCount = 24;
        h.biSizeImage = (3 * columns + 3) / 4 * 4 * rows;
    } else if (bitsPerSample <= 8) {
        h.biBitCount = 8;
        h.biClrUsed = 256;
        h.biSizeImage = (columns + 3) / 4 * 4 * rows;
        if (palette) {
            std::copy(palette, palette + 256, info->bmiColors);
        } else {
            // A plain grey ramp until the display palette is set up.
            PaletteManager::Table entries{};
            for (int i = 0; i < 256; ++i) {
                const auto level = static_cast<std::uint8_t>(inverted ? 255 - i : i);
                entries[4 * i] = entries[4 * i + 1] = entries[4 * i + 2] = level;
            }
            PaletteManager::instance().getEntries(entries.data(), inverted);
            std::memcpy(static_cast<void*>(info->bmiColors), entries.data(), entries.size());
        }
    } else {
        h.biBitCount = 16;
        h.biCompression = BI_BITFIELDS;
        h.biClrUsed = 1;
        h.biSizeImage = columns * 2 * rows;
        const std::uint32_t mask = bitsPerSample == 10 ? 0x3FF : bitsPerSample == 11 ? 0x7FF
                                                           : bitsPerSample == 12 ? 0xFFF
                                                                                 : 0;
        for (int i = 0; i < 3; ++i)
            info->setMask(i, mask);
    }
    return info;
}

std::uint32_t util::setBitmapInfoSize(BITMAPINFO* info, int width, int height, int samplesPerPixel)
{
    if (!info)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biWidth = width;
    h.biHeight = -height;
    const std::uint32_t bytes = h.biBitCount / 8u * static_cast<std::uint32_t>(std::max(width, 0));
    const std::uint32_t rows = static_cast<std::uint32_t>(std::max(height, 0));
    h.biSizeImage = samplesPerPixel == 1 && h.biBitCount > 8 ? rows * ((bytes + 1) / 2 * 2) : rows * ((bytes + 3) / 4 * 4);
    return h.biSizeImage;
}

int util::bitmapRowBytes(const BITMAPINFOHEADER& header)
{
    return static_cast<int>((static_cast<std::int64_t>(std::abs(header.biWidth)) * header.biBitCount + 31) / 32 * 4);
}

void util::scaleSize(int width, int height, double scale, int* outWidth, int* outHeight)
{
    const auto scaled = [scale](int value) {
        const double v = std::trunc(value * scale + 0.5);
        const int n = std::isfinite(v) ? static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0)) : 0;
        return n == 0 ? 1 : n;
    };
    if (outWidth)
        *outWidth = scaled(width);
    if (outHeight)
        *outHeight = scaled(height);
}

double util::getFitRatioD(double sourceWidth, double sourceHeight, double targetWidth, double targetHeight)
{
    return std::min(targetWidth / sourceWidth, targetHeight / sourceHeight);
}

double util::getFitRatio(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    return getFitRatioD(sourceWidth, sourceHeight, targetWidth, targetHeight);
}

double util::getFillRatioD(double sourceWidth, double sourceHeight, double targetWidth, double targetHeight)
{
    return std::max(targetWidth / sourceWidth, targetHeight / sourceHeight);
}

double util::getFillRatio(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    return getFillRatioD(sourceWidth, sourceHeight, targetWidth, targetHeight);
}

namespace {

template<typename T>
void windowRows(const util::NamedBuffer* source, int width, int height, int samplesPerPixel,
                const util::GrayWindow& window, util::NamedBuffer* destination)
{
    const double windowWidth = window.width, windowCenter = window.centre;
    const double slope = window.slope, offset = window.offset;
    if (!source || !destination || width <= 0 || height <= 0 || samplesPerPixel < 1)
        return;
    std::size_t rowElements = 0;
    std::size_t total = 0;
    if (!util::checkedProduct({static_cast<std::size_t>(width), static_cast<std::size_t>(samplesPerPixel)},
                              rowElements))
        return;
    rowElements = (rowElements + 3) / 4 * 4;
    if (!util::checkedProduct({rowElements, static_cast<std::size_t>(height)}, total) ||
        source->size() / sizeof(T) < total || !source->data() || !destination->allocate(total, false))
        return;
    constexpr double eps = 0x1p-52;
    double low = 0;
    double high = 255;
    if (util::compare(windowCenter, 127, eps) < 0 || util::compare(windowCenter, 128, eps) > 0 ||
        !util::isEqual(windowWidth, 256, eps)) {
        low = windowCenter - windowWidth * 0.5;
        high = low + windowWidth;
    }
    const auto* in = reinterpret_cast<const T*>(source->data());
    std::uint8_t* out = destination->data();
    const std::size_t values = static_cast<std::size_t>(width) * samplesPerPixel;
    util::parallelRows(height, total, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const T* s = in + rowElements * y;
            std::uint8_t* d = out + rowElements * y;
            for (std::size_t x = 0; x < values; ++x) {
                const double v = s[x] * slope - offset;
                if (v <= low) {
                    d[x] = 0;
                } else if (v >= high) {
                    d[x] = 255;
                } else {
                    // Held in 0..255 also where rounding or a window that is
                    // not a number would leave it.
                    const double t = (v - low) * 256 / (high - low);
                    d[x] = t >= 255 ? 255 : t > 0 ? static_cast<std::uint8_t>(t) : 0;
                }
            }
        }
    });
}

} // namespace

void util::windowToGray8(const NamedBuffer* source, int width, int height, int samplesPerPixel,
                         const GrayWindow& window, NamedBuffer* destination)
{
    windowRows<std::uint8_t>(source, width, height, samplesPerPixel, window, destination);
}

void util::windowToGray8S(const NamedBuffer* source, int width, int height, int samplesPerPixel,
                          const GrayWindow& window, NamedBuffer* destination)
{
    windowRows<std::int16_t>(source, width, height, samplesPerPixel, window, destination);
}

void util::windowToGray8U(const NamedBuffer* source, int width, int height, int samplesPerPixel,
                          const GrayWindow& window, NamedBuffer* destination)
{
    windowRows<std::uint16_t>(source, width, height, samplesPerPixel, window, destination);
}
