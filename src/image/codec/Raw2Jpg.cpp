#include "image/codec/Raw2Jpg.h"

#include "image/codec/CodecBackends.h"
#include "image/codec/JPEGConvertException.h"
#include "image/codec/PixelOrder.h"
#include "image/codec/StreamHeader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr const char* kUndefinedType = "undefinded image type";

std::atomic<int> j2kThreads{std::clamp(int(std::thread::hardware_concurrency()), 1, 8)};
// True on a thread that decodes its JPEG 2000 frames on one thread.
thread_local bool serialJ2k = false;

std::uint32_t failureMessage(unsigned kind)
{
    switch (kind) {
    case Raw2Jpg::Jpeg8: return 219;
    case Raw2Jpg::Jpeg12: return 216;
    case Raw2Jpg::Lossless8:
    case Raw2Jpg::Lossless16: return 220;
    case Raw2Jpg::Jpeg2000: return 221;
    default: return 222;
    }
}

bool codingFits(unsigned kind, StreamHeader::Coding coding)
{
    switch (kind) {
    case Raw2Jpg::Jpeg8:
    case Raw2Jpg::Jpeg12:
    case Raw2Jpg::Lossless8:
    case Raw2Jpg::Lossless16:
        return coding == StreamHeader::JpegLossy8 || coding == StreamHeader::JpegLossy12 ||
               coding == StreamHeader::JpegLossless;
    case Raw2Jpg::Jpeg2000: return coding == StreamHeader::J2kCodestream || coding == StreamHeader::Jp2File;
    case Raw2Jpg::JpegLS: return coding == StreamHeader::JpegLS;
    default: return false;
    }
}

// The output rows the caller asked for.
struct Layout {
    std::size_t elementBytes = 1;
    std::size_t rowElements = 0;  // width × samples
    std::size_t rowStride = 0;    // elements, padded in bitmap layout
    std::size_t bytes = 0;        // rowStride × height × elementBytes
};

// False when the layout's size overflows.
bool layoutOf(int width, int height, int bitsAllocated, int samples, bool bitmapLayout, Layout& out)
{
    if (width <= 0 || height <= 0 || samples <= 0 || bitsAllocated <= 0 || bitsAllocated > 16)
        return false;
    out.elementBytes = bitsAllocated > 8 ? 2 : 1;
    out.rowElements = std::size_t(width) * std::size_t(samples);
    out.rowStride = bitmapLayout ? (out.rowElements + 3) / 4 * 4 : out.rowElements;
    const std::size_t rowBytes = out.rowStride * out.elementBytes;
    if (rowBytes != 0 && std::size_t(height) > SIZE_MAX / rowBytes)
        return false;
    out.bytes = rowBytes * std::size_t(height);
    return true;
}

void toBitmapOrder(void* output, const Layout& layout, int width, int height, int samples)
{
    if (samples != 3)
        return;
    if (layout.elementBytes == 1)
        util::swapRedBlue(static_cast<std::uint8_t*>(output), width, height, samples, layout.rowStride);
    else
        util::swapRedBlue16(static_cast<std::uint16_t*>(output), width, height, samples, layout.rowStride);
}

// What the frame's attributes say of a colour JPEG stream's colour space.
PhotometricHint photometricHint(int photometric)
{
    switch (photometric) {
    case PixelFormat::Rgb: return PhotometricHint::Rgb;
    case PixelFormat::YbrFull:
    case PixelFormat::YbrFull422: return PhotometricHint::Ybr;
    default: return PhotometricHint::Unknown;
    }
}

int runDecoder(const StreamHeader& header, const std::uint8_t* data, std::size_t length,
               const codec::DecodeTarget& target, bool bgr, PhotometricHint photometric)
{
    switch (header.coding) {
    case StreamHeader::JpegLossy8: return codec::decodeJpegTurbo(data, length, header, target, photometric);
    case StreamHeader::JpegLossy12: return codec::decodeIjg12(data, length, header, target, photometric);
    case StreamHeader::JpegLossless:
        return header.precision <= 8 ? codec::decodeIjg8(data, length, header, target, photometric)
                                     : codec::decodeIjg16(data, length, header, target, photometric);
    case StreamHeader::JpegLS: return codec::decodeCharLS(data, length, header, target);
    case StreamHeader::J2kCodestream:
    case StreamHeader::Jp2File: return codec::decodeOpenJpeg(data, length, header, target, bgr,
                                                                  Raw2Jpg::jpeg2000ThreadsFor(header.width, header.height));
    default: return codec::kStatusBadHeader;
    }
}

} // namespace

Raw2Jpg* Raw2Jpg::instance()
{
    static Raw2Jpg* object = new Raw2Jpg();
    return object;
}

void Raw2Jpg::setJpeg2000Threads(int threads) { j2kThreads = std::max(1, threads); }
int Raw2Jpg::jpeg2000Threads() { return j2kThreads.load(); }

int Raw2Jpg::jpeg2000ThreadsFor(int width, int height)
{
    if (serialJ2k || static_cast<long long>(width) * height < 256LL * 256)
        return 1;
    return j2kThreads.load();
}

Raw2Jpg::SerialJpeg2000::SerialJpeg2000() : previous_(serialJ2k) { serialJ2k = true; }
Raw2Jpg::SerialJpeg2000::~SerialJpeg2000() { serialJ2k = previous_; }

namespace {

// The stream's own header, checked against the frame's attributes: the
// coding fits the kind, and size, samples and precision are the frame's.
StreamHeader checkedHeader(unsigned kind, const std::uint8_t* data, std::size_t length, const PixelFormat& format)
{
    if (kind < Raw2Jpg::Jpeg8 || kind > Raw2Jpg::JpegLS)
        throw JPEGConvertException(kUndefinedType);
    const std::uint32_t message = failureMessage(kind);
    StreamHeader header;
    if (!data || !StreamHeader::scan(data, length, header) || !codingFits(kind, header.coding))
        throw JPEGConvertException::withStatus(message, codec::kStatusBadHeader);
    // Only the DCT decoders bring sub-sampled components to full size.
    const bool dct = header.coding == StreamHeader::JpegLossy8 || header.coding == StreamHeader::JpegLossy12;
    const int elementBits = format.bitsAllocated > 8 ? 16 : 8;
    if (header.width != format.size.width || header.height != format.size.height ||
        header.components != format.samplesPerPixel || header.precision > elementBits || (header.subsampled && !dct))
        throw JPEGConvertException::withStatus(message, codec::kStatusMismatch);
    return header;
}

} // namespace

void Raw2Jpg::checkHeader(unsigned kind, const std::uint8_t* data, std::size_t length, const PixelFormat& format) const
{
    checkedHeader(kind, data, length, format);
}

void Raw2Jpg::decode(unsigned kind, const std::uint8_t* data, std::size_t length, const PixelFormat& format,
                     const Output& out) const
{
    const int width = format.size.width, height = format.size.height;
    const int bitsAllocated = format.bitsAllocated, samples = format.samplesPerPixel;
    void* const output = out.data;
    const std::size_t outputSize = out.size;
    const bool bitmapLayout = out.layout == RowLayout::Bitmap;
    const PhotometricHint photometric = photometricHint(format.photometric);
    const StreamHeader header = checkedHeader(kind, data, length, format);
    const std::uint32_t message = failureMessage(kind);
    Layout layout;
    // The stream must describe exactly the frame the attributes give, with
    // samples that fit the elements; only then is anything written.
    if (!layoutOf(width, height, bitsAllocated, samples, bitmapLayout, layout) || !output || layout.bytes > outputSize)
        throw JPEGConvertException::withStatus(message, codec::kStatusMismatch);

    const std::size_t decodedBytes = header.precision > 8 ? 2 : 1;
    // JPEG 2000 can write blue-green-red itself.
    const bool decoderBgr = bitmapLayout && samples == 3 &&
                            (header.coding == StreamHeader::J2kCodestream || header.coding == StreamHeader::Jp2File);
    int status = 0;
    if (decodedBytes == layout.elementBytes) {
        status = runDecoder(header, data, length,
                            {static_cast<std::uint8_t*>(output), layout.rowStride * layout.elementBytes}, decoderBgr,
                            photometric);
    } else {
        // 8-bit samples into 16-bit elements: decode packed, then widen.
        std::vector<std::uint8_t> bytes;
        try {
            bytes.resize(layout.rowElements * std::size_t(height));
        } catch (const std::bad_alloc&) {
            throw JPEGConvertException::withStatus(message, codec::kStatusNoMemory);
        }
        status = runDecoder(header, data, length, {bytes.data(), layout.rowElements}, decoderBgr, photometric);
        if (status == 0)
            for (int y = 0; y < height; ++y) {
                auto* row = static_cast<std::uint16_t*>(output) + std::size_t(y) * layout.rowStride;
                const std::uint8_t* in = bytes.data() + std::size_t(y) * layout.rowElements;
                std::copy(in, in + layout.rowElements, row);
            }
    }
    if (status != 0)
        throw JPEGConvertException::withStatus(message, status);
    if (bitmapLayout && !decoderBgr)
        toBitmapOrder(output, layout, width, height, samples);
}

void Raw2Jpg::decodeRLE(const std::uint8_t* data, std::size_t length, const PixelFormat& format,
                        const Output& out) const
{
    const int width = format.size.width, height = format.size.height, samples = format.samplesPerPixel;
    const bool bitmapLayout = out.layout == RowLayout::Bitmap;
    Layout layout;
    if (!layoutOf(width, height, format.bitsAllocated, samples, bitmapLayout, layout) || !out.data ||
        layout.bytes > out.size)
        throw JPEGConvertException::withStatus(223, codec::kStatusMismatch);
    const int status = codec::decodeRle(data, length, width, height, samples, int(layout.elementBytes),
                                        {static_cast<std::uint8_t*>(out.data), layout.rowStride * layout.elementBytes});
    if (status != 0)
        throw JPEGConvertException::withStatus(223, status);
    if (bitmapLayout)
        toBitmapOrder(out.data, layout, width, height, samples);
}

void Raw2Jpg::getSizeInfo(unsigned kind, const std::uint8_t* data, std::size_t length, std::uint16_t& width,
                          std::uint16_t& height, std::uint16_t& bitsStored, std::uint16_t& bitsAllocated,
                          int& samples) const
{
    if (kind == Jpeg2000)
        throw JPEGConvertException::withText(214, "GetSizeInfo2000");
    if (kind == JpegLS)
        throw JPEGConvertException::withText(214, "GetSizeInfoLS");
    if (kind < Jpeg8 || kind > Lossless16)
        throw JPEGConvertException(kUndefinedType);
    StreamHeader header;
    if (!data || !StreamHeader::scan(data, length, header) || !codingFits(kind, header.coding))
        throw JPEGConvertException::withStatus(215, codec::kStatusBadHeader);
    width = std::uint16_t(header.width);
    height = std::uint16_t(header.height);
    bitsStored = std::uint16_t(header.precision);
    samples = header.components == 1 ? 1 : 3;
    const bool wide = kind == Jpeg12 || kind == Lossless16 || header.precision > 8;
    bitsAllocated = wide ? 16 : 8;
}

void Raw2Jpg::encodeJpeg(const std::string& path, const std::uint8_t* pixels, std::size_t rowBytes,
                         const PixelFormat& format, int quality) const
{
    const int width = format.size.width, height = format.size.height;
    const int bitsAllocated = format.bitsAllocated, samples = format.samplesPerPixel;
    Layout layout;
    if (!pixels || bitsAllocated != 8 || (samples != 1 && samples != 3) ||
        !layoutOf(width, height, bitsAllocated, samples, false, layout) || rowBytes < layout.rowElements)
        throw JPEGConvertException::withStatus(218, codec::kStatusBadHeader);
    const std::uint8_t* rows = pixels;
    std::vector<std::uint8_t> packed;
    if (samples == 3 || rowBytes != layout.rowElements) {
        try {
            packed.resize(layout.bytes);
        } catch (const std::bad_alloc&) {
            throw JPEGConvertException::withStatus(218, codec::kStatusNoMemory);
        }
        for (int y = 0; y < height; ++y)
            std::memcpy(packed.data() + std::size_t(y) * layout.rowElements, pixels + std::size_t(y) * rowBytes,
                        layout.rowElements);
        util::swapRedBlue(packed.data(), width, height, samples, layout.rowElements);
        rows = packed.data();
    }
    const int status = codec::encodeJpegTurbo(path, rows, width, height, samples, quality);
    if (status != 0)
        throw JPEGConvertException::withStatus(218, status);
}
