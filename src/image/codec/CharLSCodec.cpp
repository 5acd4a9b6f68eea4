// CharLS: JPEG-LS lossless and near-lossless streams.
#include "image/codec/CodecBackends.h"

#include <charls/charls.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct DecoderDeleter {
    void operator()(charls_jpegls_decoder* d) const { charls_jpegls_decoder_destroy(d); }
};

int statusOf(charls::jpegls_errc e) { return static_cast<int>(e); }

template<typename T>
void interleave(const std::uint8_t* planes, int width, int height, int components, const codec::DecodeTarget& target)
{
    const std::size_t plane = std::size_t(width) * std::size_t(height);
    const T* in = reinterpret_cast<const T*>(planes);
    for (int y = 0; y < height; ++y) {
        T* row = reinterpret_cast<T*>(target.data + std::size_t(y) * target.rowBytes);
        for (int c = 0; c < components; ++c) {
            const T* src = in + std::size_t(c) * plane + std::size_t(y) * std::size_t(width);
            for (int x = 0; x < width; ++x)
                row[std::size_t(x) * std::size_t(components) + std::size_t(c)] = src[x];
        }
    }
}

} // namespace

int codec::decodeCharLS(const std::uint8_t* data, std::size_t length, const StreamHeader& header,
                        const DecodeTarget& target)
{
    // A stream cut short lacks its end marker (DICOM pads odd lengths with
    // one zero byte). It is refused here, before the decoder spends long on
    // scans that never end.
    std::size_t end = length;
    if (end > 0 && data[end - 1] == 0)
        --end;
    if (end < 2 || data[end - 2] != 0xFF || data[end - 1] != 0xD9)
        return kStatusTruncated;
    std::unique_ptr<charls_jpegls_decoder, DecoderDeleter> decoder(charls_jpegls_decoder_create());
    if (!decoder)
        return kStatusNoMemory;
    auto e = charls_jpegls_decoder_set_source_buffer(decoder.get(), data, length);
    if (e == charls::jpegls_errc::success)
        e = charls_jpegls_decoder_read_header(decoder.get());
    if (e != charls::jpegls_errc::success)
        return statusOf(e);
    charls_frame_info info{};
    charls_interleave_mode mode{};
    if ((e = charls_jpegls_decoder_get_frame_info(decoder.get(), &info)) != charls::jpegls_errc::success ||
        (e = charls_jpegls_decoder_get_interleave_mode(decoder.get(), &mode)) != charls::jpegls_errc::success)
        return statusOf(e);
    if (int(info.width) != header.width || int(info.height) != header.height ||
        info.component_count != header.components || info.bits_per_sample != header.precision)
        return kStatusMismatch;
    const std::size_t bytes = header.precision > 8 ? 2 : 1;
    const std::size_t rowBytes = std::size_t(header.width) * std::size_t(header.components) * bytes;
    if (rowBytes > target.rowBytes || target.rowBytes > 0xFFFFFFFFu)
        return kStatusMismatch;
    if (mode == charls::interleave_mode::none && header.components > 1) {
        std::size_t size = 0;
        if ((e = charls_jpegls_decoder_get_destination_size(decoder.get(), 0, &size)) != charls::jpegls_errc::success)
            return statusOf(e);
        std::vector<std::uint8_t> planes;
        try {
            planes.resize(size);
        } catch (const std::bad_alloc&) {
            return kStatusNoMemory;
        }
        if ((e = charls_jpegls_decoder_decode_to_buffer(decoder.get(), planes.data(), size, 0)) !=
            charls::jpegls_errc::success)
            return statusOf(e);
        if (bytes == 1)
            interleave<std::uint8_t>(planes.data(), header.width, header.height, header.components, target);
        else
            interleave<std::uint16_t>(planes.data(), header.width, header.height, header.components, target);
        return 0;
    }
    const std::size_t size = target.rowBytes * std::size_t(header.height);
    e = charls_jpegls_decoder_decode_to_buffer(decoder.get(), target.data, size,
                                               static_cast<std::uint32_t>(target.rowBytes));
    return e == charls::jpegls_errc::success ? 0 : statusOf(e);
}
