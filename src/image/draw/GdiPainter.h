#pragma once

// The one place where the two drawing modes meet QPainter. A GdiPainter sets
// a painter up for one figure and puts every state back when it ends:
//  - GDI mode: no anti-aliasing; one-pixel strokes are rasterised here pixel
//    by pixel with the classic rules (a line covers its start, not its end;
//    styled pens follow the pixel dash tables); fills and wide strokes sample
//    pixels at integer coordinates, as Qt's aliased rasteriser does; kind 3
//    inverts the destination.
//  - GDI+ mode: anti-aliased, half a pixel offset so that pixel centres lie on
//    integer coordinates (1-pixel lines on whole coordinates stay crisp),
//    rotation about a centre.

#include "util/WinTypes.h"
#include "image/draw/DrawUtil.h"

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPoint>

#include <vector>

class QPainter;
class QPolygonF;

namespace DrawUtil::detail {

QColor toColor(COLORREF colour, int alpha = 255);
// True when this call draws anti-aliased.
bool plusMode(bool useGdiplus);

// A GDI+ pen: width in pixels, dash style 1 to 4 as the pen styles (else
// solid), dash lengths in pen widths, round caps when asked.
QPen plusPen(COLORREF colour, double width, int dashStyle = 0, bool roundCaps = false);

// A cardinal spline through the points as Bézier segments (tension 0.5 is
// the smooth default).
QPainterPath cardinalSpline(const std::vector<QPointF>& points, bool closed, double tension = 0.5);

// Qt's parametric ellipse angle (degrees, counter-clockwise on screen) of the
// point that a geometric ray at angle degrees (clockwise on screen) meets.
double parametricAngle(double geometricDegrees, double halfWidth, double halfHeight);

class GdiPainter {
public:
    enum Mode { Gdi, Plus, PlusAliased };
    GdiPainter(QPainter& painter, Mode mode, bool invert = false, int angle = 0, QPoint centre = {});
    ~GdiPainter();
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;

    QPainter& painter() { return p_; }
    bool plus() const { return mode_ != Gdi; }

    // GDI mode: strokes each sub-path with a pen (style, width, colour); a
    // width of 1 or less is a one-pixel pen. Curves are flattened first.
    void gdiStroke(const QPainterPath& path, int penStyle, int width, COLORREF colour,
                   Qt::PenCapStyle wideCap = Qt::RoundCap, Qt::PenJoinStyle wideJoin = Qt::RoundJoin);
    // An aliased fill (the path's own fill rule) at integer sample points: the
    // fills of GDI mode and the regions of both modes.
    void regionFill(const QPainterPath& path, const QBrush& brush);
    // GDI mode: Rectangle/Ellipse outlines inside left..right-1, top..bottom-1.
    void gdiRectangle(const RECT& r, int width, COLORREF colour);

    // GDI+ mode.
    void plusStroke(const QPainterPath& path, const QPen& pen);
    void plusFill(const QPainterPath& path, const QBrush& brush);

private:
    void plotPolyline(const QPolygonF& polygon, int penStyle, std::vector<QPoint>& pixels);

    QPainter& p_;
    Mode mode_;
};

// The mode of a figure that may draw anti-aliased.
GdiPainter::Mode modeOf(bool useGdiplus);

// The straight path through the points (closed back to the first when asked).
QPainterPath polylinePath(const std::vector<QPoint>& points, bool closed);
QPainterPath linePath(QPoint a, QPoint b);

// Kinds 1 and 2 of the common frame: the figure once more through
// again(colour, width) in shadowColour, one pixel right and down (kind 1) or
// two pixels wider (kind 2).
template <class Again>
void shadowPass(QPainter* dc, int kind, int width, COLORREF shadowColour, Again again)
{
    if (kind == 1) {
        WindowOriginShift shift(dc, 1, 1);
        again(shadowColour, width);
    } else if (kind == 2) {
        again(shadowColour, width + 2);
    }
}

// The pixels of a one-pixel GDI line from a to b: a included, b left out.
void gdiLinePixels(QPoint a, QPoint b, std::vector<QPoint>& out);

}  // namespace DrawUtil::detail
