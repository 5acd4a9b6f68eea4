// Module state, scopes, grip handles and the contrast colour.
#include "image/draw/DrawUtil.h"

#include "image/draw/GdiPainter.h"

#include <QPainter>

#include <algorithm>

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

}  // namespace DrawUtil
