#pragma once

// The drawing functions of every figure, text, handle and bar of the viewer.
// Each draws one figure with a QPainter (normally on an RGB32 or
// ARGB32_Premultiplied QImage) in one of two modes:
//  - GDI mode: aliased, integer pixel geometry. One-pixel lines leave their
//    last pixel out, rectangle and ellipse outlines given by edges cover
//    left..right-1, dash patterns are the classic pixel tables, kind 3
//    inverts the destination.
//  - GDI+ mode (useGdiplus with the anti-aliased drawing started):
//    anti-aliased, pixel centres on integer coordinates, dash patterns in
//    pen widths, rotation by angle degrees (clockwise on screen) about centre.
// Kinds: 0 plain, 1 shadow (shadowColour one pixel right and down first),
// 2 outline (shadowColour 2 pixels wider first), 3 inverted.
// Every function leaves the painter's state as it found it.

#include "util/WinTypes.h"
#include "image/draw/LineSegment.h"

#include <QPoint>
#include <QTransform>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QFont;
class QPainter;

namespace DrawUtil {

// The point turned clockwise on screen (y down) about the centre by the
// angle in degrees, first reduced into -180..180; rounded half away from
// zero.
POINT rotatePointDegrees(POINT point, POINT centre, double degrees);

enum Kind { kPlain = 0, kShadow = 1, kOutline = 2, kInverted = 3 };
enum PenStyle { kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4 };
enum AlignFlag { kAlignCentre = 1, kAlignRight = 2, kAlignMiddle = 4, kAlignBottom = 8 };
enum MarkerShape { kMarkerTriangle = 1, kMarkerSquare = 2, kMarkerCircle = 3, kMarkerCross = 4 };
enum HandleStyle { kHandleFilled = 0, kHandleSquare = 1, kHandleCircle = 2, kHandleCross = 3 };

// Where a figure is drawn: the painter (nothing is drawn without one), GDI+
// mode when useGdiplus is set and the anti-aliased drawing started, and the
// rotation of the figure by angle degrees about centre.
struct Canvas {
    QPainter* dc = nullptr;
    bool useGdiplus = false;
    int angle = 0;
    QPoint centre{};
};

// How an outline is drawn: colour, pen width, kind (Kind), the shadow or
// outline colour of kinds 1 and 2, and the pen style (PenStyle). A figure
// reads only the fields it has a use for: segment chains and markers draw
// solid; rectangles, ellipses and circles have no shadow colour.
struct Stroke {
    COLORREF colour = 0;
    int width = 1;
    int kind = kPlain;
    COLORREF shadowColour = 0;
    int penStyle = kPenSolid;
};

// The inside of a closed figure: filled with colour, or left.
struct Fill {
    bool filled = false;
    COLORREF colour = 0;
};

// A text's alignment (AlignFlag bits), selection frame, colour, kind and
// shadow or outline colour.
struct TextStyle {
    int align = 0;
    bool selected = false;
    COLORREF colour = 0;
    int kind = kPlain;
    COLORREF shadowColour = 0;
};

// An arrow head: kind 0 open, 1 triangle, 2 notched; its length and the
// angle of its sides; with noShaft only the head is drawn.
struct ArrowHead {
    int kind = 0;
    int length = 0;
    int angle = 0;
    bool noShaft = false;
};

// A callout label: the line's colour and kind, the text's colour, and a
// box around the text.
struct LabelStyle {
    COLORREF colour = 0;
    int kind = kPlain;
    COLORREF textColour = 0;
    bool boxed = false;
};

// The marks of a position bar: count positions, the current one, two
// markers and two ticks.
struct PositionMarks {
    int count = 0;
    int current = 0;
    int firstMarker = 0;
    int secondMarker = 0;
    int firstTick = 0;
    int secondTick = 0;
};

// Rotation of everything drawn meanwhile by angle degrees about centre (no
// transform for angle 0); the previous transform comes back at the end.
class GraphicsRotation {
public:
    GraphicsRotation(QPainter* painter, int angle, QPoint centre);
    ~GraphicsRotation();
    GraphicsRotation(const GraphicsRotation&) = delete;
    GraphicsRotation& operator=(const GraphicsRotation&) = delete;

private:
    QPainter* painter_;
    int angle_;
    QTransform previous_;
};

// Everything drawn meanwhile lands dx pixels further right and dy further
// down. A null painter makes it do nothing.
class WindowOriginShift {
public:
    WindowOriginShift(QPainter* painter, int dx, int dy);
    ~WindowOriginShift();
    WindowOriginShift(const WindowOriginShift&) = delete;
    WindowOriginShift& operator=(const WindowOriginShift&) = delete;

private:
    QPainter* painter_;
    QTransform previous_;
};

// Anti-aliased drawing: started once by the application; while it is not
// started every function draws in GDI mode and the GDI+-only ones draw nothing.
bool startupGdiplus(bool enable);
void shutdownGdiplus();
bool isGdiplusStarted();

// Lines ------------------------------------------------------------------------

void drawLine(const Canvas& canvas, const LineSegment& segment, bool handles, const Stroke& stroke);
void drawLinePoints(const Canvas& canvas, QPoint start, QPoint end, bool handles, const Stroke& stroke);
// One line from each point to the next.
void drawSegments(const Canvas& canvas, const std::vector<QPoint>& points, const Stroke& stroke);
void drawPolyline(const Canvas& canvas, const std::vector<QPoint>& points, bool closed, bool handles,
                  const Stroke& stroke);
// A cardinal spline through the points (straight lines in GDI mode).
void drawCurve(const Canvas& canvas, const std::vector<QPoint>& points, bool closed, bool handles,
               const Stroke& stroke);
// The arc of the ellipse inscribed in bounds from the ray through start to the
// ray through end.
void drawArc(const Canvas& canvas, const RECT& bounds, QPoint start, QPoint end, bool counterClockwise,
             const Stroke& stroke);
// GDI+ only: a dash-dot line of width 1, a dotted line, and a line of dashes
// 4 widths long with gaps of 4 widths.
void drawDashLineGdip(QPainter* dc, const LineSegment& segment, COLORREF colour, int angle, QPoint centre);
void drawLineGdip(QPainter* dc, const LineSegment& segment, COLORREF colour, int width, int angle, QPoint centre);
void drawDashedLine(QPainter* dc, const LineSegment& segment, COLORREF colour, int width, int angle, QPoint centre);

// Shapes, shutters and bars -----------------------------------------------------

void drawRect(const Canvas& canvas, const RECT& rect, bool handles, const Stroke& stroke, const Fill& fill);
void drawEllipseAt(const Canvas& canvas, const RECT& bounds, bool handles, const Stroke& stroke, const Fill& fill);
void drawEllipse(const Canvas& canvas, const RECT& bounds, bool handles, const Stroke& stroke, const Fill& fill);
void drawCircle(const Canvas& canvas, QPoint centrePoint, double diameter, bool handles, const Stroke& stroke,
                const Fill& fill);
void drawAxisEllipse(const Canvas& canvas, const LineSegment& majorAxis, double ratio, const Stroke& stroke,
                     const Fill& fill);
void drawFourPointEllipse(const Canvas& canvas, const std::array<QPoint, 4>& points, bool handles,
                          const Stroke& stroke, const Fill& fill);
void fillClosedCurve(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool handles, COLORREF colour,
                     std::uint8_t alpha, int angle, QPoint centre);
// GDI+ only; mode 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward.
void fillGradientRect(QPainter* dc, const RECT& rect, COLORREF first, COLORREF second, std::uint8_t mode, int angle,
                      QPoint centre);
void drawMarker(const Canvas& canvas, QPoint point, int halfSize, int shape, bool selected, const Stroke& stroke);
// GDI+ only: the dotted selection frame.
void drawRectGdip(QPainter* dc, const RECT& rect, COLORREF colour, int angle, QPoint centre);
// Shutters: everything of outer outside the opening (exclusive or) in black.
void fillOutsideRect(bool useGdiplus, QPainter* dc, const RECT& opening, bool selected, COLORREF colour, int width,
                     const RECT& outer, int kind);
void fillOutsideEllipseAt(const Canvas& canvas, const RECT& opening, const RECT& outer, bool selected, bool fill,
                          const Stroke& stroke);
void fillOutsideEllipse(const Canvas& canvas, const RECT& opening, const RECT& outer, bool selected, bool fill,
                        const Stroke& stroke);
void fillOutsidePolygon(const Canvas& canvas, const std::vector<QPoint>& points, bool closed, const RECT& outer,
                        bool selected, bool fill, const Stroke& stroke);
// Orientation 0/1 vertical (markers right/left), 2/3 horizontal (below/above).
bool drawPercentBar(QPainter* dc, const RECT& rect, int orientation, int percent, int offset, const COLORREF* colour,
                    const QFont* font);
bool drawPositionBar(QPainter* dc, const RECT& rect, int orientation, const PositionMarks& marks, int offset,
                     const COLORREF* colour);

// Texts (UTF-8; '\n' breaks lines), handles and contrast ------------------------

void drawTextAt(const Canvas& canvas, QPoint anchor, const QFont* font, const std::string& text,
                const TextStyle& style);
void drawTextInRect(const Canvas& canvas, const RECT& rect, const QFont* font, const std::string& text,
                    const TextStyle& style);
// Where drawTextAt puts the text; dc may be null (a 96-DPI surface is used).
RECT getTextRect(bool useGdiplus, QPainter* dc, QPoint anchor, const QFont* font, const std::string& text, int align,
                 int angle, QPoint centre);

void drawHandles(QPainter* dc, const std::vector<QPoint>& points, COLORREF colour, int angle, QPoint centre);
void drawLineHandles(QPainter* dc, const LineSegment& segment, COLORREF colour, int angle, QPoint centre);
void drawHandle(QPainter* dc, QPoint point, COLORREF colour, int angle, QPoint centre);
void drawRectHandles(QPainter* dc, const RECT& rect, COLORREF colour, int angle, QPoint centre);
// Style 0 to 3 (HandleStyle); every handle spans 2 * halfSize + 1 pixels.
void setHandleStyle(int style, int halfSize);
int handleStyle();
int handleHalfSize();

// White when R + G + B is below 255, else black.
COLORREF getContrastColor(COLORREF colour);

// Arrows and callouts -------------------------------------------------------------

// The segment runs from the tip to the tail; head kind 0 open, 1 triangle,
// 2 notched.
void drawArrow(const Canvas& canvas, const LineSegment& segment, const ArrowHead& head, bool handles,
               const Stroke& stroke);
void setArrowMode(bool on);
bool arrowMode();
void drawArrowLabel(const Canvas& canvas, const LineSegment& segment, const QFont* font, const std::string& text,
                    QPoint textPosition, bool handles, const LabelStyle& style);
void drawCallout(bool useGdiplus, QPainter* dc, const RECT& textRect, const LineSegment& segment, COLORREF colour,
                 int width, int angle, QPoint centre);

}  // namespace DrawUtil
