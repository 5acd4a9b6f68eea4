// Feeds arbitrary bytes to every decoder of the codec access. The first
// bytes choose the frame's attributes, the rest is the stream; a stream whose
// header disagrees is refused, one that agrees is decoded into a buffer sized
// from the attributes, so any write past it shows under the sanitizers.
#include "image/codec/JPEGConvertException.h"
#include "image/codec/Raw2Jpg.h"
#include "image/codec/StreamHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const unsigned kind = data[0] % 7 + 1;  // 7: RLE
    const bool bitmap = data[1] & 1;
    data += 2;
    size -= 2;
    int width = 1 + (data[0] % 64), height = 1 + (data[1] % 64), samples = 1, bits = 8;
    StreamHeader header;
    // Take the attributes from a readable header (if small), so that the
    // decoders themselves are reached.
    if (StreamHeader::scan(data, size, header) && header.width <= 512 && header.height <= 512) {
        width = header.width;
        height = header.height;
        samples = header.components;
        bits = header.precision > 8 ? 16 : 8;
    }
    if (samples != 1 && samples != 3)
        return 0;
    const std::size_t stride = bitmap ? (std::size_t(width) * samples + 3) / 4 * 4 : std::size_t(width) * samples;
    std::vector<std::uint8_t> out(stride * std::size_t(height) * (bits > 8 ? 2 : 1));
    Raw2Jpg codec;
    try {
        const PixelFormat format{.size = {width, height}, .samplesPerPixel = samples, .bitsStored = bits,
                                 .bitsAllocated = bits};
        const Raw2Jpg::Output output{out.data(), out.size(),
                                     bitmap ? Raw2Jpg::RowLayout::Bitmap : Raw2Jpg::RowLayout::Packed};
        if (kind == 7)
            codec.decodeRLE(data, size, format, output);
        else
            codec.decode(kind, data, size, format, output);
    } catch (const JPEGConvertException&) {
    }
    return 0;
}
