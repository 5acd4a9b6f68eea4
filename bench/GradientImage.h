#pragma once
// A 16-bit (12 bits stored) native pixel image of side x side with a
// diagonal gradient that differs by index, windowed over its whole range:
// the loaded pixels of the rendering benchmarks.

#include "image/VMkImage.h"
#include "image/codec/PixelFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

inline std::unique_ptr<VMkImage> makeGradientImage(int side, int index)
{
    std::vector<std::uint16_t> pixels(std::size_t(side) * std::size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)] =
                std::uint16_t((x * 7 + y * 3 + index * 11) % 4096);
    PixelFormat format;
    format.size = {side, side};
    format.bitsAllocated = 16;
    format.bitsStored = 12;
    PixelInput input;
    input.data = reinterpret_cast<const std::uint8_t*>(pixels.data());
    input.length = pixels.size() * 2;
    std::unique_ptr<VMkImage> image = VMkImage::create(0, format, PixelCompression::Native, input);
    image->setWindow(4096, 2048);
    return image;
}
