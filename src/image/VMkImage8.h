#pragma once

// A pixel image of unsigned 8-bit stored values, grey or colour. Colour
// pixels of every photometric interpretation it takes (RGB, palette, the
// YBR kinds) are brought to blue, green, red.

#include "image/VMkImageT.h"

class VMkImage8 final : public VMkImageT<std::uint8_t> {
public:
    explicit VMkImage8(std::string name = {}, int id = 0) : VMkImageT(std::move(name), id) {}

    void decodeCompressed(unsigned codecKind, const PixelInput& input, int photometric) override;
    void decodeRLE(const PixelInput& input, int photometric) override;
    void setRawPixels(const PixelInput& input, int photometric, PlanarConfiguration planar) override;

    // The colour conversions into rows of (3 × width + 3) / 4 × 4 bytes of
    // blue, green, red. Interleaved input is Y, Cb, Cr per pixel, planar
    // input three planes of width × height bytes; 4:2:2 input is Y1, Y2, Cb,
    // Cr per pair of pixels, (width + 1) / 2 pairs per row.
    static void convertYbrFull(std::uint8_t* out, const std::uint8_t* in, int width, int height, bool planar);
    static void convertYbrFull422(std::uint8_t* out, const std::uint8_t* in, int width, int height);
    static void convertYbrRct(std::uint8_t* out, const std::uint8_t* in, int width, int height, bool planar);
    static void convertRgb(std::uint8_t* out, const std::uint8_t* in, int width, int height, bool planar);

private:
    // Decodes palette indices and expands them into the pixel rows.
    void decodePalette(unsigned codecKind, bool rle, const std::uint8_t* data, std::size_t length,
                       const std::uint8_t* palette, int paletteBits);
};
