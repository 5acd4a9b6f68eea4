#pragma once

// The system colours and the edge routine that the owner-drawn controls
// share. Colours come from the application palette (Fusion with a fixed
// palette), so every control draws in one scheme.

class QColor;
class QImage;
class QPainter;
class QRect;

namespace MFCUtil {

enum class SysColor {
    ButtonFace,
    ButtonText,
    ButtonHighlight,  // the bright (lit) edge of three-dimensional elements
    ButtonLight,      // the lighter half of a sunken inner edge
    ButtonShadow,
    ButtonDarkShadow,
    Highlight,        // background of selected items
    HighlightText,
    GrayText,
    Menu,
    MenuText,
    WindowFrame,
    WindowText,
};

QColor sysColor(SysColor which);

enum class Edge { RaisedInner, SunkenInner };

// A one-pixel edge on all four sides inside rect: raised is bright at the top
// and left and shadow at the bottom and right, sunken the other way round.
// The bottom and right lines own the two far corners.
void drawEdge(QPainter& painter, const QRect& rect, Edge edge);

// Sets the pixels of rect (clipped to the image) whose x + y is odd.
void fillChecker(QImage& image, const QRect& rect, const QColor& color);

} // namespace MFCUtil
