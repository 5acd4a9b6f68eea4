#include "image/codec/PixelOrder.h"

#include <utility>

namespace {

template<typename T>
void swapRows(T* pixels, int width, int height, int samples, std::size_t stride)
{
    if (!pixels || samples != 3 || width <= 0 || height <= 0)
        return;
    for (int y = 0; y < height; ++y) {
        T* p = pixels + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x, p += 3)
            std::swap(p[0], p[2]);
    }
}

template<typename Index>
void expand(std::uint8_t* output, int width, int height, std::size_t outputRowBytes, const Index* indices,
            const std::uint8_t* palette, std::size_t entries)
{
    if (!output || !indices || !palette || width <= 0 || height <= 0)
        return;
    const std::uint8_t* red = palette;
    const std::uint8_t* green = palette + entries;
    const std::uint8_t* blue = palette + 2 * entries;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = output + std::size_t(y) * outputRowBytes;
        const Index* in = indices + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x, out += 3) {
            const std::size_t i = in[x];
            out[0] = blue[i];
            out[1] = green[i];
            out[2] = red[i];
        }
    }
}

} // namespace

void util::swapRedBlue(std::uint8_t* pixels, int width, int height, int samples, std::size_t rowBytes)
{
    swapRows(pixels, width, height, samples, rowBytes);
}

void util::swapRedBlue16(std::uint16_t* pixels, int width, int height, int samples, std::size_t rowStride)
{
    swapRows(pixels, width, height, samples, rowStride);
}

void util::expandPalette8(std::uint8_t* output, int width, int height, std::size_t outputRowBytes,
                          const std::uint8_t* indices, const std::uint8_t* palette)
{
    expand(output, width, height, outputRowBytes, indices, palette, 256);
}

void util::expandPalette16(std::uint8_t* output, int width, int height, std::size_t outputRowBytes,
                           const std::uint16_t* indices, const std::uint8_t* palette)
{
    expand(output, width, height, outputRowBytes, indices, palette, 65536);
}
