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
    std::unique_ptr<VMkImage> image;
    if (bitsAllocated <= 8)
        image = std::make_unique<VMkImage8>(std::string(), id);
    else if (format.isSigned)
        image = std::make_unique<VMkImage16>(std::string(), id);
    else
        image = std::make_unique<VMkImage16u>(std::string(), id);
    image->setFormat(format.size, format.samplesPerPixel, bitsStored, bitsAllocated, format.isSigned,
                     format.isMonochrome1);
    if (!image->hasPixels())
        return nullptr;
    if (!input.data)
        return image;

    const int photometric = format.photometric;
    switch (compression) {
    case JpegBaseline:
    case JpegExtended:
        image->decodeCompressed(jpegCodec(bitsAllocated, Raw2Jpg::Jpeg8, Raw2Jpg::Jpeg12), input, photometric);
        return image;
    case JpegLossless:
        image->decodeCompressed(jpegCodec(bitsAllocated, Raw2Jpg::Lossless8, Raw2Jpg::Lossless16), input,
                                photometric);
        return image;
    case JpegLS:
        image->decodeCompressed(Raw2Jpg::JpegLS, input, photometric);
        return image;
    case Jpeg2000:
        image->decodeCompressed(Raw2Jpg::Jpeg2000, input, photometric);
        return image;
    case Mpeg2:
        return nullptr;
    case Rle:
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
        image->setRawPixels(input, photometric, format.planar);
        return image;
    }

    // Too little native data: the decoders the options name are tried in
    // turn; a failure only moves on to the next.
    if (options.tryJpeg) {
        try {
            image->decodeCompressed(jpegCodec(bitsAllocated, Raw2Jpg::Jpeg8, Raw2Jpg::Jpeg12), input, photometric);
            return image;
        } catch (...) {
        }
    }
    if (options.tryJpeg2000) {
        try {
            image->decodeCompressed(Raw2Jpg::Jpeg2000, input, photometric);
            return image;
        } catch (...) {
        }
    }
    if (options.tryRle) {
        try {
            image->decodeRLE(input, photometric);
            return image;
        } catch (...) {
        }
    }
    return nullptr;
}
