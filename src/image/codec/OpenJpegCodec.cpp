// OpenJPEG: JPEG 2000 code streams and JP2 files from memory.
#include "image/codec/CodecBackends.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>

namespace {

struct MemoryStream {
    const std::uint8_t* data;
    std::size_t length;
    std::size_t position;
};

OPJ_SIZE_T readStream(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (s->position >= s->length)
        return OPJ_SIZE_T(-1);
    const std::size_t n = std::min<std::size_t>(count, s->length - s->position);
    std::memcpy(buffer, s->data + s->position, n);
    s->position += n;
    return n;
}

OPJ_OFF_T skipStream(OPJ_OFF_T count, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (count < 0) {
        const auto back = std::min<std::size_t>(std::size_t(-count), s->position);
        s->position -= back;
        return -OPJ_OFF_T(back);
    }
    const std::size_t n = std::min<std::size_t>(std::size_t(count), s->length - s->position);
    s->position += n;
    return OPJ_OFF_T(n);
}

OPJ_BOOL seekStream(OPJ_OFF_T offset, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (offset < 0 || std::size_t(offset) > s->length)
        return OPJ_FALSE;
    s->position = std::size_t(offset);
    return OPJ_TRUE;
}

void quiet(const char*, void*) {}

// Everything the decode holds, released in one place.
struct Session {
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;
    ~Session()
    {
        if (image)
            opj_image_destroy(image);
        if (codec)
            opj_destroy_codec(codec);
        if (stream)
            opj_stream_destroy(stream);
    }
};

template<typename T>
void writeRows(const opj_image_t* image, const codec::DecodeTarget& target, bool bgr)
{
    const int comps = int(image->numcomps);
    const std::size_t width = image->comps[0].w;
    for (std::size_t y = 0; y < image->comps[0].h; ++y) {
        T* row = reinterpret_cast<T*>(target.data + y * target.rowBytes);
        for (int c = 0; c < comps; ++c) {
            const int out = bgr && comps == 3 ? 2 - c : c;
            const OPJ_INT32* in = image->comps[c].data + y * width;
            for (std::size_t x = 0; x < width; ++x)
                row[x * std::size_t(comps) + std::size_t(out)] = static_cast<T>(in[x]);
        }
    }
}

} // namespace

int codec::decodeOpenJpeg(const std::uint8_t* data, std::size_t length, const StreamHeader& header,
                          const DecodeTarget& target, bool bgr, int threads)
{
    MemoryStream memory{data, length, 0};
    Session s;
    s.codec = opj_create_decompress(header.coding == StreamHeader::Jp2File ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    s.stream = opj_stream_create(64 * 1024, OPJ_TRUE);
    if (!s.codec || !s.stream)
        return kStatusNoMemory;
    opj_stream_set_user_data(s.stream, &memory, nullptr);
    opj_stream_set_user_data_length(s.stream, length);
    opj_stream_set_read_function(s.stream, readStream);
    opj_stream_set_skip_function(s.stream, skipStream);
    opj_stream_set_seek_function(s.stream, seekStream);
    opj_set_info_handler(s.codec, quiet, nullptr);
    opj_set_warning_handler(s.codec, quiet, nullptr);
    opj_set_error_handler(s.codec, quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(s.codec, &parameters))
        return kStatusBadHeader;
    // A code stream cut short is an error, not a frame with blurred tiles.
    opj_decoder_set_strict_mode(s.codec, OPJ_TRUE);
    if (threads > 1)
        opj_codec_set_threads(s.codec, threads);
    if (!opj_read_header(s.stream, s.codec, &s.image) || !s.image)
        return kStatusBadHeader;
    if (!opj_decode(s.codec, s.stream, s.image) || !opj_end_decompress(s.codec, s.stream))
        return kStatusTruncated;
    const opj_image_t* image = s.image;
    if (int(image->numcomps) != header.components)
        return kStatusMismatch;
    for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
        const opj_image_comp_t& comp = image->comps[c];
        if (!comp.data || int(comp.w) != header.width || int(comp.h) != header.height ||
            int(comp.prec) != header.precision)
            return kStatusMismatch;
    }
    const std::size_t bytes = header.precision > 8 ? 2 : 1;
    if (std::size_t(header.width) * std::size_t(header.components) * bytes > target.rowBytes)
        return kStatusMismatch;
    if (bytes == 1)
        writeRows<std::uint8_t>(image, target, bgr);
    else
        writeRows<std::uint16_t>(image, target, bgr);
    return 0;
}
