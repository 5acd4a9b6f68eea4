#pragma once

// The decoders behind Raw2Jpg, one translation unit per library. Each writes
// the frame's rows into the target, row y at data + y × rowBytes, each row
// width × components samples in the stream's own order: bytes when the
// stream's precision is 8 or less, else 16-bit words. The caller has already
// compared the stream's header with the frame's attributes and sized the
// target from them. Each returns 0 on success, else a status: the library's
// own number or one of the negative ones below. No decoder throws, and none
// keeps state between calls, so frames decode in parallel.

#include "image/codec/PhotometricHint.h"
#include "image/codec/StreamHeader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace codec {

// The stream's header could not be read, or it is not the coding expected.
inline constexpr int kStatusBadHeader = -1;
// What the decoder found differs from the scanned header.
inline constexpr int kStatusMismatch = -2;
// The stream ended before the frame was complete, or it is corrupt.
inline constexpr int kStatusTruncated = -3;
// Memory for the decoder's work could not be had.
inline constexpr int kStatusNoMemory = -4;

struct DecodeTarget {
    std::uint8_t* data = nullptr;
    std::size_t rowBytes = 0;
};

// The JPEG decoders give a three-component DCT stream as red, green, blue:
// converted from YCbCr unless the stream's markers, or where it has none the
// photometric hint, say its samples are RGB already. Lossless streams give
// their samples as stored.

// libjpeg-turbo: DCT processes of 8 bits.
int decodeJpegTurbo(const std::uint8_t* data, std::size_t length, const StreamHeader& header,
                    const DecodeTarget& target, PhotometricHint photometric);
// Packed rows of width × samples bytes (grey, or red-green-blue) into a JPEG
// file at the quality 1..100.
int encodeJpegTurbo(const std::string& path, const std::uint8_t* pixels, int width, int height, int samples,
                    int quality);

// The IJG builds: lossless up to 8 bits, DCT processes of 12 bits, lossless
// above 8 bits.
int decodeIjg8(const std::uint8_t* data, std::size_t length, const StreamHeader& header, const DecodeTarget& target,
               PhotometricHint photometric);
int decodeIjg12(const std::uint8_t* data, std::size_t length, const StreamHeader& header,
                const DecodeTarget& target, PhotometricHint photometric);
int decodeIjg16(const std::uint8_t* data, std::size_t length, const StreamHeader& header,
                const DecodeTarget& target, PhotometricHint photometric);

// OpenJPEG: code streams and JP2 files; the component values are written as
// they come (signed values as their two's complement), in blue-green-red
// order when bgr is true.
int decodeOpenJpeg(const std::uint8_t* data, std::size_t length, const StreamHeader& header,
                   const DecodeTarget& target, bool bgr, int threads);

// CharLS: JPEG-LS, planar streams re-interleaved.
int decodeCharLS(const std::uint8_t* data, std::size_t length, const StreamHeader& header,
                 const DecodeTarget& target);

// DICOM RLE: segments × rows × columns; bytesPerSample 1 or 2 (the most
// significant byte's segment first), samples 1 or 3.
int decodeRle(const std::uint8_t* data, std::size_t length, int width, int height, int samples, int bytesPerSample,
              const DecodeTarget& target);

} // namespace codec
