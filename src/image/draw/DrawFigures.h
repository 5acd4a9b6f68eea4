#pragma once

// The figures of DrawUtil with every setting as its own argument, as the
// drawing files implement them and call each other; callers outside the
// drawing files use the canvas, stroke and fill records of DrawUtil.h.

#include "image/draw/DrawUtil.h"

namespace DrawUtil::detail {

void drawLine(bool useGdiplus, QPainter* dc, const LineSegment& segment, bool handles, COLORREF colour, int width,
              int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre);
void drawLinePoints(bool useGdiplus, QPainter* dc, QPoint start, QPoint end, bool handles, COLORREF colour, int width,
                    int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre);
void drawSegments(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, COLORREF colour, int width,
                  int kind, COLORREF shadowColour, int angle, QPoint centre);
void drawPolyline(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool closed, bool handles,
                  COLORREF colour, int width, int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre);
void drawCurve(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool closed, bool handles,
               COLORREF colour, int width, int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre);
void drawArc(bool useGdiplus, QPainter* dc, const RECT& bounds, QPoint start, QPoint end, bool counterClockwise,
             COLORREF colour, int width, int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre);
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
void drawMarker(bool useGdiplus, QPainter* dc, QPoint point, int halfSize, int shape, bool selected, COLORREF colour,
                int width, int kind, COLORREF shadowColour, int angle, QPoint centre);
void fillOutsideEllipseAt(bool useGdiplus, QPainter* dc, const RECT& opening, bool selected, COLORREF colour,
                          int width, const RECT& outer, int kind, bool fill, COLORREF shadowColour, int penStyle);
void fillOutsideEllipse(bool useGdiplus, QPainter* dc, const RECT& opening, bool selected, COLORREF colour,
                        int width, const RECT& outer, int kind, bool fill, COLORREF shadowColour, int penStyle);
void fillOutsidePolygon(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool closed, bool selected,
                        COLORREF colour, int width, const RECT& outer, bool fill, int kind, COLORREF shadowColour,
                        int penStyle);
bool drawPositionBar(QPainter* dc, const RECT& rect, int orientation, int count, int current, int firstMarker,
                     int secondMarker, int firstTick, int secondTick, int offset, const COLORREF* colour);
void drawTextAt(bool useGdiplus, QPainter* dc, QPoint anchor, const QFont* font, const std::string& text, int align,
                bool selected, COLORREF colour, int kind, COLORREF shadowColour, int angle, QPoint centre);
void drawTextInRect(bool useGdiplus, QPainter* dc, const RECT& rect, const QFont* font, const std::string& text,
                    int align, bool selected, COLORREF colour, int kind, COLORREF shadowColour, int angle,
                    QPoint centre);
void drawArrow(bool useGdiplus, QPainter* dc, const LineSegment& segment, int headKind, int headLength, int headAngle,
               bool noShaft, bool handles, COLORREF colour, int width, int kind, COLORREF shadowColour, int angle,
               QPoint centre);
void drawArrowLabel(bool useGdiplus, QPainter* dc, const LineSegment& segment, const QFont* font,
                    const std::string& text, QPoint textPosition, bool handles, COLORREF colour, int kind,
                    COLORREF textColour, bool boxed, int angle, QPoint centre);

}  // namespace DrawUtil::detail
