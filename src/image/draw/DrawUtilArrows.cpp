// Arrows, label callouts and arrow labels.
#include "image/draw/DrawUtil.h"

#include "image/draw/DrawFigures.h"
#include "image/draw/GdiPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace DrawUtil {

using namespace detail;

namespace {

bool gArrowMode = false;

QPainterPath closedPath(std::initializer_list<QPoint> points)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    path.closeSubpath();
    return path;
}

bool contains(const RECT& r, QPoint p)
{
    return p.x() >= r.left && p.x() <= r.right && p.y() >= r.top && p.y() <= r.bottom;
}

// The back point of a notched head: a quarter of the head length in front of
// the wings' base line, toward the tip.
QPoint notchPoint(QPoint tip, QPoint w1, QPoint w2, int headLength)
{
    const LineSegment base(w1, w2);
    LineSegment moved = base.offsetPerpendicular(headLength / 2.0, false);
    const LineSegment other = base.offsetPerpendicular(headLength / 2.0, true);
    auto dist = [tip](const LineSegment& s) {
        return std::hypot((s.x1 + s.x2) / 2.0 - tip.x(), (s.y1 + s.y2) / 2.0 - tip.y());
    };
    if (dist(other) < dist(moved))
        moved = other;
    QPoint notch = (w1 + w2) / 2;
    LineSegment(w1, moved.end()).lineIntersection(LineSegment(w2, moved.start()), notch);
    return notch;
}

}  // namespace

void setArrowMode(bool on) { gArrowMode = on; }

bool arrowMode() { return gArrowMode; }

void detail::drawArrow(bool useGdiplus, QPainter* dc, const LineSegment& segment, int headKind, int headLength, int headAngle,
               bool noShaft, bool handles, COLORREF colour, int width, int kind, COLORREF shadowColour, int angle,
               QPoint centre)
{
    if (!dc || segment.isPoint())
        return;
    if (kind == kShadow) {
        WindowOriginShift shift(dc, 1, 1);
        drawArrow(useGdiplus, dc, segment, headKind, headLength, headAngle, noShaft, false, shadowColour, width,
                  kPlain, shadowColour, angle, centre);
    } else if (kind == kOutline && headKind == 0) {
        drawArrow(useGdiplus, dc, segment, headKind, headLength, headAngle, noShaft, false, shadowColour, width + 2,
                  kPlain, shadowColour, angle, centre);
    }
    const QPoint tip = segment.start(), tail = segment.end();
    const auto [w1, w2] = segment.arrowWings(true, headLength, headAngle);
    {
        GdiPainter gp(*dc, modeOf(useGdiplus), kind == kInverted, angle, centre);
        if (headKind == 0) {
            QPainterPath path;
            path.moveTo(w1);
            path.lineTo(tip);
            path.lineTo(w2);
            if (!noShaft) {
                path.moveTo(tip);
                path.lineTo(tail);
            }
            if (gp.plus())
                gp.plusStroke(path, plusPen(colour, width, kPenSolid, true));
            else
                gp.gdiStroke(path, kPenSolid, width, colour);
        } else {
            const QPainterPath head =
                headKind == 2 ? closedPath({tip, w1, notchPoint(tip, w1, w2, headLength), w2})
                              : closedPath({w1, tip, w2});
            // Where the shaft meets the head's base; a degenerate head starts
            // the shaft at the tip.
            QPoint crossing = tip, nearShaft, nearBase;
            bool beyondShaft = false, beyondBase = false;
            if (!noShaft)
                segment.intersect(LineSegment(w1, w2), crossing, beyondShaft, nearShaft, beyondBase, nearBase);
            const bool shaftFits = !noShaft && !beyondShaft && !beyondBase;
            const QPoint arrowModeEnd = crossing + (tail - tip);
            if (gp.plus()) {
                if (kind == kOutline) {
                    gp.plusStroke(head, plusPen(shadowColour, 3));
                    if (shaftFits)
                        gp.plusStroke(linePath(tail, crossing), plusPen(shadowColour, width + 3, kPenSolid, true));
                }
                gp.plusFill(head, toColor(colour));
                const QPen pen = plusPen(colour, width, kPenSolid, true);
                if (!noShaft && gArrowMode)
                    gp.plusStroke(linePath(arrowModeEnd, crossing), pen);
                else if (shaftFits)
                    gp.plusStroke(linePath(tail, crossing), pen);
            } else {
                if (kind == kOutline) {
                    gp.gdiStroke(head, kPenSolid, 2, shadowColour);
                    if (shaftFits)
                        gp.gdiStroke(linePath(crossing, tail), kPenSolid, width + 2, shadowColour);
                }
                gp.regionFill(head, toColor(colour));
                if (!noShaft && gArrowMode)
                    gp.gdiStroke(linePath(crossing, arrowModeEnd), kPenSolid, width, colour);
                else if (shaftFits)
                    gp.gdiStroke(linePath(crossing, tail), kPenSolid, width, colour);
            }
        }
    }
    if (handles)
        drawLineHandles(dc, segment, colour, angle, centre);
}

void drawCallout(bool useGdiplus, QPainter* dc, const RECT& textRect, const LineSegment& segment, COLORREF colour,
                 int width, int angle, QPoint centre)
{
    if (!dc)
        return;
    const auto [b1, b2] = segment.wedgeBase(segment.end(), 15);
    const QPainterPath wedge = closedPath({segment.start(), b1, b2});
    const QRectF box(textRect.left, textRect.top, textRect.width(), textRect.height());
    if (plusMode(useGdiplus)) {
        {
            GdiPainter gp(*dc, GdiPainter::Plus, false, angle, centre);
            if (width < 2) {
                gp.plusFill(wedge, toColor(colour));
            } else {
                QPen pen = plusPen(colour, width, kPenSolid, true);
                pen.setJoinStyle(Qt::RoundJoin);
                gp.plusStroke(wedge, pen);
            }
        }
        // The box is never rotated; a wide round pen gives it its margin.
        GdiPainter gp(*dc, GdiPainter::Plus);
        QPainterPath outline;
        outline.addRect(box);
        QPen pen = plusPen(colour, width < 2 ? 16 : width + 16, kPenSolid, true);
        pen.setJoinStyle(Qt::RoundJoin);
        if (width < 2)
            gp.plusFill(outline, toColor(colour));
        gp.plusStroke(outline, pen);
        return;
    }
    GdiPainter gp(*dc, GdiPainter::Gdi);
    gp.regionFill(wedge, toColor(colour));
    if (width >= 2)
        gp.gdiStroke(wedge, kPenSolid, width, colour);
    const int margin = width < 2 ? 8 : width + 8;
    const RECT grown{textRect.left - margin, textRect.top - margin, textRect.right + margin, textRect.bottom + margin};
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(grown.left, grown.top, grown.width() - 1, grown.height() - 1), 3, 3);
    gp.regionFill(rounded, toColor(colour));
    gp.gdiStroke(rounded, kPenSolid, width, colour);
}

void detail::drawArrowLabel(bool useGdiplus, QPainter* dc, const LineSegment& segment, const QFont* font,
                    const std::string& text, QPoint textPosition, bool handles, COLORREF colour, int kind,
                    COLORREF textColour, bool boxed, int angle, QPoint centre)
{
    if (!dc)
        return;
    if (text.empty()) {
        drawArrow(useGdiplus, dc, segment, 2, 18, 30, false, false, colour, 1, kind, textColour, angle, centre);
        return;
    }
    const RECT measured = getTextRect(false, dc, textPosition, font, text, 0, 0, {});
    if (boxed) {
        const RECT box{measured.left - 3, measured.top - 3, measured.right + 3, measured.bottom + 3};
        // The arrow stops where it meets the box.
        LineSegment cut = segment;
        QPoint tail = segment.end();
        if (cut.clipToRect(box))
            tail = contains(box, segment.start()) ? cut.end() : cut.start();
        drawArrow(useGdiplus, dc, LineSegment(segment.start(), tail), 2, 18, 30, false, false, colour, 1, kind,
                  textColour, angle, centre);
        drawTextInRect(useGdiplus, dc, box, font, text, kAlignCentre | kAlignMiddle, handles, colour, kind,
                       textColour, 0, {});
    } else {
        const LineSegment label = segment.withLength(segment.length() + 10);
        if (kind == kShadow) {
            WindowOriginShift shift(dc, 1, 1);
            drawCallout(useGdiplus, dc, measured, label, textColour, 1, angle, centre);
        } else if (kind == kOutline) {
            drawCallout(useGdiplus, dc, measured, label, textColour, 2, angle, centre);
        }
        drawCallout(useGdiplus, dc, measured, label, colour, 1, angle, centre);
        drawTextInRect(false, dc, measured, font, text, 0, false, textColour, kPlain, textColour, 0, {});
    }
    if (handles)
        drawHandle(dc, segment.start(), colour, angle, centre);
}

}  // namespace DrawUtil
