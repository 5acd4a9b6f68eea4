#include "image/draw/GdiPainter.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>

namespace DrawUtil::detail {

namespace {

// Pixel dash tables of one-pixel GDI pens (on, off, ...).
constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

std::span<const int> gdiDashTable(int penStyle)
{
    switch (penStyle) {
    case kPenDash: return kDash;
    case kPenDot: return kDot;
    case kPenDashDot: return kDashDot;
    case kPenDashDotDot: return kDashDotDot;
    default: return {};
    }
}

QPoint roundPoint(QPointF p) { return QPoint(int(std::lround(p.x())), int(std::lround(p.y()))); }

}  // namespace

QColor toColor(COLORREF colour, int alpha)
{
    return QColor(int(colorRed(colour)), int(colorGreen(colour)), int(colorBlue(colour)), alpha);
}

bool plusMode(bool useGdiplus) { return useGdiplus && isGdiplusStarted(); }

QPen plusPen(COLORREF colour, double width, int dashStyle, bool roundCaps)
{
    QPen pen(toColor(colour), width);
    pen.setCapStyle(roundCaps ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Round caps grow every dash by half a width at both ends: the dashes
    // are drawn one width shorter so that they keep their look and period.
    const double c = roundCaps ? 1 : 0;
    switch (dashStyle) {
    case kPenDash: pen.setDashPattern({3 - c, 1 + c}); break;
    case kPenDot: pen.setDashPattern({1 - c, 1 + c}); break;
    case kPenDashDot: pen.setDashPattern({3 - c, 1 + c, 1 - c, 1 + c}); break;
    case kPenDashDotDot: pen.setDashPattern({3 - c, 1 + c, 1 - c, 1 + c, 1 - c, 1 + c}); break;
    default: break;
    }
    return pen;
}

QPainterPath cardinalSpline(const std::vector<QPointF>& pts, bool closed, double tension)
{
    QPainterPath path;
    const int n = int(pts.size());
    if (n < 2)
        return path;
    const double k = tension / 3.0;
    auto at = [&](int i) {
        if (closed)
            return pts[size_t((i % n + n) % n)];
        return pts[size_t(std::clamp(i, 0, n - 1))];
    };
    path.moveTo(pts[0]);
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const QPointF c1 = at(i) + k * (at(i + 1) - at(i - 1));
        const QPointF c2 = at(i + 1) - k * (at(i + 2) - at(i));
        path.cubicTo(c1, c2, at(i + 1));
    }
    if (closed)
        path.closeSubpath();
    return path;
}

double parametricAngle(double geometricDegrees, double halfWidth, double halfHeight)
{
    if (halfWidth <= 0 || halfHeight <= 0)
        return -geometricDegrees;
    const double phi = geometricDegrees * std::numbers::pi / 180.0;
    const double t = std::atan2(std::sin(phi) / halfHeight, std::cos(phi) / halfWidth) * 180.0 / std::numbers::pi;
    // Keep the turn the geometric angle is in.
    const double diff = std::remainder(t - geometricDegrees, 360.0);
    return -(geometricDegrees + diff);
}

GdiPainter::Mode modeOf(bool useGdiplus) { return plusMode(useGdiplus) ? GdiPainter::Plus : GdiPainter::Gdi; }

QPainterPath polylinePath(const std::vector<QPoint>& points, bool closed)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    if (closed)
        path.closeSubpath();
    return path;
}

QPainterPath linePath(QPoint a, QPoint b)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    return path;
}

void gdiLinePixels(QPoint a, QPoint b, std::vector<QPoint>& out)
{
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
        out.emplace_back(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

GdiPainter::GdiPainter(QPainter& painter, Mode mode, bool invert, int angle, QPoint centre) : p_(painter), mode_(mode)
{
    p_.save();
    p_.setBackgroundMode(Qt::TransparentMode);
    p_.setRenderHint(QPainter::Antialiasing, mode == Plus);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    if (mode == Gdi) {
        p_.setCompositionMode(invert ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
        return;
    }
    p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (mode == Plus)
        p_.translate(0.5, 0.5);
    if (angle != 0) {
        p_.translate(centre.x(), centre.y());
        p_.rotate(angle);
        p_.translate(-centre.x(), -centre.y());
    }
}

GdiPainter::~GdiPainter() { p_.restore(); }

void GdiPainter::plotPolyline(const QPolygonF& polygon, int penStyle, std::vector<QPoint>& pixels)
{
    std::vector<QPoint> line;
    for (qsizetype i = 0; i + 1 < polygon.size(); ++i)
        gdiLinePixels(roundPoint(polygon[i]), roundPoint(polygon[i + 1]), line);
    const std::span<const int> table = gdiDashTable(penStyle);
    if (table.empty()) {
        pixels.insert(pixels.end(), line.begin(), line.end());
        return;
    }
    // The pattern runs on over the corners of one figure.
    size_t entry = 0;
    int left = table[0];
    for (const QPoint& px : line) {
        if (entry % 2 == 0)
            pixels.push_back(px);
        if (--left == 0) {
            entry = (entry + 1) % table.size();
            left = table[entry];
        }
    }
}

void GdiPainter::gdiStroke(const QPainterPath& path, int penStyle, int width, COLORREF colour,
                           Qt::PenCapStyle wideCap, Qt::PenJoinStyle wideJoin)
{
    if (width <= 1) {
        std::vector<QPoint> pixels;
        for (const QPolygonF& polygon : path.toSubpathPolygons())
            plotPolyline(polygon, penStyle, pixels);
        if (pixels.empty())
            return;
        p_.setPen(QPen(toColor(colour), 0));
        p_.drawPoints(pixels.data(), int(pixels.size()));
        return;
    }
    // Wide pens draw solid whatever their style.
    p_.strokePath(path, QPen(toColor(colour), width, Qt::SolidLine, wideCap, wideJoin));
}

void GdiPainter::regionFill(const QPainterPath& path, const QBrush& brush)
{
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, false);
    // Aliased fills sample pixels at their integer corner, as GDI does; the
    // half-pixel offset of anti-aliased drawing is taken back for them.
    if (mode_ == Plus)
        p_.translate(-0.5, -0.5);
    p_.fillPath(path, brush);
    p_.restore();
}

void GdiPainter::gdiRectangle(const RECT& r, int width, COLORREF colour)
{
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        return;
    const double w = r.right - r.left - 1, h = r.bottom - r.top - 1;
    QPainterPath path;
    path.addRect(QRectF(r.left, r.top, w, h));
    gdiStroke(path, kPenSolid, width, colour, Qt::SquareCap, Qt::MiterJoin);
}

void GdiPainter::plusStroke(const QPainterPath& path, const QPen& pen) { p_.strokePath(path, pen); }

void GdiPainter::plusFill(const QPainterPath& path, const QBrush& brush) { p_.fillPath(path, brush); }

}  // namespace DrawUtil::detail
