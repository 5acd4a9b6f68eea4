#pragma once

// What the stack's own drawing (tile decorations, rendering an image for
// sending) asks of the image renderer. The stack model sits below the
// windows, so it cannot use the renderer itself: the renderer implements this
// interface and the application registers a factory at start-up that makes
// one drawer per drawing. Without a factory no drawer exists, and what a
// drawer would draw is left out.
//
// Every drawing function paints with the painter (on the tile's or the
// output's QImage) into the rectangle, in the coordinates of that painter,
// and leaves the painter's state as it found it.

#include "util/WinTypes.h"

#include <functional>
#include <memory>

class ImageInfo;
class ImageModel;
class QFont;
class QPainter;
class QXImageDoc;

class IStackDrawer {
public:
    // The renderer's modes: normal drawing, and the output modes (printing,
    // sending) that may ask for anonymised texts.
    enum Mode { kModeNormal = 0, kModePrint = 1, kModeOutput = 2, kModeSend = 3 };

    virtual ~IStackDrawer() = default;

    // Settings of the drawing --------------------------------------------
    // The fonts of the overlay text and the text height of the font entry
    // they come from; until set, the drawer takes the fonts of its font list
    // for the rectangle's size.
    virtual void setOverlayFont(const QFont& normal, const QFont& large, int textHeight) = 0;
    // The overlay options of a stack (its overlay level for output).
    virtual void setOverlayOptions(ImageModel* model, int level) = 0;
    // The perfusion-analysis and presentation-state graphic layers.
    virtual void setGraphicLayers(bool on) = 0;

    // Texts ----------------------------------------------------------------
    // The corner texts of the image (the stack lays them out).
    virtual void drawOverlayText(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image,
                                 bool whiteBackground) = 0;
    // The second text layer over the overlay text of a tile.
    virtual void drawSecondText(QPainter& painter, const RECT& rect, ImageInfo* image) = 0;
    // Which patient the image belongs to, when more than one is open.
    virtual void drawPatientText(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image) = 0;

    // Decorations of a tile ------------------------------------------------
    // The stack's curves (waveforms, time curves) in the curve area.
    virtual void drawCurves(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image) = 0;
    // The frame of a pane that shows the stack.
    virtual void drawPaneFrame(ImageModel* model, QPainter& painter, const RECT& rect, COLORREF colour,
                               int width) = 0;

    // Layers over the image (each in image coordinates of the rectangle) ---
    virtual void drawColorMap(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image,
                              bool active) = 0;
    virtual void drawAnnotations(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image,
                                 bool active) = 0;
    virtual void drawGraphicLayers(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image,
                                   bool active) = 0;

    // The factory ----------------------------------------------------------
    // Makes a drawer for the document in a mode; may give null.
    using Factory = std::function<std::unique_ptr<IStackDrawer>(QXImageDoc* document, int mode)>;
    // Registered once by the application (an empty factory unregisters).
    static void setFactory(Factory factory);
    static bool hasFactory();
    // A new drawer, null without a factory.
    static std::unique_ptr<IStackDrawer> create(QXImageDoc* document, int mode = kModeNormal);
};
