// libjpeg-turbo: DCT streams of 8 bits, and JPEG writing.
#include "image/codec/CodecBackends.h"

#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

#define IJG_LOSSLESS 0
#define IJG_DECODE decodeJpegTurbo
#include "image/codec/IjgCodec.inc"

int codec::encodeJpegTurbo(const std::string& path, const std::uint8_t* pixels, int width, int height, int samples,
                           int quality)
{
    if (!pixels || width <= 0 || height <= 0 || (samples != 1 && samples != 3))
        return kStatusBadHeader;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return kStatusBadHeader;
    jpeg_compress_struct cinfo;
    ErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputMessage;
    err.status = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        std::remove(path.c_str());
        return err.status;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = samples;
    cinfo.in_color_space = samples == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t rowBytes = std::size_t(width) * std::size_t(samples);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + std::size_t(cinfo.next_scanline) * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const bool closed = std::fclose(file) == 0;
    return closed ? 0 : kStatusTruncated;
}
