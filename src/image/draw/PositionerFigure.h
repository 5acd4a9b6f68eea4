#pragma once

// The patient-orientation figure of an image plane: a cube whose six faces
// carry the patient direction letters (P, F, R, H, L, A), seen along the
// viewing direction of the plane, with optional label texts around it and
// the positioner angles written over it. The cube is projected
// orthographically, so each visible face is a parallelogram onto which its
// letter tile is mapped; faces are culled by the winding of their projected
// corners (counter-clockwise is the front, x mirrored as in the projection
// the figure was designed with). The figure is rendered into its own ARGB32
// bitmap whose background stays transparent, so copying it onto a picture
// leaves only the cube and the texts.
//
// Life: constructed empty, create() for a size (again for a new size), any
// number of draws and blits; draws and blits answer false before create().

#include "util/WinTypes.h"
#include "util/dPain.h"

#include <array>
#include <memory>
#include <string>

class PositionerAnglesDrawer;
class QFont;
class QImage;
class QPaintDevice;
class QPainter;
class QPointF;

class PositionerFigure {
public:
    // Flag bit 0 of create(): draw the positioner angle text.
    static constexpr int kDrawAngles = 1;
    // The half size of the cube in each axis.
    static constexpr double kHalfSize = 0.4;
    using Matrix = std::array<std::array<double, 4>, 4>;

    PositionerFigure();
    virtual ~PositionerFigure();
    PositionerFigure(const PositionerFigure&) = delete;
    PositionerFigure& operator=(const PositionerFigure&) = delete;

    // Stores size and flags and (re)builds the bitmap and the tile atlas
    // (32-texel tiles below 90 pixels of width, else 128-texel tiles); the
    // reference device gives the resolution of the texts (null: the
    // screen's). False for an empty size or a bitmap that cannot be made.
    bool create(const QPaintDevice* reference, int width, int height, int flags);
    bool isCreated() const;

    // Renders the cube for the plane (its u the row direction, v the column
    // direction, n the normal); the flips negate that component of the row
    // and column directions (the normal is never flipped).
    virtual bool draw(const dPain& plane, bool flipX, bool flipY, bool flipZ);
    // The cube, then the four texts around it and, with kDrawAngles, the
    // positioner angles of the plane. backgroundMode 2 fills the text
    // boxes with the background colour (OPAQUE), any other value leaves
    // them transparent.
    bool drawWithLabels(const QFont& font, COLORREF textColour, int backgroundMode, COLORREF backgroundColour,
                        const dPain& plane, const std::string& left, const std::string& right,
                        const std::string& top, const std::string& bottom, bool flipX, bool flipY, bool flipZ);
    // The style of the angle text: its size in points (below 1 keeps the
    // size of the label font) and colour.
    void setAngleTextStyle(int points, COLORREF colour);

    int getWidth() const { return width_; }
    virtual int getHeight() const { return height_; }
    int getFlags() const { return flags_; }

    // Copies the bitmap onto the painter at its own size or scaled (smooth),
    // then, with kDrawAngles, the angle text into the same rectangle.
    virtual bool blit(QPainter* dc, int x, int y);
    virtual bool blitScaled(QPainter* dc, int x, int y, int width, int height);

    // The rendered bitmap (ARGB32 premultiplied); null before create().
    const QImage* getBitmap() const { return bitmap_.get(); }
    // The tile atlas: 8 tile places side by side, the last two unused.
    const QImage* getAtlas() const { return atlas_.get(); }
    int getTileSize() const { return tileSize_; }
    PositionerAnglesDrawer* getAnglesDrawer() const { return angles_.get(); }

    // The view matrix of a plane: rows R', C', N and (0, 0, 0, 1).
    static Matrix viewMatrix(const dPain& plane, bool flipX, bool flipY, bool flipZ);
    // The bitmap coordinates of the corners of face 0..5 (in the face's
    // vertex order) and whether the face is seen from the front.
    struct FaceView {
        std::array<std::array<double, 2>, 4> corners{};
        bool front = false;
    };
    static FaceView projectFace(const Matrix& m, int face, int width, int height);
    // One letter tile of d x d texels (tile 0..5), white with black letters.
    static QImage makeTile(int tile, int d);

private:
    void buildAtlas();

    std::unique_ptr<QImage> bitmap_;
    std::unique_ptr<QImage> atlas_;
    std::unique_ptr<PositionerAnglesDrawer> angles_;
    const QPaintDevice* reference_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int flags_ = 0;
    int tileSize_ = 0;
    int textPoints_ = 0;
    COLORREF textColour_ = 0xFFFFFF;
    bool anglesReady_ = false;
};
