// Rectangles, ellipses, filled curves, gradients, markers, shutters and bars.
#include "image/draw/DrawUtil.h"

#include "image/draw/DrawFigures.h"
#include "image/draw/GdiPainter.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <numbers>
#include <string>

namespace DrawUtil {

using namespace detail;

namespace {

bool isDegenerate(const RECT& r) { return r.left == r.right && r.top == r.bottom; }

QRectF plusRect(const RECT& r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Figures given by edges cover left..right-1 in GDI mode.
QRectF gdiRect(const RECT& r) { return QRectF(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1); }

// The outer rectangle exclusive-or the opening.
QPainterPath outsidePath(const RECT& outer, const QPainterPath& opening)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(plusRect(outer));
    path.addPath(opening);
    return path;
}

RECT toRect(const QRectF& r)
{
    return RECT{int(std::floor(r.left())), int(std::floor(r.top())), int(std::ceil(r.right())),
                int(std::ceil(r.bottom()))};
}

}  // namespace

void detail::drawRect(bool useGdiplus, QPainter* dc, const RECT& rect, bool handles, COLORREF colour, int width, int kind,
              bool filled, COLORREF fillColour, int angle, QPoint centre)
{
    if (!dc || isDegenerate(rect))
        return;
    shadowPass(dc, kind, width, fillColour, [&](COLORREF c, int w) {
        drawRect(useGdiplus, dc, rect, false, c, w, kPlain, false, fillColour, angle, centre);
    });
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted, angle, centre);
        QPainterPath path;
        if (gp.plus()) {
            path.addRect(plusRect(rect));
            if (filled)
                gp.plusFill(path, toColor(fillColour));
            gp.plusStroke(path, plusPen(colour, width));
        } else {
            path.addPolygon(QPolygonF({QPointF(rect.left, rect.top), QPointF(rect.right, rect.top),
                                       QPointF(rect.right, rect.bottom), QPointF(rect.left, rect.bottom),
                                       QPointF(rect.left, rect.top)}));
            if (filled)
                gp.regionFill(path, toColor(fillColour));
            gp.gdiStroke(path, kPenSolid, width, colour, Qt::SquareCap, Qt::MiterJoin);
        }
    }
    if (handles)
        drawRectHandles(dc, rect, colour, angle, centre);
}

void detail::drawEllipseAt(bool useGdiplus, QPainter* dc, const RECT& bounds, bool handles, COLORREF colour, int width,
                   int kind, bool filled, COLORREF fillColour, int penStyle, int angle, QPoint centre)
{
    drawEllipse(useGdiplus, dc, bounds, handles, colour, width, kind, filled, fillColour, penStyle, angle, centre);
}

void detail::drawEllipse(bool useGdiplus, QPainter* dc, const RECT& bounds, bool handles, COLORREF colour, int width,
                 int kind, bool filled, COLORREF fillColour, int penStyle, int angle, QPoint centre)
{
    if (!dc || isDegenerate(bounds))
        return;
    shadowPass(dc, kind, width, fillColour, [&](COLORREF c, int w) {
        drawEllipse(useGdiplus, dc, bounds, false, c, w, kPlain, false, fillColour, penStyle, angle, centre);
    });
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted, angle, centre);
        QPainterPath path;
        if (gp.plus()) {
            path.addEllipse(plusRect(bounds));
            if (filled)
                gp.plusFill(path, toColor(fillColour));
            gp.plusStroke(path, plusPen(colour, width, penStyle));
        } else {
            path.addEllipse(gdiRect(bounds));
            if (filled)
                gp.regionFill(path, toColor(fillColour));
            gp.gdiStroke(path, penStyle, width, colour);
        }
    }
    if (handles)
        drawRectHandles(dc, bounds, colour, angle, centre);
}

void detail::drawCircle(bool useGdiplus, QPainter* dc, QPoint centrePoint, double diameter, bool handles, COLORREF colour,
                int width, int kind, bool filled, COLORREF fillColour, int penStyle, int angle, QPoint rotationCentre)
{
    if (diameter < 1)
        return;
    const double r = diameter / 2;
    RECT box;
    box.left = int(std::lround(centrePoint.x() - r));
    box.top = int(std::lround(centrePoint.y() - r));
    box.right = int(std::lround(box.left + diameter));
    box.bottom = int(std::lround(box.top + diameter));
    drawEllipse(useGdiplus, dc, box, handles, colour, width, kind, filled, fillColour, penStyle, angle,
                rotationCentre);
}

void detail::drawAxisEllipse(bool useGdiplus, QPainter* dc, const LineSegment& axis, double ratio, COLORREF colour,
                     int width, int kind, bool filled, COLORREF fillColour, int penStyle, int angle, QPoint centre)
{
    if (!dc)
        return;
    const double a = axis.length() / 2, b = a * ratio;
    const double cx = (axis.x1 + axis.x2) * 0.5, cy = (axis.y1 + axis.y2) * 0.5;
    const double theta = axis.directionRadians();
    const double ct = std::cos(theta), st = std::sin(theta);
    std::vector<QPoint> points;
    points.reserve(360);
    for (int t = 0; t < 360; ++t) {
        const double r = t * std::numbers::pi / 180.0;
        points.emplace_back(int(std::trunc(cx + a * std::cos(r) * ct - b * std::sin(r) * st)),
                            int(std::trunc(cy + a * std::cos(r) * st + b * std::sin(r) * ct)));
    }
    GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted, angle, centre);
    if (gp.plus()) {
        QPen pen = plusPen(colour, width, penStyle, true);
        pen.setJoinStyle(Qt::RoundJoin);
        gp.plusStroke(cardinalSpline(std::vector<QPointF>(points.begin(), points.end()), true), pen);
        return;
    }
    const QPainterPath path = polylinePath(points, true);
    if (filled)
        gp.regionFill(path, toColor(fillColour));
    gp.gdiStroke(path, penStyle, width, colour);
}

void detail::drawFourPointEllipse(bool useGdiplus, QPainter* dc, const std::array<QPoint, 4>& p, bool handles,
                          COLORREF colour, int width, int kind, bool filled, COLORREF fillColour, int penStyle,
                          int angle, QPoint centre)
{
    if (!dc)
        return;
    const LineSegment first(p[0], p[2]), second(p[1], p[3]);
    const double l02 = first.length(), l13 = second.length();
    const bool firstIsMajor = l13 < l02;
    const LineSegment& major = firstIsMajor ? first : second;
    const double longer = firstIsMajor ? l02 : l13, shorter = firstIsMajor ? l13 : l02;
    const double ratio = longer > 0 ? shorter / longer : 0;
    shadowPass(dc, kind, width, fillColour, [&](COLORREF c, int w) {
        drawFourPointEllipse(useGdiplus, dc, p, false, c, w, kPlain, false, fillColour, penStyle, angle, centre);
    });
    drawAxisEllipse(useGdiplus, dc, major, ratio, colour, width, kind, filled, fillColour, penStyle, angle, centre);
    if (handles)
        for (const QPoint& pt : p)
            drawHandle(dc, pt, colour, angle, centre);
}

void fillClosedCurve(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool handles, COLORREF colour,
                     std::uint8_t alpha, int angle, QPoint centre)
{
    if (!dc || points.size() < 2)
        return;
    RECT box;
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), false, angle, centre);
        if (gp.plus()) {
            const QPainterPath path = cardinalSpline(std::vector<QPointF>(points.begin(), points.end()), true);
            gp.plusFill(path, toColor(colour, alpha));
            box = toRect(path.boundingRect());
        } else {
            const QPainterPath path = polylinePath(points, true);
            gp.regionFill(path, alpha == 0 ? QBrush(toColor(colour)) : QBrush(toColor(colour), Qt::DiagCrossPattern));
            box = toRect(path.boundingRect());
        }
    }
    if (handles)
        drawRectHandles(dc, box, colour, angle, centre);
}

void fillGradientRect(QPainter* dc, const RECT& rect, COLORREF first, COLORREF second, std::uint8_t mode, int angle,
                      QPoint centre)
{
    if (!dc || !isGdiplusStarted())
        return;
    const QRectF r = plusRect(rect);
    QLinearGradient gradient;
    switch (mode) {
    case 1: gradient = QLinearGradient(r.topLeft(), r.bottomLeft()); break;
    case 2: gradient = QLinearGradient(r.topLeft(), r.bottomRight()); break;
    case 3: gradient = QLinearGradient(r.topRight(), r.bottomLeft()); break;
    default: gradient = QLinearGradient(r.topLeft(), r.topRight()); break;
    }
    gradient.setColorAt(0, toColor(first));
    gradient.setColorAt(1, toColor(second));
    gradient.setSpread(QGradient::RepeatSpread);
    GdiPainter gp(*dc, GdiPainter::PlusAliased, false, angle, centre);
    gp.painter().fillRect(r, gradient);
}

void detail::drawMarker(bool useGdiplus, QPainter* dc, QPoint point, int c, int shape, bool selected, COLORREF colour,
                int width, int kind, COLORREF shadowColour, int angle, QPoint centre)
{
    if (!dc)
        return;
    shadowPass(dc, kind, width, shadowColour, [&](COLORREF col, int w) {
        drawMarker(useGdiplus, dc, point, c, shape, false, col, w, kPlain, shadowColour, angle, centre);
    });
    const int x = point.x(), y = point.y();
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted, angle, centre);
        QPainterPath path;
        auto line = [&path](double x1, double y1, double x2, double y2) {
            path.moveTo(x1, y1);
            path.lineTo(x2, y2);
        };
        if (gp.plus()) {
            switch (shape) {
            case kMarkerTriangle:
                line(x, y - c, x + c, y + c);
                line(x + c, y + c, x - c, y + c);
                line(x, y - c, x - c, y + c);
                break;
            case kMarkerSquare: path.addRect(x - c, y - c, 2 * c, 2 * c); break;
            case kMarkerCircle: path.addEllipse(x - c, y - c, 2 * c, 2 * c); break;
            default:
                line(x - c, y - c, x + c, y + c);
                line(x + c, y - c, x - c, y + c);
                break;
            }
            const bool roundCaps = shape == kMarkerTriangle || (shape != kMarkerSquare && shape != kMarkerCircle);
            gp.plusStroke(path, plusPen(colour, width, kPenSolid, roundCaps));
        } else {
            switch (shape) {
            case kMarkerTriangle:
                path.addPolygon(QPolygonF({QPointF(x, y - c), QPointF(x + c + 1, y + c + 1),
                                           QPointF(x - c - 1, y + c + 1), QPointF(x, y - c)}));
                break;
            case kMarkerSquare:
                path.addPolygon(QPolygonF({QPointF(x - c, y - c), QPointF(x + c + 1, y - c),
                                           QPointF(x + c + 1, y + c + 1), QPointF(x - c, y + c + 1),
                                           QPointF(x - c, y - c)}));
                break;
            case kMarkerCircle: path.addEllipse(gdiRect(RECT{x - c, y - c, x + c, y + c})); break;
            default:
                line(x - c, y - c, x + c + 1, y + c + 1);
                line(x + c, y - c, x - c - 1, y + c + 1);
                break;
            }
            gp.gdiStroke(path, kPenSolid, width, colour);
        }
    }
    if (selected)
        drawRectGdip(dc, RECT{x - 2 * c, y - 2 * c, x + 2 * c, y + 2 * c}, colour, angle, centre);
}

void drawRectGdip(QPainter* dc, const RECT& rect, COLORREF colour, int angle, QPoint centre)
{
    if (!dc || !isGdiplusStarted())
        return;
    GdiPainter gp(*dc, GdiPainter::PlusAliased, false, angle, centre);
    QPainterPath path;
    path.addRect(plusRect(rect));
    gp.plusStroke(path, plusPen(colour, 1, kPenDot));
}

void fillOutsideRect(bool useGdiplus, QPainter* dc, const RECT& opening, bool selected, COLORREF colour, int width,
                     const RECT& outer, int kind)
{
    if (!dc || isDegenerate(opening))
        return;
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted);
        QPainterPath hole;
        hole.addRect(plusRect(opening));
        gp.regionFill(outsidePath(outer, hole), Qt::black);
        if (selected) {
            if (gp.plus())
                gp.plusStroke(hole, plusPen(colour, width));
            else
                gp.gdiRectangle(RECT{opening.left, opening.top, opening.right + 1, opening.bottom + 1}, width,
                                colour & 0xFFFFFF);
        }
    }
    if (selected)
        drawRectHandles(dc, opening, colour, 0, {});
}

void detail::fillOutsideEllipseAt(bool useGdiplus, QPainter* dc, const RECT& opening, bool selected, COLORREF colour,
                          int width, const RECT& outer, int kind, bool fill, COLORREF shadowColour, int penStyle)
{
    fillOutsideEllipse(useGdiplus, dc, opening, selected, colour, width, outer, kind, fill, shadowColour, penStyle);
}

void detail::fillOutsideEllipse(bool useGdiplus, QPainter* dc, const RECT& opening, bool selected, COLORREF colour,
                        int width, const RECT& outer, int kind, bool fill, COLORREF shadowColour, int penStyle)
{
    if (!dc || isDegenerate(opening))
        return;
    if (kind == kShadow || kind == kOutline)
        drawEllipse(useGdiplus, dc, opening, false, shadowColour, kind == kShadow ? width : width + 2, kPlain, false,
                    shadowColour, kPenSolid, 0, {});
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted);
        QPainterPath ellipse;
        ellipse.addEllipse(gp.plus() ? plusRect(opening) : gdiRect(opening));
        if (fill)
            gp.regionFill(outsidePath(outer, ellipse), Qt::black);
        if (gp.plus()) {
            if (selected)
                gp.plusStroke(ellipse, plusPen(colour, width, penStyle));
        } else if (selected) {
            gp.gdiStroke(ellipse, kPenSolid, width, colour & 0xFFFFFF);
        } else if (!fill) {
            gp.gdiStroke(ellipse, penStyle, width, colour);
        }
    }
    if (selected)
        drawRectHandles(dc, opening, colour, 0, {});
}

void detail::fillOutsidePolygon(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool closed, bool selected,
                        COLORREF colour, int width, const RECT& outer, bool fill, int kind, COLORREF shadowColour,
                        int penStyle)
{
    if (!dc || points.size() < 2)
        return;
    if (kind == kShadow || kind == kOutline)
        drawPolyline(useGdiplus, dc, points, closed, false, shadowColour, kind == kShadow ? width : width + 2, kPlain,
                     shadowColour, kPenSolid, 0, {});
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted);
        QPainterPath polygon = polylinePath(points, closed);
        polygon.setFillRule(Qt::OddEvenFill);
        if (gp.plus()) {
            if (!closed) {
                gp.plusStroke(polygon, plusPen(colour, width, penStyle, true));
            } else {
                if (selected)
                    gp.plusStroke(polygon, plusPen(colour, width, penStyle));
                if (fill)
                    gp.regionFill(outsidePath(outer, polygon), Qt::black);
            }
        } else {
            if (closed && fill) {
                gp.regionFill(outsidePath(outer, polygon), Qt::black);
                if (selected)
                    gp.gdiStroke(polygon, penStyle, width, colour);
            }
            if (selected)
                gp.gdiStroke(polylinePath(points, false), penStyle, width, colour);
        }
    }
    if (selected)
        drawHandles(dc, points, colour, 0, {});
}

bool drawPercentBar(QPainter* dc, const RECT& rect, int orientation, int percent, int offset, const COLORREF* colour,
                    const QFont* font)
{
    if (!dc)
        return true;
    const COLORREF col = colour ? *colour : 0;
    const int l = rect.left + offset, t = rect.top + offset, r = rect.right + offset, b = rect.bottom + offset;
    QPainterPath path;
    if (orientation == 0 || orientation == 1) {
        const int level = t + int(std::trunc(percent * double(b - t) / 100));
        const int d = (r - l) / 4;
        path.addPolygon(QPolygonF({QPointF(l, t - d), QPointF(r, t - d), QPointF(r, level), QPointF(l, level),
                                   QPointF(l, t - d)}));
        if (level < b) {
            const int mx = (r - l) / 2 + l;
            path.moveTo(mx, level);
            path.lineTo(mx, b);
        }
    } else {
        const int level = l + int(std::trunc(percent * double(r - l) / 100));
        const int d = (b - t) / 4;
        path.addPolygon(QPolygonF({QPointF(l - d, t), QPointF(l - d, b), QPointF(level, b), QPointF(level, t),
                                   QPointF(l - d, t)}));
        if (level < r) {
            const int my = t + (b - t) / 2;
            path.moveTo(level, my);
            path.lineTo(r, my);
        }
    }
    {
        GdiPainter gp(*dc, GdiPainter::Gdi);
        gp.gdiStroke(path, kPenSolid, 1, col);
    }
    const std::string caption = std::to_string(percent) + " %";
    QPoint anchor((l + r) / 2, t);
    int flags = kAlignCentre | kAlignBottom;
    switch (orientation) {
    case 0: anchor = {r, (t + b) / 2}, flags = kAlignMiddle; break;
    case 1: anchor = {l, (t + b) / 2}, flags = kAlignMiddle | kAlignRight; break;
    case 2: anchor = {(l + r) / 2, b}, flags = kAlignCentre; break;
    default: break;
    }
    drawTextAt(false, dc, anchor, font, caption, flags, false, col, kPlain, 0, 0, {});
    return true;
}

bool detail::drawPositionBar(QPainter* dc, const RECT& rect, int orientation, int count, int current, int firstMarker,
                     int secondMarker, int firstTick, int secondTick, int offset, const COLORREF* colour)
{
    if (!dc || count <= 1)
        return false;
    const COLORREF col = colour ? *colour : 0;
    // (u, v): u along the bar, v across it; the vertical forms exchange x and y.
    const bool vertical = orientation == 0 || orientation == 1;
    const bool markersAfter = orientation == 0 || orientation == 2;
    auto at = [vertical](double u, double v) { return vertical ? QPointF(v, u) : QPointF(u, v); };
    const int uL = (vertical ? rect.top : rect.left) + offset, uR = (vertical ? rect.bottom : rect.right) + offset;
    const int vT = (vertical ? rect.left : rect.top) + offset, vB = (vertical ? rect.right : rect.bottom) + offset;
    const int w = uR - uL, h = vB - vT, d = h / 4, mid = vT + h / 2;
    const int cs = uL + int(std::trunc(double(w) * current / count));
    const int ce = uL + int(std::trunc(double(w) * (current + 1) / count));
    auto cellX = [&](int i) { return uL + int(std::trunc(double(w) * (i + 0.5) / count)); };

    GdiPainter gp(*dc, GdiPainter::Gdi);
    QPainterPath path;
    auto line = [&](QPointF a, QPointF b) {
        path.moveTo(a);
        path.lineTo(b);
    };
    if (firstTick > 0)
        line(at(cellX(firstTick), vT), at(cellX(firstTick), vB + 1));
    if (secondTick > 0 && secondTick < count - 1)
        line(at(cellX(secondTick), vT), at(cellX(secondTick), vB + 1));
    if (cs - d > uL)
        line(at(uL, mid), at(cs - d, mid));
    path.addPolygon(QPolygonF({at(cs - d, vT), at(cs - d, vB), at(ce + d, vB), at(ce + d, vT), at(cs - d, vT)}));
    if (ce + d < uR)
        line(at(ce + d, mid), at(uR, mid));
    gp.gdiStroke(path, kPenSolid, 1, col);

    for (int marker : {firstMarker, secondMarker}) {
        if (marker < 0)
            continue;
        const int half = h / 2, x = cellX(marker);
        const int apex = markersAfter ? vB + 1 : vT - 1;
        const int base = markersAfter ? apex + half : apex - half;
        QPainterPath triangle;
        triangle.addPolygon(QPolygonF({at(x, apex), at(x + half, base), at(x - half, base), at(x, apex)}));
        if (marker == current) {
            gp.regionFill(triangle, toColor(col));
            QPainterPath inside;
            const QPointF a = at(cs - d + 2, vT + 2), b = at(cs - d + 2 + 2 * d + ce - cs - 3, vT + 2 + h - 3);
            inside.addRect(QRectF(a, b));
            gp.regionFill(inside, toColor(col));
        }
        gp.gdiStroke(triangle, kPenSolid, 1, col);
    }
    return true;
}

}  // namespace DrawUtil
