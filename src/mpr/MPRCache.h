#pragma once

// The render cache of the MPR views. For now its blend of a rendered
// overlay image into a 24-bit base bitmap, which the fused drawing of image
// records uses: a plain alpha blend by the rate.

#include <cstdint>

class MPRCache {
public:
    // Rows of every bitmap are padded to four bytes. destination: width ×
    // height pixels of 3 bytes (blue, green, red). base: the same size with
    // baseBytesPerPixel (1 grey or colour-table index, 3 blue-green-red),
    // read from destination itself when null. Palettes and colour tables
    // are 256 entries of 4 bytes (blue, green, red, unused); null: grey.
    // The overlay (overlayBytesPerPixel 1 or 3) lies at (x, y) of the base;
    // each of its pixels inside the base becomes base × (100 − rate) / 100
    // + overlay × rate / 100, rate clamped to 0..100. Brightness, flag,
    // method, pattern and the scale are taken as they come. False when a
    // size or pointer does not make sense; nothing is written then.
    static bool resampleImage(std::uint8_t* destination, const std::uint8_t* base, int width, int height,
                              int baseBytesPerPixel, const std::uint8_t* basePalette, const std::uint8_t* overlay,
                              int overlayWidth, int overlayHeight, int overlayBytesPerPixel,
                              const std::uint8_t* colorTable, int rate, int brightness, int x, int y, bool flag,
                              int method, int pattern, bool scaleFlag, double scale);
};
