#pragma once

// The bytes of one frame and what comes with them, as the image factory
// hands them to the fill operations of the image classes.

#include "image/codec/PixelFormat.h"

#include <cstddef>
#include <cstdint>

class ImageOverlay;

// The pixel compression of a transfer syntax; any value not named is read
// as native data.
enum class PixelCompression : int {
    Native = 0,
    JpegBaseline = 1,
    JpegExtended = 2,
    JpegLossless = 3,
    JpegLS = 5,
    Jpeg2000 = 6,
    Mpeg2 = 7,
    Rle = 8,
};

struct PixelInput {
    const std::uint8_t* data = nullptr; // null: an image of zeros
    std::size_t length = 0;
    // The red, green and blue tables of a palette-colour image (each
    // 2^paletteBits entries), else null.
    const std::uint8_t* palette = nullptr;
    int paletteBits = 0;
    // An overlay plane held in the bits above the stored ones, or null, and
    // its bit.
    const ImageOverlay* overlay = nullptr;
    int bitPosition = 0;
    // Clear the bits above the stored ones.
    bool maskHighBits = false;
};
