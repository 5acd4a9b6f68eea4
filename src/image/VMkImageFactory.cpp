// VMkImage::create: the image class, format and decoder for one frame.
#include "image/IBufferObject.h"
#include "image/ImageOptions.h"
#include "image/VMkImage.h"
#include "image/VMkImage16.h"
#include "image/VMkImage16u.h"
#include "image/VMkImage8.h"
#include "image/codec/Raw2Jpg.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <exception>
#include <memory>

namespace {

unsigned jpegCodec(int bitsAllocated, unsigned narrow, unsigned wide) { return bitsAllocated <= 8 ? narrow : wide; }

// The bytes a native frame needs; false when the product overflows.
bool nativeLength(const PixelFormat& format, const PixelInput& input, std::size_t& out)
{
    const std::size_t w = std::size_t(format.size.width), h = std::size_t(format.size.height);
    if (input.palette)
        return util::checkedProduct({w, h, std::size_t(input.paletteBits > 8 ? 2 : 1)}, out);
    if (format.photometric == VMkImage::YbrFull422 && format.bitsAllocated <= 8)
        return util::checkedProduct({(w + 1) / 2, h, 4}, out);
    return util::checkedProduct(
        {w, h, std::size_t(format.samplesPerPixel), std::size_t(format.bitsAllocated > 8 ? 2 : 1)}, out);
}

// The bytes the image's stored values take (rows padded to 4 elements);
// false when the product overflows.
bool frameBytes(const PixelFormat& format, std::size_t& out)
{
    const std::size_t w = std::size_t(format.size.width), h = std::size_t(format.size.height);
    const std::size_t row = (std::size_t(format.samplesPerPixel) * w + 3) / 4 * 4;
    return util::checkedProduct({row, h, std::size_t(format.bitsAllocated > 8 ? 2 : 1)}, out);
}

// The frame the decoders are asked for: palette indices for palette colour,
// one sample of 16-bit words for the wide classes.
PixelFormat decodedFormat(const PixelFormat& format, const PixelInput& input)
{
    PixelFormat decoded = format;
    if (input.palette) {
        decoded.samplesPerPixel = 1;
        decoded.bitsStored = input.paletteBits;
        decoded.bitsAllocated = input.paletteBits > 8 ? 16 : 8;
    } else if (format.bitsAllocated > 8) {
        decoded.samplesPerPixel = 1;
    }
    return decoded;
}

// An RLE segment gives at most 128 bytes for every 2 it holds: data too
// short for the frame cannot be one, whatever its header says.
bool rleCanFill(const PixelFormat& format, const PixelInput& input)
{
    std::size_t bytes = 0;
    const PixelFormat decoded = decodedFormat(format, input);
    const std::size_t sampleBytes = decoded.bitsAllocated > 8 ? 2 : 1;
    return util::checkedProduct({std::size_t(decoded.size.width), std::size_t(decoded.size.height),
                                 std::size_t(decoded.samplesPerPixel), sampleBytes},
                                bytes) &&
           bytes / 64 <= input.length;
}

std::unique_ptr<VMkImage> newImage(int id, const PixelFormat& format)
{
    std::unique_ptr<VMkImage> image;
    if (format.bitsAllocated <= 8)
        image = std::make_unique<VMkImage8>(std::string(), id);
    else if (format.isSigned)
        image = std::make_unique<VMkImage16>(std::string(), id);
    else
        image = std::make_unique<VMkImage16u>(std::string(), id);
    image->setFormat(format.size, format.samplesPerPixel, format.bitsStored, format.bitsAllocated, format.isSigned,
                     format.isMonochrome1);
    return image;
}

} // namespace

std::unique_ptr<VMkImage> VMkImage::create(int id, const PixelFormat& format, PixelCompression compression,
                                           const PixelInput& input)
{
    return create(id, format, compression, input, ImageOptions::current());
}

std::unique_ptr<VMkImage> VMkImage::create(int id, const PixelFormat& format, PixelCompression compression,
                                           const PixelInput& input, const ImageOptions& options)
{
    const int bitsStored = format.bitsStored, bitsAllocated = format.bitsAllocated;
    // Only bytes and 16-bit words are held; anything else would be read
    // with the wrong sample size.
    if (bitsAllocated <= 0 || (bitsAllocated > 8 && bitsAllocated != 16) || bitsStored <= 0 || bitsStored > 16 ||
        bitsStored > bitsAllocated)
        throw VMkReadException(util::getMessage(msg::IncorrectImageFormat_241));
    if (format.size.width <= 0 || format.size.height <= 0 || format.samplesPerPixel <= 0)
        return nullptr;
    // The data is checked against the attributes before the frame's memory
    // is taken: a few bytes that declare a huge frame cost no more than their
    // size. A frame past the limit is refused whatever its data.
    std::size_t bytes = 0;
    if (!frameBytes(format, bytes) || bytes > options.maxFrameBytes)
        throw VMkReadException(util::getMessage(msg::IncorrectImageFormat_241));

    const int photometric = format.photometric;
    std::unique_ptr<VMkImage> image;
    // The image with its zeroed pixels; false when they cannot be had.
    auto make = [&] {
        if (!image)
            image = newImage(id, format);
        return image->hasPixels();
    };
    if (!input.data)
        return make() ? std::move(image) : nullptr;

    // Decodes into the image once the stream's header agrees; decoder
    // failures throw.
    auto decode = [&](unsigned codecKind) {
        Raw2Jpg::instance()->checkHeader(codecKind, input.data, input.length, decodedFormat(format, input));
        if (!make())
            return false;
        image->decodeCompressed(codecKind, input, photometric);
        return true;
    };
    auto compressed = [&](unsigned codecKind) -> std::unique_ptr<VMkImage> { return decode(codecKind) ? std::move(image) : nullptr; };
    switch (compression) {
    case JpegBaseline:
    case JpegExtended:
        return compressed(jpegCodec(bitsAllocated, Raw2Jpg::Jpeg8, Raw2Jpg::Jpeg12));
    case JpegLossless:
        return compressed(jpegCodec(bitsAllocated, Raw2Jpg::Lossless8, Raw2Jpg::Lossless16));
    case JpegLS:
        return compressed(Raw2Jpg::JpegLS);
    case Jpeg2000:
        return compressed(Raw2Jpg::Jpeg2000);
    case Mpeg2:
        return nullptr;
    case Rle:
        if (!rleCanFill(format, input) || !make())
            return nullptr;
        try {
            image->decodeRLE(input, photometric);
        } catch (const std::exception&) {
            return nullptr;
        }
        return image;
    default:
        break;
    }

    std::size_t expected = 0;
    if (nativeLength(format, input, expected) && input.length >= expected) {
        if (!make())
            return nullptr;
        image->setRawPixels(input, photometric, format.planar);
        return image;
    }

    // Too little native data: the decoders the options name are tried in
    // turn; a failure only moves on to the next.
    auto trial = [&](unsigned codecKind) {
        try {
            return decode(codecKind);
        } catch (...) {
            return false;
        }
    };
    if (options.tryJpeg && trial(jpegCodec(bitsAllocated, Raw2Jpg::Jpeg8, Raw2Jpg::Jpeg12)))
        return image;
    if (options.tryJpeg2000 && trial(Raw2Jpg::Jpeg2000))
        return image;
    if (options.tryRle && rleCanFill(format, input)) {
        try {
            if (make()) {
                image->decodeRLE(input, photometric);
                return image;
            }
        } catch (...) {
        }
    }
    return nullptr;
}
