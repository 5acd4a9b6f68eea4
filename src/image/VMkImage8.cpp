#include "image/VMkImage8.h"

#include "image/IBufferObject.h"
#include "image/codec/PixelOrder.h"
#include "image/codec/Raw2Jpg.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::uint8_t limit(double v)
{
    return static_cast<std::uint8_t>(std::trunc(std::clamp(v, 0.0, 255.0)));
}

void ybrToBgr(std::uint8_t* out, int y, int cb, int cr)
{
    out[2] = limit(y + 1.402 * (cr - 128));
    out[1] = limit(y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128));
    out[0] = limit(y + 1.772 * (cb - 128));
}

std::size_t bgrStride(int width) { return (3 * std::size_t(width) + 3) / 4 * 4; }

// The three samples of pixel i of an interleaved or planar block.
struct Samples {
    const std::uint8_t* in;
    std::size_t plane;
    bool planar;
    void get(std::size_t i, int& a, int& b, int& c) const
    {
        if (planar) {
            a = in[i];
            b = in[plane + i];
            c = in[2 * plane + i];
        } else {
            a = in[3 * i];
            b = in[3 * i + 1];
            c = in[3 * i + 2];
        }
    }
};

template<typename Convert>
void convertPixels(std::uint8_t* out, const std::uint8_t* in, int width, int height, bool planar, Convert convert)
{
    const Samples s{in, std::size_t(width) * std::size_t(height), planar};
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out + std::size_t(y) * bgrStride(width);
        for (int x = 0; x < width; ++x) {
            int a = 0, b = 0, c = 0;
            s.get(std::size_t(y) * std::size_t(width) + std::size_t(x), a, b, c);
            convert(row + 3 * std::size_t(x), a, b, c);
        }
    }
}

[[noreturn]] void refuse(std::uint32_t message) { throw VMkReadException(util::getMessage(message)); }

// The message of a photometric kind the 8-bit class does not take, first
// the RLE message numbers (228..234), else the native ones (235..241); 0
// for the kinds it takes.
std::uint32_t unsupportedMessage(int kind, std::uint32_t first)
{
    switch (kind) {
    case VMkImage::Hsv: return first;
    case VMkImage::Argb: return first + 1;
    case VMkImage::Cmyk: return first + 2;
    case VMkImage::YbrPartial422: return first + 3;
    case VMkImage::YbrRcp: return first + 4;
    case VMkImage::YbrIct: return first + 5;
    default: return kind >= 1 && kind <= 11 ? 0 : first + 6;
    }
}

bool isJpegCodec(unsigned kind) { return kind >= Raw2Jpg::Jpeg8 && kind <= Raw2Jpg::Lossless16; }

// The colour a JPEG stream without markers of its own is read in.
std::vector<std::uint8_t> scratch(std::size_t bytes)
{
    try {
        return std::vector<std::uint8_t>(bytes);
    } catch (const std::bad_alloc&) {
        refuse(241);
    }
}

} // namespace

void VMkImage8::convertYbrFull(std::uint8_t* out, const std::uint8_t* in, int width, int height, bool planar)
{
    convertPixels(out, in, width, height, planar, ybrToBgr);
}

void VMkImage8::convertYbrRct(std::uint8_t* out, const std::uint8_t* in, int width, int height, bool planar)
{
    convertPixels(out, in, width, height, planar, [](std::uint8_t* p, int y, int cb, int cr) {
        const int g = std::max(0, y - int(std::floor((cb + cr) / 4.0)));
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(g + cr);
        p[0] = static_cast<std::uint8_t>(g + cb);
    });
}

void VMkImage8::convertRgb(std::uint8_t* out, const std::uint8_t* in, int width, int height, bool planar)
{
    convertPixels(out, in, width, height, planar, [](std::uint8_t* p, int r, int g, int b) {
        p[0] = static_cast<std::uint8_t>(b);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
    });
}

void VMkImage8::convertYbrFull422(std::uint8_t* out, const std::uint8_t* in, int width, int height)
{
    const std::size_t pairs = (std::size_t(width) + 1) / 2;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out + std::size_t(y) * bgrStride(width);
        const std::uint8_t* src = in + std::size_t(y) * pairs * 4;
        for (std::size_t k = 0; k < pairs; ++k, src += 4) {
            ybrToBgr(row + 6 * k, src[0], src[2], src[3]);
            if (2 * k + 1 < std::size_t(width))
                ybrToBgr(row + 6 * k + 3, src[1], src[2], src[3]);
        }
    }
}

void VMkImage8::decodePalette(unsigned codecKind, bool rle, const std::uint8_t* data, std::size_t length,
                              const std::uint8_t* palette, int paletteBits)
{
    Pixels p(storage.pixels.get());
    if (!p.data || samplesPerPixel != 3)
        return;
    const std::size_t indexBytes = paletteBits > 8 ? 2 : 1;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    std::vector<std::uint8_t> indices = scratch(count * indexBytes);
    PixelFormat format = storedFormat();
    format.samplesPerPixel = 1;
    format.bitsStored = paletteBits;
    format.bitsAllocated = paletteBits > 8 ? 16 : 8;
    const Raw2Jpg::Output output{indices.data(), indices.size(), Raw2Jpg::RowLayout::Packed};
    if (rle)
        Raw2Jpg::instance()->decodeRLE(data, length, format, output);
    else
        Raw2Jpg::instance()->decode(codecKind, data, length, format, output);
    if (indexBytes == 2)
        util::expandPalette16(p.data, width, height, bgrStride(width),
                              reinterpret_cast<const std::uint16_t*>(indices.data()), palette);
    else
        util::expandPalette8(p.data, width, height, bgrStride(width), indices.data(), palette);
}

void VMkImage8::decodeCompressed(unsigned codecKind, const PixelInput& input, int photometric)
{
    if (!storage.pixels)
        return;
    if (input.palette) {
        decodePalette(codecKind, false, input.data, input.length, input.palette, input.paletteBits);
        return;
    }
    Pixels p(storage.pixels.get());
    if (!p.data)
        return;
    // The JPEG decoders already give red, green, blue for YBR streams; the
    // other codecs give the YBR samples as stored.
    if (samplesPerPixel == 3 && !isJpegCodec(codecKind) &&
        (photometric == YbrFull || photometric == YbrFull422)) {
        std::vector<std::uint8_t> packed = scratch(3 * std::size_t(width) * std::size_t(height));
        Raw2Jpg::instance()->decode(codecKind, input.data, input.length, storedFormat(),
                                    {packed.data(), packed.size(), Raw2Jpg::RowLayout::Packed});
        convertYbrFull(p.data, packed.data(), width, height, false);
        return;
    }
    // A colour stream without markers of its own takes its colour space from
    // the frame's attributes.
    PixelFormat format = storedFormat();
    format.photometric = photometric;
    Raw2Jpg::instance()->decode(codecKind, input.data, input.length, format,
                                {p.data, p.bytes, Raw2Jpg::RowLayout::Bitmap});
}

void VMkImage8::decodeRLE(const PixelInput& input, int photometric)
{
    if (!storage.pixels)
        return;
    if (const std::uint32_t message = unsupportedMessage(photometric, 228))
        refuse(message);
    const std::uint8_t* data = input.data;
    const std::size_t length = input.length;
    if ((photometric == Monochrome || photometric == Rgb) && input.palette) {
        decodePalette(0, true, data, length, input.palette, input.paletteBits);
        return;
    }
    Pixels p(storage.pixels.get());
    if (!p.data)
        return;
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    if (samplesPerPixel == 3 && (photometric == YbrFull || photometric == YbrRct)) {
        std::vector<std::uint8_t> packed = scratch(3 * pixels);
        Raw2Jpg::instance()->decodeRLE(data, length, storedFormat(),
                                       {packed.data(), packed.size(), Raw2Jpg::RowLayout::Packed});
        if (photometric == YbrFull)
            convertYbrFull(p.data, packed.data(), width, height, false);
        else
            convertYbrRct(p.data, packed.data(), width, height, false);
        return;
    }
    if (samplesPerPixel == 3 && photometric == YbrFull422) {
        const int pairs = (width + 1) / 2;
        std::vector<std::uint8_t> packed = scratch(std::size_t(height) * std::size_t(pairs) * 4);
        PixelFormat format = storedFormat();
        format.size.width = pairs;
        format.samplesPerPixel = 4;
        Raw2Jpg::instance()->decodeRLE(data, length, format,
                                       {packed.data(), packed.size(), Raw2Jpg::RowLayout::Packed});
        convertYbrFull422(p.data, packed.data(), width, height);
        return;
    }
    Raw2Jpg::instance()->decodeRLE(data, length, storedFormat(), {p.data, p.bytes, Raw2Jpg::RowLayout::Bitmap});
}

void VMkImage8::setRawPixels(const PixelInput& input, int photometric, PlanarConfiguration planarConfiguration)
{
    const std::uint8_t* data = input.data;
    const std::uint8_t* palette = input.palette;
    const bool planar = planarConfiguration == PlanarConfiguration::Planar;
    if (!storage.pixels || !data)
        return;
    Pixels p(storage.pixels.get());
    if (!p.data)
        return;
    const std::size_t stride = std::size_t(rowStride());
    if (palette) {
        if (samplesPerPixel != 3)
            return;
        if (input.paletteBits > 8)
            util::expandPalette16(p.data, width, height, stride, reinterpret_cast<const std::uint16_t*>(data),
                                  palette);
        else
            util::expandPalette8(p.data, width, height, stride, data, palette);
        return;
    }
    if (samplesPerPixel == 1) {
        for (int y = 0; y < height; ++y)
            std::copy_n(data + std::size_t(y) * std::size_t(width), width, p.data + std::size_t(y) * stride);
        return;
    }
    if (const std::uint32_t message = unsupportedMessage(photometric, 235))
        refuse(message);
    if (samplesPerPixel != 3)
        refuse(241);
    switch (photometric) {
    case Rgb: convertRgb(p.data, data, width, height, planar); break;
    case YbrFull: convertYbrFull(p.data, data, width, height, planar); break;
    case YbrFull422: convertYbrFull422(p.data, data, width, height); break;
    case YbrRct: convertYbrRct(p.data, data, width, height, planar); break;
    default: refuse(241);
    }
}
