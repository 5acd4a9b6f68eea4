#pragma once

// An off-screen surface in the screen's colour format (32-bit RGB). A window
// paints its whole face into it and copies it to the screen in one step.

#include <memory>

class QImage;
class QPainter;
class QWidget;

class BmpDC {
public:
    BmpDC();
    // Creates the surface at once.
    BmpDC(int width, int height);
    BmpDC(const BmpDC&) = delete;
    BmpDC& operator=(const BmpDC&) = delete;
    virtual ~BmpDC();

    // Makes a new black surface of that size. False, keeping the surface,
    // when the size is the current one; false with no surface (and size 0)
    // for a negative size; false for an empty area.
    bool create(int width, int height);
    // The window's client size; false for no window.
    bool createForWindow(const QWidget* window);

    // Copies the whole surface to x, y; nothing without a surface.
    void draw(QPainter& painter, int x, int y) const;

    bool isValid() const;
    void release();

    // The surface to paint into; null when none.
    QImage* image() { return image_.get(); }
    const QImage* image() const { return image_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::unique_ptr<QImage> image_;
    int width_ = 0;
    int height_ = 0;
};
