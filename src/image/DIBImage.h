#pragma once

// A device-independent bitmap: size, sample layout, colour table, row bytes,
// its header and, once needed, the section that holds the pixels (a QImage
// over them, of the format that shows the layout: 1-bit mono, 8-bit indexed
// through the colour table, 24-bit blue-green-red, 16-bit grey). Rows are
// top-down and padded to a multiple of 4 bytes; padding bytes are 0.

#include "image/BitmapInfo.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

class VMkStream;
struct RECT;

namespace util {
class NamedBuffer;
}

class DIBImage {
public:
    // bitsPerSample above 16 means 8-bit samples, bitsPerSample / 8 of them
    // (24 gives blue, green, red). palette (256 entries, or 2 for 1-bit) is
    // borrowed and may be null.
    DIBImage(int width, int height, int bitsPerSample, int samplesPerPixel, const RGBQUAD* palette);
    ~DIBImage();
    DIBImage(const DIBImage&) = delete;
    DIBImage& operator=(const DIBImage&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int samplesPerPixel() const { return samplesPerPixel_; }
    int bitsPerSample() const { return bitsPerSample_; }
    int rowStride() const { return rowStride_; }
    const BITMAPINFO* bitmapInfo() const { return bitmapInfo_.get(); }
    // The pixel rows: the section's once it exists, else the block of
    // setBits; null before either.
    std::uint8_t* bits() const { return bits_; }

    // The section, made on first use; bytes set by setBits before it
    // existed move into it. Null when it cannot be made.
    QImage* getBitmap();
    // A copy with its own section (owned by the caller); null when no
    // section can be made.
    DIBImage* clone();
    // Every byte of the rows set to value; false without pixels.
    bool fill(std::uint8_t value);
    // Fills the rows from source: raw, rowStride × height bytes as they are;
    // otherwise packed rows (width bytes, width × 2 for 16-bit samples, width
    // × 3 red, green, blue for colour, stored reversed as blue, green, red).
    bool setBits(const std::uint8_t* source, bool raw);
    // The rows of rect (all of them for an empty rect) into destination:
    // padded with an empty rect, the rows as stored; otherwise rows of the
    // region's bytes (padded to 4 when asked), colour as red, green, blue.
    bool copyBits(util::NamedBuffer* destination, bool padded, const RECT& rect) const;
    // The bitmap (and the text, when not empty) on the clipboard.
    bool copyToClipboard(const std::string& text);
    // The BMP file image.
    bool writeBitmap(VMkStream& stream) const;
    // Writes the BMP file (mode 0600); false, leaving an empty file, without
    // pixels, and on any file error.
    bool saveBitmap(const std::string& path) const;

    // The image of the pixels in a format QPainter shows (8-bit through the
    // colour table, 16-bit grey scaled to its mask); null without pixels.
    QImage toImage() const;

private:
    int width_;
    int height_;
    int samplesPerPixel_;
    int bitsPerSample_;
    int rowStride_;
    const RGBQUAD* palette_;
    std::uint8_t* bits_ = nullptr;
    std::unique_ptr<BITMAPINFO> bitmapInfo_;
    std::unique_ptr<QImage> section_;
    std::vector<std::uint8_t> heapBits_;
};
