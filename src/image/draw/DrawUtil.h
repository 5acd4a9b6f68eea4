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

enum Kind { kPlain = 0, kShadow = 1, kOutline = 2, kInverted = 3 };
enum PenStyle { kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4 };
enum AlignFlag { kAlignCentre = 1, kAlignRight = 2, kAlignMiddle = 4, kAlignBottom = 8 };
enum MarkerShape { kMarkerTriangle = 1, kMarkerSquare = 2, kMarkerCircle = 3, kMarkerCross = 4 };
enum HandleStyle { kHandleFilled = 0, kHandleSquare = 1, kHandleCircle = 2, kHandleCross = 3 };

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

void drawLine(bool useGdiplus, QPainter* dc, const LineSegment& segment, bool handles, COLORREF colour, int width,
              int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre);
void drawLinePoints(bool useGdiplus, QPainter* dc, QPoint start, QPoint end, bool handles, COLORREF colour, int width,
                    int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre);
// One line from each point to the next.
void drawSegments(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, COLORREF colour, int width,
                  int kind, COLORREF shadowColour, int angle, QPoint centre);
void drawPolyline(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool closed, bool handles,
                  COLORREF colour, int width, int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre);
// A cardinal spline through the points (straight lines in GDI mode).
void drawCurve(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool closed, bool handles,
               COLORREF colour, int width, int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre);
// The arc of the ellipse inscribed in bounds from the ray through start to the
// ray through end.
void drawArc(bool useGdiplus, QPainter* dc, const RECT& bounds, QPoint start, QPoint end, bool counterClockwise,
             COLORREF colour, int width, int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre);
// GDI+ only: a dash-dot line of width 1, a dotted line, and a line of dashes
// 4 widths long with gaps of 4 widths.
void drawDashLineGdip(QPainter* dc, const LineSegment& segment, COLORREF colour, int angle, QPoint centre);
void drawLineGdip(QPainter* dc, const LineSegment& segment, COLORREF colour, int width, int angle, QPoint centre);
void drawDashedLine(QPainter* dc, const LineSegment& segment, COLORREF colour, int width, int angle, QPoint centre);

// Shapes, shutters and bars -----------------------------------------------------

void drawRect(bool useGdiplus, QPainter* dc, const RECT& rect, bool handles, COLORREF colour, int width, int kind,
              bool filled, COLORREF fillColour, int angle, QPoint centre);
void drawEllipseAt(bool useGdiplus, QPainter* dc, const RECT& bounds, bool handles, COLORREF colour, int width,
                   int kind, bool filled, COLORREF fillColour, int penStyle, int angle, QPoint centre);
void drawEllipse(bool useGdiplus, QPainter* dc, const RECT& bounds, bool handles, COLORREF colour, int width,
                 int kind, bool filled, COLORREF fillColour, int penStyle, int angle, QPoint centre);
void drawCircle(bool useGdiplus, QPainter* dc, QPoint centrePoint, double diameter, bool handles, COLORREF colour,
                int width, int kind, bool filled, COLORREF fillColour, int penStyle, int angle, QPoint rotationCentre);
void drawAxisEllipse(bool useGdiplus, QPainter* dc, const LineSegment& majorAxis, double ratio, COLORREF colour,
                     int width, int kind, bool filled, COLORREF fillColour, int penStyle, int angle, QPoint centre);
void drawFourPointEllipse(bool useGdiplus, QPainter* dc, const std::array<QPoint, 4>& points, bool handles,
                          COLORREF colour, int width, int kind, bool filled, COLORREF fillColour, int penStyle,
                          int angle, QPoint centre);
void fillClosedCurve(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool handles, COLORREF colour,
                     std::uint8_t alpha, int angle, QPoint centre);
// GDI+ only; mode 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward.
void fillGradientRect(QPainter* dc, const RECT& rect, COLORREF first, COLORREF second, std::uint8_t mode, int angle,
                      QPoint centre);
void drawMarker(bool useGdiplus, QPainter* dc, QPoint point, int halfSize, int shape, bool selected, COLORREF colour,
                int width, int kind, COLORREF shadowColour, int angle, QPoint centre);
// GDI+ only: the dotted selection frame.
void drawRectGdip(QPainter* dc, const RECT& rect, COLORREF colour, int angle, QPoint centre);
// Shutters: everything of outer outside the opening (exclusive or) in black.
void fillOutsideRect(bool useGdiplus, QPainter* dc, const RECT& opening, bool selected, COLORREF colour, int width,
                     const RECT& outer, int kind);
void fillOutsideEllipseAt(bool useGdiplus, QPainter* dc, const RECT& opening, bool selected, COLORREF colour,
                          int width, const RECT& outer, int kind, bool fill, COLORREF shadowColour, int penStyle);
void fillOutsideEllipse(bool useGdiplus, QPainter* dc, const RECT& opening, bool selected, COLORREF colour,
                        int width, const RECT& outer, int kind, bool fill, COLORREF shadowColour, int penStyle);
void fillOutsidePolygon(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool closed, bool selected,
                        COLORREF colour, int width, const RECT& outer, bool fill, int kind, COLORREF shadowColour,
                        int penStyle);
// Orientation 0/1 vertical (markers right/left), 2/3 horizontal (below/above).
bool drawPercentBar(QPainter* dc, const RECT& rect, int orientation, int percent, int offset, const COLORREF* colour,
                    const QFont* font);
bool drawPositionBar(QPainter* dc, const RECT& rect, int orientation, int count, int current, int firstMarker,
                     int secondMarker, int firstTick, int secondTick, int offset, const COLORREF* colour);

// Texts (UTF-8; '\n' breaks lines), handles and contrast ------------------------

void drawTextAt(bool useGdiplus, QPainter* dc, QPoint anchor, const QFont* font, const std::string& text, int align,
                bool selected, COLORREF colour, int kind, COLORREF shadowColour, int angle, QPoint centre);
void drawTextInRect(bool useGdiplus, QPainter* dc, const RECT& rect, const QFont* font, const std::string& text,
                    int align, bool selected, COLORREF colour, int kind, COLORREF shadowColour, int angle,
                    QPoint centre);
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
void drawArrow(bool useGdiplus, QPainter* dc, const LineSegment& segment, int headKind, int headLength, int headAngle,
               bool noShaft, bool handles, COLORREF colour, int width, int kind, COLORREF shadowColour, int angle,
               QPoint centre);
void setArrowMode(bool on);
bool arrowMode();
void drawArrowLabel(bool useGdiplus, QPainter* dc, const LineSegment& segment, const QFont* font,
                    const std::string& text, QPoint textPosition, bool handles, COLORREF colour, int kind,
                    COLORREF textColour, bool boxed, int angle, QPoint centre);
void drawCallout(bool useGdiplus, QPainter* dc, const RECT& textRect, const LineSegment& segment, COLORREF colour,
                 int width, int angle, QPoint centre);

}  // namespace DrawUtil
