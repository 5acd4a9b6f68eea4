// Lines, segment chains, polylines, curves and arcs.
#include "image/draw/DrawUtil.h"

#include "image/draw/DrawFigures.h"
#include "image/draw/GdiPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DrawUtil {

using namespace detail;

namespace {

RECT boundingBox(const std::vector<QPoint>& points)
{
    RECT r{points.front().x(), points.front().y(), points.front().x(), points.front().y()};
    for (const QPoint& p : points) {
        r.left = std::min(r.left, p.x());
        r.top = std::min(r.top, p.y());
        r.right = std::max(r.right, p.x());
        r.bottom = std::max(r.bottom, p.y());
    }
    return r;
}

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// An arc of the ellipse in rect from a geometric start angle over sweep
// degrees (both clockwise on screen).
QPainterPath arcPath(const QRectF& rect, double startDegrees, double sweepDegrees)
{
    const double a = rect.width() / 2, b = rect.height() / 2;
    const double from = parametricAngle(startDegrees, a, b);
    const double to = parametricAngle(startDegrees + sweepDegrees, a, b);
    QPainterPath path;
    path.arcMoveTo(rect, from);
    path.arcTo(rect, from, to - from);
    return path;
}

}  // namespace

void detail::drawLine(bool useGdiplus, QPainter* dc, const LineSegment& segment, bool handles, COLORREF colour, int width,
              int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre)
{
    if (!dc || segment.isPoint())
        return;
    shadowPass(dc, kind, width, shadowColour, [&](COLORREF c, int w) {
        drawLine(useGdiplus, dc, segment, false, c, w, kPlain, shadowColour, penStyle, angle, centre);
    });
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted, angle, centre);
        const QPainterPath path = linePath(segment.start(), segment.end());
        if (gp.plus())
            gp.plusStroke(path, plusPen(colour, width, penStyle, true));
        else
            gp.gdiStroke(path, penStyle, width, colour);
    }
    if (handles)
        drawLineHandles(dc, segment, colour, angle, centre);
}

void detail::drawLinePoints(bool useGdiplus, QPainter* dc, QPoint start, QPoint end, bool handles, COLORREF colour, int width,
                    int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre)
{
    drawLine(useGdiplus, dc, LineSegment(start, end), handles, colour, width, kind, shadowColour, penStyle, angle,
             centre);
}

void detail::drawSegments(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, COLORREF colour, int width,
                  int kind, COLORREF shadowColour, int angle, QPoint centre)
{
    if (!dc || points.size() < 2)
        return;
    shadowPass(dc, kind, width, shadowColour, [&](COLORREF c, int w) {
        drawSegments(useGdiplus, dc, points, c, w, kPlain, shadowColour, angle, centre);
    });
    GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted, angle, centre);
    QPainterPath path;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        path.moveTo(points[i]);
        path.lineTo(points[i + 1]);
    }
    if (gp.plus())
        gp.plusStroke(path, plusPen(colour, width, kPenSolid, true));
    else
        gp.gdiStroke(path, kPenSolid, width, colour);
}

void detail::drawPolyline(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool closed, bool handles,
                  COLORREF colour, int width, int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre)
{
    if (!dc || points.size() < 2)
        return;
    shadowPass(dc, kind, width, shadowColour, [&](COLORREF c, int w) {
        drawPolyline(useGdiplus, dc, points, closed, false, c, w, kPlain, shadowColour, penStyle, angle, centre);
    });
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted, angle, centre);
        const QPainterPath path = polylinePath(points, closed);
        if (gp.plus())
            gp.plusStroke(path, plusPen(colour, width, penStyle, !closed));
        else
            gp.gdiStroke(path, penStyle, width, colour);
    }
    if (handles)
        drawHandles(dc, points, colour, angle, centre);
}

void detail::drawCurve(bool useGdiplus, QPainter* dc, const std::vector<QPoint>& points, bool closed, bool handles,
               COLORREF colour, int width, int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre)
{
    if (!dc || points.size() < 2)
        return;
    shadowPass(dc, kind, width, shadowColour, [&](COLORREF c, int w) {
        drawCurve(useGdiplus, dc, points, closed, false, c, w, kPlain, shadowColour, penStyle, angle, centre);
    });
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted, angle, centre);
        if (gp.plus()) {
            QPen pen = plusPen(colour, width, penStyle, true);
            pen.setJoinStyle(Qt::RoundJoin);
            gp.plusStroke(cardinalSpline(std::vector<QPointF>(points.begin(), points.end()), closed), pen);
        } else {
            gp.gdiStroke(polylinePath(points, closed), penStyle, width, colour);
        }
    }
    if (handles)
        drawRectHandles(dc, boundingBox(points), colour, angle, centre);
}

void detail::drawArc(bool useGdiplus, QPainter* dc, const RECT& bounds, QPoint start, QPoint end, bool counterClockwise,
             COLORREF colour, int width, int kind, COLORREF shadowColour, int penStyle, int angle, QPoint centre)
{
    if (!dc)
        return;
    shadowPass(dc, kind, width, shadowColour, [&](COLORREF c, int w) {
        drawArc(useGdiplus, dc, bounds, start, end, counterClockwise, c, w, kPlain, shadowColour, penStyle, angle,
                centre);
    });
    const int cx = (bounds.left + bounds.right) / 2, cy = (bounds.top + bounds.bottom) / 2;
    double from = degrees(std::atan2(double(start.y() - cy), double(start.x() - cx)));
    double sweep = degrees(std::atan2(double(end.y() - cy), double(end.x() - cx))) - from;
    GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted, angle, centre);
    const double w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    if (gp.plus()) {
        if (counterClockwise)
            while (sweep > 0)
                sweep -= 360;
        else
            while (sweep < 0)
                sweep += 360;
        from -= angle;
        const QRectF full(bounds.left, bounds.top, w, h);
        const QPen second = plusPen(shadowColour, width + 1, penStyle, true);
        if (kind == kShadow)
            gp.plusStroke(arcPath(full.adjusted(1, 1, -1, -1), from, sweep), second);
        else if (kind == kOutline)
            gp.plusStroke(arcPath(full, from, sweep), second);
        gp.plusStroke(arcPath(full, from, sweep), plusPen(colour, width, penStyle, true));
        return;
    }
    // GDI arcs go the asked way round; the same ray twice is the full ellipse.
    if (counterClockwise)
        while (sweep >= 0)
            sweep -= 360;
    else
        while (sweep <= 0)
            sweep += 360;
    const QRectF full(bounds.left, bounds.top, w - 1, h - 1);
    if (kind == kShadow)
        gp.gdiStroke(arcPath(full.adjusted(1, 1, -1, -1), from, sweep), penStyle, width, colour);
    else if (kind == kOutline)
        gp.gdiStroke(arcPath(full, from, sweep), penStyle, width, colour);
    gp.gdiStroke(arcPath(full, from, sweep), penStyle, width, colour);
}

void drawDashLineGdip(QPainter* dc, const LineSegment& segment, COLORREF colour, int angle, QPoint centre)
{
    if (!dc || !isGdiplusStarted())
        return;
    GdiPainter gp(*dc, GdiPainter::PlusAliased, false, angle, centre);
    gp.plusStroke(linePath(segment.start(), segment.end()), plusPen(colour, 1, kPenDashDot));
}

void drawLineGdip(QPainter* dc, const LineSegment& segment, COLORREF colour, int width, int angle, QPoint centre)
{
    if (!dc || !isGdiplusStarted())
        return;
    GdiPainter gp(*dc, GdiPainter::PlusAliased, false, angle, centre);
    gp.plusStroke(linePath(segment.start(), segment.end()), plusPen(colour, width, kPenDot));
}

void drawDashedLine(QPainter* dc, const LineSegment& segment, COLORREF colour, int width, int angle, QPoint centre)
{
    if (!dc || !isGdiplusStarted() || segment.isPoint())
        return;
    // The step is the width: a width below 1 steps by one pixel.
    const int step = std::max(width, 1);
    const double len = segment.length();
    const double dx = (segment.x2 - segment.x1) / len * step, dy = (segment.y2 - segment.y1) / len * step;
    constexpr double eps = 1e-9;
    auto beyond = [&](double x, double y) {
        return (dx > 0 && x > segment.x2 + eps) || (dx < 0 && x < segment.x2 - eps) ||
               (dy > 0 && y > segment.y2 + eps) || (dy < 0 && y < segment.y2 - eps);
    };
    QPainterPath path;
    for (long k = 0;; ++k) {
        const double ex = segment.x1 + double(k + 1) * dx, ey = segment.y1 + double(k + 1) * dy;
        if (beyond(ex, ey))
            break;
        if (k % 8 < 4) {
            path.moveTo(segment.x1 + double(k) * dx, segment.y1 + double(k) * dy);
            path.lineTo(ex, ey);
        }
    }
    GdiPainter gp(*dc, GdiPainter::PlusAliased, false, angle, centre);
    gp.plusStroke(path, plusPen(colour & 0xFFFFFF, width, kPenSolid, true));
}

}  // namespace DrawUtil
