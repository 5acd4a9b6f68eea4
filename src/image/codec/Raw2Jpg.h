#pragma once

// Access to the codecs: decoding of one compressed frame (JPEG 8 and 12 bit,
// lossless JPEG, JPEG-LS, JPEG 2000, RLE) into the row layout the caller
// asks for, the size query of JPEG streams, and JPEG writing. The decoder is
// chosen from the stream's own header, which must agree with the frame's
// attributes before anything is decoded; a stream that is cut short or
// corrupt fails. Every failure is a JPEGConvertException. The object holds
// no state between calls: frames decode in parallel, through one object or
// several.

#include "image/codec/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Raw2Jpg {
public:
    // Codec kinds: the caller's description of the data. Kinds 1 to 4 are
    // all JPEG; the stream's frame header decides between the DCT and the
    // lossless decoders and their bit depths.
    enum CodecKind : unsigned {
        Jpeg8 = 1,        // JPEG, 8 bits allocated
        Jpeg12 = 2,       // JPEG, more than 8 bits allocated
        Lossless8 = 3,    // lossless JPEG, 8 bits allocated
        Lossless16 = 4,   // lossless JPEG, more than 8 bits allocated
        Jpeg2000 = 5,
        JpegLS = 6,
    };

    // How decoded rows are laid out. Bitmap: rows padded to a multiple of 4
    // elements, colour as blue, green, red; packed: rows without gaps, red,
    // green, blue.
    enum class RowLayout { Packed, Bitmap };
    // Where a frame is decoded to: size bytes at data. Elements are bytes for
    // up to 8 bits allocated, 16-bit words above.
    struct Output {
        void* data = nullptr;
        std::size_t size = 0;
        RowLayout layout = RowLayout::Bitmap;
    };

    Raw2Jpg() = default;
    virtual ~Raw2Jpg() = default;
    Raw2Jpg(const Raw2Jpg&) = delete;
    Raw2Jpg& operator=(const Raw2Jpg&) = delete;

    // The process-wide object; never destroyed.
    static Raw2Jpg* instance();

    // Decodes one frame of the format's size, samples and bits allocated
    // (the stream's own header gives the rest) into output. Throws when the
    // kind is unknown, the stream's header differs from the attributes (size,
    // samples, a precision that does not fit the elements), output is too
    // small, or decoding fails.
    void decode(unsigned kind, const std::uint8_t* data, std::size_t length, const PixelFormat& format,
                const Output& output) const;
    // Throws as decode does when the stream's own header does not describe
    // the frame of the format; decodes nothing, so it can run before the
    // frame's memory is taken.
    void checkHeader(unsigned kind, const std::uint8_t* data, std::size_t length, const PixelFormat& format) const;
    // The same for RLE: one segment per sample byte, each exactly complete.
    void decodeRLE(const std::uint8_t* data, std::size_t length, const PixelFormat& format,
                   const Output& output) const;
    // The frame's size and format as the JPEG stream gives them (kinds 1 to
    // 4); kinds 5 and 6 have no size query and throw.
    void getSizeInfo(unsigned kind, const std::uint8_t* data, std::size_t length, std::uint16_t& width,
                     std::uint16_t& height, std::uint16_t& bitsStored, std::uint16_t& bitsAllocated,
                     int& samples) const;
    // Writes a JPEG file of 8-bit grey or colour rows of the format's size
    // and samples (colour as blue, green, red, rows rowBytes apart) at the
    // quality 1..100.
    void encodeJpeg(const std::string& path, const std::uint8_t* pixels, std::size_t rowBytes,
                    const PixelFormat& format, int quality) const;

    // Threads the JPEG 2000 decoder may use for one frame (at least 1).
    // A call takes fewer for a small frame (one below 256 × 256 pixels) and
    // one on a thread inside a SerialJpeg2000 scope.
    static void setJpeg2000Threads(int threads);
    static int jpeg2000Threads();
    // The JPEG 2000 threads of one frame of width × height pixels decoded on
    // this thread now.
    static int jpeg2000ThreadsFor(int width, int height);

    // While one lives, JPEG 2000 frames decoded on its thread use one
    // thread: for frames decoded in parallel.
    class SerialJpeg2000 {
    public:
        SerialJpeg2000();
        ~SerialJpeg2000();
        SerialJpeg2000(const SerialJpeg2000&) = delete;
        SerialJpeg2000& operator=(const SerialJpeg2000&) = delete;

    private:
        bool previous_;
    };
};
