#include "mpr/MPRCache.h"

#include <algorithm>
#include <cstddef>

namespace {

std::size_t paddedRow(int width, int bytesPerPixel)
{
    return (std::size_t(width) * std::size_t(bytesPerPixel) + 3) / 4 * 4;
}

// Blue, green and red of one pixel of bytesPerPixel through a palette.
void colourOf(const std::uint8_t* pixel, int bytesPerPixel, const std::uint8_t* palette, std::uint8_t out[3])
{
    if (bytesPerPixel == 3) {
        out[0] = pixel[0], out[1] = pixel[1], out[2] = pixel[2];
        return;
    }
    if (palette) {
        const std::uint8_t* entry = palette + 4 * std::size_t(pixel[0]);
        out[0] = entry[0], out[1] = entry[1], out[2] = entry[2];
        return;
    }
    out[0] = out[1] = out[2] = pixel[0];
}

} // namespace

bool MPRCache::resampleImage(std::uint8_t* destination, const std::uint8_t* base, int width, int height,
                             int baseBytesPerPixel, const std::uint8_t* basePalette, const std::uint8_t* overlay,
                             int overlayWidth, int overlayHeight, int overlayBytesPerPixel,
                             const std::uint8_t* colorTable, int rate, int /*brightness*/, int x, int y,
                             bool /*flag*/, int /*method*/, int /*pattern*/, bool /*scaleFlag*/, double /*scale*/)
{
    if (!destination || width <= 0 || height <= 0 || (baseBytesPerPixel != 1 && baseBytesPerPixel != 3) ||
        (overlayBytesPerPixel != 1 && overlayBytesPerPixel != 3) || overlayWidth < 0 || overlayHeight < 0 ||
        (!overlay && overlayWidth > 0 && overlayHeight > 0))
        return false;
    if (!base)
        base = destination, baseBytesPerPixel = 3, basePalette = nullptr;
    const int weight = std::clamp(rate, 0, 100);
    const std::size_t destinationRow = paddedRow(width, 3);
    const std::size_t baseRow = paddedRow(width, baseBytesPerPixel);
    const std::size_t overlayRow = paddedRow(overlayWidth, overlayBytesPerPixel);
    for (int row = 0; row < height; ++row) {
        std::uint8_t* out = destination + std::size_t(row) * destinationRow;
        const std::uint8_t* in = base + std::size_t(row) * baseRow;
        const int overlayY = row - y;
        const bool rowCovered = overlay && overlayY >= 0 && overlayY < overlayHeight;
        for (int column = 0; column < width; ++column) {
            std::uint8_t b[3];
            colourOf(in + std::size_t(column) * std::size_t(baseBytesPerPixel), baseBytesPerPixel, basePalette, b);
            const int overlayX = column - x;
            if (rowCovered && overlayX >= 0 && overlayX < overlayWidth) {
                std::uint8_t o[3];
                colourOf(overlay + std::size_t(overlayY) * overlayRow +
                             std::size_t(overlayX) * std::size_t(overlayBytesPerPixel),
                         overlayBytesPerPixel, colorTable, o);
                for (int k = 0; k < 3; ++k)
                    b[k] = static_cast<std::uint8_t>((b[k] * (100 - weight) + o[k] * weight + 50) / 100);
            }
            std::uint8_t* p = out + 3 * std::size_t(column);
            p[0] = b[0], p[1] = b[1], p[2] = b[2];
        }
    }
    return true;
}
