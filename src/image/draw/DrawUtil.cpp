// Module state, scopes, grip handles and the contrast colour.
#include "image/draw/DrawUtil.h"

#include "image/draw/DrawFigures.h"
#include "image/draw/GdiPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace DrawUtil {

namespace {

// Written by start-up and settings code on the UI thread, read by drawing.
std::uintptr_t gPlusToken = 0;
int gHandleStyle = kHandleFilled;
int gHandleHalfSize = 6;

}  // namespace

using detail::GdiPainter;
using detail::toColor;

GraphicsRotation::GraphicsRotation(QPainter* painter, int angle, QPoint centre) : painter_(painter), angle_(angle)
{
    if (!painter_ || angle_ == 0)
        return;
    previous_ = painter_->transform();
    painter_->translate(centre.x(), centre.y());
    painter_->rotate(angle_);
    painter_->translate(-centre.x(), -centre.y());
}

GraphicsRotation::~GraphicsRotation()
{
    if (painter_ && angle_ != 0)
        painter_->setTransform(previous_);
}

WindowOriginShift::WindowOriginShift(QPainter* painter, int dx, int dy) : painter_(painter)
{
    if (!painter_)
        return;
    previous_ = painter_->transform();
    // The shift acts in device space, after any transform of the caller.
    painter_->setTransform(previous_ * QTransform::fromTranslate(dx, dy));
}

WindowOriginShift::~WindowOriginShift()
{
    if (painter_)
        painter_->setTransform(previous_);
}

bool startupGdiplus(bool enable)
{
    if (enable && gPlusToken == 0)
        gPlusToken = 1;
    return true;
}

void shutdownGdiplus() { gPlusToken = 0; }

bool isGdiplusStarted() { return gPlusToken != 0; }

void setHandleStyle(int style, int halfSize)
{
    gHandleStyle = style;
    gHandleHalfSize = std::max(0, halfSize);
}

int handleStyle() { return gHandleStyle; }

int handleHalfSize() { return gHandleHalfSize; }

COLORREF getContrastColor(COLORREF colour)
{
    return colorRed(colour) + colorGreen(colour) + colorBlue(colour) < 255 ? 0xFFFFFF : 0;
}

void drawHandles(QPainter* dc, const std::vector<QPoint>& points, COLORREF colour, int angle, QPoint centre)
{
    if (!dc || !isGdiplusStarted() || points.empty())
        return;
    GdiPainter gp(*dc, GdiPainter::PlusAliased, false, angle, centre);
    QPainter& p = gp.painter();
    const int s = gHandleHalfSize;
    QPen pen(toColor(colour), 1, Qt::SolidLine, Qt::RoundCap);
    // A square of 2s + 1 pixels from (x - s, y - s); its outline on the same pixels.
    for (const QPoint& pt : points) {
        const QRect box(pt.x() - s, pt.y() - s, 2 * s, 2 * s);
        switch (gHandleStyle) {
        case kHandleSquare:
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(box);
            break;
        case kHandleCircle:
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box);
            break;
        case kHandleCross:
            p.setPen(pen);
            p.drawLine(pt.x() - s, pt.y() - s, pt.x() + s, pt.y() + s);
            p.drawLine(pt.x() + s, pt.y() - s, pt.x() - s, pt.y() + s);
            break;
        default:
            p.fillRect(QRect(box.left(), box.top(), 2 * s + 1, 2 * s + 1), Qt::white);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box);
            break;
        }
    }
}

void drawLineHandles(QPainter* dc, const LineSegment& segment, COLORREF colour, int angle, QPoint centre)
{
    drawHandles(dc, {segment.start(), segment.end()}, colour, angle, centre);
}

void drawHandle(QPainter* dc, QPoint point, COLORREF colour, int angle, QPoint centre)
{
    drawHandles(dc, {point}, colour, angle, centre);
}

void drawRectHandles(QPainter* dc, const RECT& r, COLORREF colour, int angle, QPoint centre)
{
    drawHandles(dc, {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.top}, {r.right, r.bottom}}, colour, angle,
                centre);
}

// The figures over the canvas, stroke and fill records ----------------------------

void drawLine(const Canvas& c, const LineSegment& segment, bool handles, const Stroke& s)
{
    detail::drawLine(c.useGdiplus, c.dc, segment, handles, s.colour, s.width, s.kind, s.shadowColour, s.penStyle,
                     c.angle, c.centre);
}

void drawLinePoints(const Canvas& c, QPoint start, QPoint end, bool handles, const Stroke& s)
{
    detail::drawLinePoints(c.useGdiplus, c.dc, start, end, handles, s.colour, s.width, s.kind, s.shadowColour,
                           s.penStyle, c.angle, c.centre);
}

void drawSegments(const Canvas& c, const std::vector<QPoint>& points, const Stroke& s)
{
    detail::drawSegments(c.useGdiplus, c.dc, points, s.colour, s.width, s.kind, s.shadowColour, c.angle, c.centre);
}

void drawPolyline(const Canvas& c, const std::vector<QPoint>& points, bool closed, bool handles, const Stroke& s)
{
    detail::drawPolyline(c.useGdiplus, c.dc, points, closed, handles, s.colour, s.width, s.kind, s.shadowColour,
                         s.penStyle, c.angle, c.centre);
}

void drawCurve(const Canvas& c, const std::vector<QPoint>& points, bool closed, bool handles, const Stroke& s)
{
    detail::drawCurve(c.useGdiplus, c.dc, points, closed, handles, s.colour, s.width, s.kind, s.shadowColour,
                      s.penStyle, c.angle, c.centre);
}

void drawArc(const Canvas& c, const RECT& bounds, QPoint start, QPoint end, bool counterClockwise, const Stroke& s)
{
    detail::drawArc(c.useGdiplus, c.dc, bounds, start, end, counterClockwise, s.colour, s.width, s.kind,
                    s.shadowColour, s.penStyle, c.angle, c.centre);
}

void drawRect(const Canvas& c, const RECT& rect, bool handles, const Stroke& s, const Fill& f)
{
    detail::drawRect(c.useGdiplus, c.dc, rect, handles, s.colour, s.width, s.kind, f.filled, f.colour, c.angle,
                     c.centre);
}

void drawEllipseAt(const Canvas& c, const RECT& bounds, bool handles, const Stroke& s, const Fill& f)
{
    detail::drawEllipseAt(c.useGdiplus, c.dc, bounds, handles, s.colour, s.width, s.kind, f.filled, f.colour,
                          s.penStyle, c.angle, c.centre);
}

void drawEllipse(const Canvas& c, const RECT& bounds, bool handles, const Stroke& s, const Fill& f)
{
    detail::drawEllipse(c.useGdiplus, c.dc, bounds, handles, s.colour, s.width, s.kind, f.filled, f.colour,
                        s.penStyle, c.angle, c.centre);
}

void drawCircle(const Canvas& c, QPoint centrePoint, double diameter, bool handles, const Stroke& s, const Fill& f)
{
    detail::drawCircle(c.useGdiplus, c.dc, centrePoint, diameter, handles, s.colour, s.width, s.kind, f.filled,
                       f.colour, s.penStyle, c.angle, c.centre);
}

void drawAxisEllipse(const Canvas& c, const LineSegment& majorAxis, double ratio, const Stroke& s, const Fill& f)
{
    detail::drawAxisEllipse(c.useGdiplus, c.dc, majorAxis, ratio, s.colour, s.width, s.kind, f.filled, f.colour,
                            s.penStyle, c.angle, c.centre);
}

void drawFourPointEllipse(const Canvas& c, const std::array<QPoint, 4>& points, bool handles, const Stroke& s,
                          const Fill& f)
{
    detail::drawFourPointEllipse(c.useGdiplus, c.dc, points, handles, s.colour, s.width, s.kind, f.filled, f.colour,
                                 s.penStyle, c.angle, c.centre);
}

void drawMarker(const Canvas& c, QPoint point, int halfSize, int shape, bool selected, const Stroke& s)
{
    detail::drawMarker(c.useGdiplus, c.dc, point, halfSize, shape, selected, s.colour, s.width, s.kind,
                       s.shadowColour, c.angle, c.centre);
}

void fillOutsideEllipseAt(const Canvas& c, const RECT& opening, const RECT& outer, bool selected, bool fill,
                          const Stroke& s)
{
    detail::fillOutsideEllipseAt(c.useGdiplus, c.dc, opening, selected, s.colour, s.width, outer, s.kind, fill,
                                 s.shadowColour, s.penStyle);
}

void fillOutsideEllipse(const Canvas& c, const RECT& opening, const RECT& outer, bool selected, bool fill,
                        const Stroke& s)
{
    detail::fillOutsideEllipse(c.useGdiplus, c.dc, opening, selected, s.colour, s.width, outer, s.kind, fill,
                               s.shadowColour, s.penStyle);
}

void fillOutsidePolygon(const Canvas& c, const std::vector<QPoint>& points, bool closed, const RECT& outer,
                        bool selected, bool fill, const Stroke& s)
{
    detail::fillOutsidePolygon(c.useGdiplus, c.dc, points, closed, selected, s.colour, s.width, outer, fill, s.kind,
                               s.shadowColour, s.penStyle);
}

bool drawPositionBar(QPainter* dc, const RECT& rect, int orientation, const PositionMarks& m, int offset,
                     const COLORREF* colour)
{
    return detail::drawPositionBar(dc, rect, orientation, m.count, m.current, m.firstMarker, m.secondMarker,
                                   m.firstTick, m.secondTick, offset, colour);
}

void drawTextAt(const Canvas& c, QPoint anchor, const QFont* font, const std::string& text, const TextStyle& t)
{
    detail::drawTextAt(c.useGdiplus, c.dc, anchor, font, text, t.align, t.selected, t.colour, t.kind,
                       t.shadowColour, c.angle, c.centre);
}

void drawTextInRect(const Canvas& c, const RECT& rect, const QFont* font, const std::string& text, const TextStyle& t)
{
    detail::drawTextInRect(c.useGdiplus, c.dc, rect, font, text, t.align, t.selected, t.colour, t.kind,
                           t.shadowColour, c.angle, c.centre);
}

void drawArrow(const Canvas& c, const LineSegment& segment, const ArrowHead& head, bool handles, const Stroke& s)
{
    detail::drawArrow(c.useGdiplus, c.dc, segment, head.kind, head.length, head.angle, head.noShaft, handles,
                      s.colour, s.width, s.kind, s.shadowColour, c.angle, c.centre);
}

void drawArrowLabel(const Canvas& c, const LineSegment& segment, const QFont* font, const std::string& text,
                    QPoint textPosition, bool handles, const LabelStyle& l)
{
    detail::drawArrowLabel(c.useGdiplus, c.dc, segment, font, text, textPosition, handles, l.colour, l.kind,
                           l.textColour, l.boxed, c.angle, c.centre);
}

}  // namespace DrawUtil

namespace DrawUtil {

POINT rotatePointDegrees(POINT point, POINT centre, double degrees)
{
    if (!std::isfinite(degrees))
        return point;
    double a = std::fmod(degrees, 360.0);
    if (a > 180)
        a -= 360;
    else if (a < -180)
        a += 360;
    const double t = a * 3.14159265358979323846 / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    const double dx = point.x - centre.x, dy = point.y - centre.y;
    const auto round = [](double v) {
        return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
    };
    return POINT{round(centre.x + dx * c - dy * s), round(centre.y + dy * c + dx * s)};
}

}  // namespace DrawUtil
