#pragma once

// The angulation of an oblique view in the terms of a C-arm positioner
// ("LAO: 30 CRA:15"), computed from the image plane, rendered once into a
// small transparent ARGB32 image and drawn under the positioner figure. The
// document owns one; the figure of the pane draws through it.

#include "util/WinTypes.h"

#include <memory>
#include <string>

class dPain;
class dPoint;
class QFont;
class QImage;
class QPaintDevice;
class QPainter;

class PositionerAnglesDrawer {
public:
    PositionerAnglesDrawer();
    virtual ~PositionerAnglesDrawer();
    PositionerAnglesDrawer(const PositionerAnglesDrawer&) = delete;
    PositionerAnglesDrawer& operator=(const PositionerAnglesDrawer&) = delete;

    // Keeps the font when it equals the one held, else takes a copy. True
    // when a font is held afterwards.
    bool setFont(const QFont& font);
    bool hasFont() const { return font_ != nullptr; }
    void setTextColour(COLORREF colour) { colour_ = colour; }

    // "%s:%3d %s:%2d": RAO or LAO with the left-right angle, CAU or CRA with
    // the cranio-caudal angle, from the plane's normal.
    static std::string angleText(const dPoint& normal);

    // Computes the plane's text and renders it into the text image (kept
    // while the size stays), measured on reference (null: the screen's
    // resolution). False when the image cannot be made.
    bool updateText(const QPaintDevice* reference, const dPain& plane);
    // Draws the text image with its bottom edge at y, at x (alignment 1:
    // centred in the band of width from x). False without a text image.
    bool drawText(QPainter* target, int x, int y, int width, int alignment) const;

    const std::string& getText() const { return text_; }
    const QImage* getTextImage() const { return image_.get(); }
    // How many text images were made (a text of the same size reuses one).
    int getImageGeneration() const { return generation_; }

private:
    std::unique_ptr<QFont> font_;
    COLORREF colour_ = 0xFFFFFF;
    std::string text_;
    std::unique_ptr<QImage> image_;
    int generation_ = 0;
};

// Binding OpenGL at start-up: the positioner figure draws with QPainter
// here, so there is nothing to bind, and the figure is available once
// loaded until freed.
namespace OpenGLLibrary {
bool load();
void free();
bool isAvailable();
} // namespace OpenGLLibrary
