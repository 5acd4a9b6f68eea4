#pragma once

// A bitmap of equal frames stacked top to bottom (the faces of a control in
// its states), optionally with a left and a right cap that keep their width
// while the part between them is stretched.

#include <QtGui/qrgb.h>

#include <filesystem>
#include <memory>
#include <vector>

class QImage;
class QIODevice;
class QPainter;
class QRect;

class CBitmapEx {
public:
    CBitmapEx();
    CBitmapEx(const CBitmapEx&) = delete;
    CBitmapEx& operator=(const CBitmapEx&) = delete;
    virtual ~CBitmapEx();

    // Divides the stored height by frames. Caps are kept only when they leave
    // a middle (leftCap + rightCap < width), else both become 0; true when a
    // cap is in force.
    bool setFrames(int frames, int leftCap = 0, int rightCap = 0);

    // Takes a copy of image; false for a null image.
    bool attachHandle(const QImage& image, int frames = 1, int leftCap = 0, int rightCap = 0);
    // From the current resource module.
    bool loadResource(int id, int frames = 1, int leftCap = 0, int rightCap = 0);
    // A .bmp file; throws std::runtime_error "load bitmap error! path=... : ..."
    // when it cannot be read.
    bool loadBitmapFile(const std::filesystem::path& path, int frames = 1, int leftCap = 0, int rightCap = 0);
    // Any picture file; false, never an exception, for any error.
    bool loadImageFile(const std::filesystem::path& path, int frames = 1, int leftCap = 0, int rightCap = 0);
    // BMP (only the 40-byte information header; 1, 4, 8, 16, 24 or 32 bits;
    // uncompressed, RLE8 or bit fields) or any other picture format Qt reads.
    bool loadFromStream(QIODevice& stream, int frames = 1, int leftCap = 0, int rightCap = 0);
    // A black 32-bit surface with one frame and no caps; palettes and sample
    // layouts do not apply to it.
    bool createBlank(int width, int height, int bits = 24, int samples = 3, const std::vector<QRgb>* palette = nullptr);

    // Null when there is no bitmap.
    std::unique_ptr<CBitmapEx> clone() const;
    static std::unique_ptr<CBitmapEx> fromClipboard();

    // Stretches frame index (the whole strip for a negative index or a single
    // frame) into the rectangle, caps kept at their width.
    bool draw(QPainter& painter, int x, int y, int w, int h, int index) const;
    bool drawAt(QPainter& painter, int x, int y, int index) const;
    bool drawCentered(QPainter& painter, const QRect& area, int index) const;
    bool drawCentered(QPainter& painter, int x, int y, int w, int h, int index) const;
    bool drawFit(QPainter& painter, const QRect& area, int index) const;
    bool drawFit(QPainter& painter, int x, int y, int w, int h, int index) const;
    // A part of the whole strip, 1:1, frames ignored.
    bool drawPart(QPainter& painter, int dx, int dy, int sx, int sy, int w, int h) const;

    // Every pixel of exactly old's colour (alpha ignored) becomes new.
    void replaceColor(QRgb oldColor, QRgb newColor);

    // Frame 0 as a 24-bit image.
    bool copyToClipboard() const;
    bool saveBitmap(const std::filesystem::path& path) const;
    // Throws std::runtime_error when the encoder fails.
    bool saveJpeg(const std::filesystem::path& path, int quality) const;

    // Frame index as its own image; null without a bitmap.
    QImage frameImage(int index) const;

    bool hasHandle() const { return image_ != nullptr; }
    const QImage* image() const { return image_.get(); }
    int width() const { return width_; }
    int frameHeight() const { return frameHeight_; }
    int frameCount() const { return frameCount_; }
    int leftCap() const { return leftCap_; }
    int rightCap() const { return rightCap_; }
    bool hasCaps() const { return hasCaps_; }

private:
    std::unique_ptr<QImage> image_;
    int width_ = 0;
    int frameHeight_ = 0;
    int frameCount_ = 1;
    int leftCap_ = 0;
    int rightCap_ = 0;
    bool hasCaps_ = false;
};
