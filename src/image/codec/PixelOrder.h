#pragma once

// Sample order and palette helpers of decoded rows: red and blue exchanged in
// place, palette indices turned into blue-green-red pixels.

#include <cstddef>
#include <cstdint>

namespace util {

// Exchanges the first and third byte of every pixel of height rows of
// width pixels, rowBytes apart, when samples is 3; other counts are left.
void swapRedBlue(std::uint8_t* pixels, int width, int height, int samples, std::size_t rowBytes);
// The same for 16-bit samples; the row stride is counted in 16-bit words.
void swapRedBlue16(std::uint16_t* pixels, int width, int height, int samples, std::size_t rowStride);

// Palette indices (packed rows of width indices) into blue-green-red bytes,
// rows outputRowBytes apart. The palette holds the red, green and blue
// tables one after the other, 256 entries each for byte indices, 65536 for
// 16-bit indices.
void expandPalette8(std::uint8_t* output, int width, int height, std::size_t outputRowBytes,
                    const std::uint8_t* indices, const std::uint8_t* palette);
void expandPalette16(std::uint8_t* output, int width, int height, std::size_t outputRowBytes,
                     const std::uint16_t* indices, const std::uint8_t* palette);

} // namespace util
