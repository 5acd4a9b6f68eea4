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
bool nativeLength(VMkImage::Size size, int samples, int bitsAllocated, int photometric, const std::uint8_t* palette,
                  int paletteBits, std::size_t& out)
{
    const std::size_t w = std::size_t(size.width), h = std::size_t(size.height);
    if (palette)
        return util::checkedProduct({w, h, std::size_t(paletteBits > 8 ? 2 : 1)}, out);
    if (photometric == VMkImage::YbrFull422 && bitsAllocated <= 8)
        return util::checkedProduct({(w + 1) / 2, h, 4}, out);
    return util::checkedProduct({w, h, std::size_t(samples), std::size_t(bitsAllocated > 8 ? 2 : 1)}, out);
}

} // namespace

VMkImage* VMkImage::create(int id, Size size, int samplesPerPixel, int bitsStored, int bitsAllocated, bool isSigned,
                           bool isMonochrome1, int planar, int compression, int photometric, const std::uint8_t* data,
                           std::size_t length, const std::uint8_t* palette, int paletteBits,
                           const ImageOverlay* overlay, int bitPosition, bool maskHighBits)
{
    // Only bytes and 16-bit words are held; anything else would be read
    // with the wrong sample size.
    if (bitsAllocated <= 0 || (bitsAllocated > 8 && bitsAllocated != 16) || bitsStored <= 0 || bitsStored > 16 ||
        bitsStored > bitsAllocated)
        throw VMkReadException(util::getMessage(msg::IncorrectImageFormat_241));
    if (size.width <= 0 || size.height <= 0 || samplesPerPixel <= 0)
        return nullptr;
    std::unique_ptr<VMkImage> image;
    if (bitsAllocated <= 8)
        image = std::make_unique<VMkImage8>(std::string(), id);
    else if (isSigned)
        image = std::make_unique<VMkImage16>(std::string(), id);
    else
        image = std::make_unique<VMkImage16u>(std::string(), id);
    image->setFormat(size, samplesPerPixel, bitsStored, bitsAllocated, isSigned, isMonochrome1);
    if (!image->hasPixels())
        return nullptr;
    if (!data)
        return image.release();

    switch (compression) {
    case JpegBaseline:
    case JpegExtended:
        image->decodeCompressed(jpegCodec(bitsAllocated, Raw2Jpg::Jpeg8, Raw2Jpg::Jpeg12), data, length, photometric,
                                palette, paletteBits, overlay, bitPosition, maskHighBits);
        return image.release();
    case JpegLossless:
        image->decodeCompressed(jpegCodec(bitsAllocated, Raw2Jpg::Lossless8, Raw2Jpg::Lossless16), data, length,
                                photometric, palette, paletteBits, overlay, bitPosition, maskHighBits);
        return image.release();
    case JpegLS:
        image->decodeCompressed(Raw2Jpg::JpegLS, data, length, photometric, palette, paletteBits, overlay,
                                bitPosition, maskHighBits);
        return image.release();
    case Jpeg2000:
        image->decodeCompressed(Raw2Jpg::Jpeg2000, data, length, photometric, palette, paletteBits, overlay,
                                bitPosition, maskHighBits);
        return image.release();
    case Mpeg2:
        return nullptr;
    case Rle:
        try {
            image->decodeRLE(data, length, photometric, palette, paletteBits, overlay, bitPosition, maskHighBits);
        } catch (const std::exception&) {
            return nullptr;
        }
        return image.release();
    default:
        break;
    }

    std::size_t expected = 0;
    if (nativeLength(size, samplesPerPixel, bitsAllocated, photometric, palette, paletteBits, expected) &&
        length >= expected) {
        image->setRawPixels(data, planar, photometric, palette, paletteBits, overlay, bitPosition);
        return image.release();
    }

    // Too little native data: the decoders the options name are tried in
    // turn; a failure only moves on to the next.
    const ImageOptions& options = ImageOptions::current();
    if (options.tryJpeg) {
        try {
            image->decodeCompressed(jpegCodec(bitsAllocated, Raw2Jpg::Jpeg8, Raw2Jpg::Jpeg12), data, length,
                                    photometric, palette, paletteBits, overlay, bitPosition, maskHighBits);
            return image.release();
        } catch (...) {
        }
    }
    if (options.tryJpeg2000) {
        try {
            image->decodeCompressed(Raw2Jpg::Jpeg2000, data, length, photometric, palette, paletteBits, overlay,
                                    bitPosition, maskHighBits);
            return image.release();
        } catch (...) {
        }
    }
    if (options.tryRle) {
        try {
            image->decodeRLE(data, length, photometric, palette, paletteBits, overlay, bitPosition, maskHighBits);
            return image.release();
        } catch (...) {
        }
    }
    return nullptr;
}
