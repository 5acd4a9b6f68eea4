// The reference lines over a drawn image: where the focus images of the
// selected stacks, the active stack's fusion partner and the active stack's
// first and last (or all) images cut the drawn image, and the active
// stack's focus image as a line or, for a parallel slice, as its outline.
#include "model/document/QXImageDoc.h"

#include "image/draw/DrawUtil.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "util/TextUtil.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Planes whose normals differ less than this are parallel.
constexpr double kParallelTolerance = 1e-6;

const std::string& studyUidOf(const ImageInfo& image)
{
    static const std::string empty;
    const StudyInfo* study = image.getStudy();
    return study ? study->getValue(12, 0) : empty;
}

// A point in the drawn image's pixels, in the pane's window coordinates
// (the display transform of the reference line).
POINT toWindow(const ImageInfo& drawn, double x, double y, const RECT& pane)
{
    POINT p{util::roundToInt(x), util::roundToInt(y)};
    drawn.mirrorAndRescalePoint(1.0, p);
    double ox = 0, oy = 0;
    drawn.getDisplayOrigin(ox, oy, -1);
    POINT w{util::roundToInt(p.x + ox + pane.left), util::roundToInt(p.y + oy + pane.top)};
    drawn.rotatePoint(w, drawn.getCenter(-1), false);
    return w;
}

// The outline of other on the drawn image when both lie in parallel planes
// of one study: the rectangle about its centre in window coordinates and
// its rotation (degrees, clockwise on screen); false when none can be made.
bool referenceRect(const ImageInfo& drawn, const ImageInfo& other, const RECT& pane, RECT& out, int& angle)
{
    const ImageParam* own = drawn.getImageParam();
    const ImageParam* theirs = other.getImageParam();
    if (!drawn.hasPixelImage() || !own || !theirs || studyUidOf(drawn) != studyUidOf(other))
        return false;
    if (!drawn.hasImagePosition() || !drawn.hasImageOrientation() || !other.hasImagePosition() ||
        !other.hasImageOrientation())
        return false;
    const double sx = drawn.getPixelSpacingX(true), sy = drawn.getPixelSpacingY(true);
    const double tx = other.getPixelSpacingX(true), ty = other.getPixelSpacingY(true);
    const int w = other.getWidth(), h = other.getHeight();
    if (sx == 0 || sy == 0 || tx == 0 || ty == 0 || w <= 0 || h <= 0)
        return false;
    dPoint n1 = drawn.getNormalDirection(), n2 = other.getNormalDirection();
    n1.normalize();
    n2.normalize();
    if (1 - std::fabs(n1.dot(n2)) > kParallelTolerance)
        return false;
    const dPoint origin = drawn.getImagePosition(false);
    const dPoint row = drawn.getRowDirection(), column = drawn.getColumnDirection();
    const auto pixelOf = [&](const dPoint& p, double& u, double& v) {
        const dPoint d = p.minus(origin);
        u = d.dot(row) / sx;
        v = d.dot(column) / sy;
    };
    // The centre of the other image and the direction of its rows, in the
    // drawn image's pixels.
    const dPoint p0 = other.getImagePosition(false);
    const dPoint r = other.getRowDirection(), c = other.getColumnDirection();
    const double halfW = 0.5 * (w - 1) * tx, halfH = 0.5 * (h - 1) * ty;
    const dPoint centre(p0.x + r.x * halfW + c.x * halfH, p0.y + r.y * halfW + c.y * halfH,
                        p0.z + r.z * halfW + c.z * halfH);
    double cu = 0, cv = 0, ru = 0, rv = 0;
    pixelOf(centre, cu, cv);
    pixelOf(dPoint(origin.x + r.x, origin.y + r.y, origin.z + r.z), ru, rv);
    if (!std::isfinite(cu) || !std::isfinite(cv))
        return false;
    double inPlane = std::atan2(rv * sy, ru * sx) * 180.0 / std::numbers::pi;
    if (drawn.isFlipped())
        inPlane = -inPlane;
    const double scale = drawn.getDisplayScale(0);
    const POINT at = toWindow(drawn, cu, cv, pane);
    const int halfWidth = util::roundToInt(0.5 * w * tx / sx * scale);
    const int halfHeight = util::roundToInt(0.5 * h * ty / sy * scale);
    out = RECT{at.x - halfWidth, at.y - halfHeight, at.x + halfWidth, at.y + halfHeight};
    angle = util::roundToInt(inPlane) + drawn.getRotation();
    return true;
}

class ReferencePainter {
public:
    ReferencePainter(QPainter* dc, const ImageInfo& drawn, const RECT& pane) : dc_(dc), drawn_(drawn), pane_(pane) {}

    // The line of image on the drawn image; false when there is none.
    bool line(const ImageInfo* image, COLORREF colour, int width) const
    {
        POINT start{}, end{};
        if (!image || !drawn_.getReferenceLine(pane_, image, start, end))
            return false;
        if (fillsRun(start, end, width)) {
            // A one-pixel line along a pixel row or column covers exactly
            // the pixels from end to end in its colour (the anti-aliased
            // pen's centre runs through the pixel centres): filled as a run,
            // which costs a fraction of the stroke.
            const QRect run(QPoint(std::min(start.x, end.x), std::min(start.y, end.y)),
                            QPoint(std::max(start.x, end.x), std::max(start.y, end.y)));
            dc_->fillRect(run, QColor(int(colorRed(colour)), int(colorGreen(colour)), int(colorBlue(colour))));
            return true;
        }
        DrawUtil::Stroke stroke;
        stroke.colour = colour;
        stroke.width = width;
        DrawUtil::drawLine(DrawUtil::Canvas{dc_, true}, LineSegment(start.x, start.y, end.x, end.y), false, stroke);
        return true;
    }

    bool outline(const ImageInfo* image, COLORREF colour, int width) const
    {
        RECT rect{};
        int angle = 0;
        if (!image || !referenceRect(drawn_, *image, pane_, rect, angle))
            return false;
        DrawUtil::Stroke stroke;
        stroke.colour = colour;
        stroke.width = width;
        const QPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        dc_->save();
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotate(angle);
        turn.translate(-centre.x(), -centre.y());
        dc_->setTransform(turn, true);
        DrawUtil::drawRect(DrawUtil::Canvas{dc_, true}, rect, false, stroke, DrawUtil::Fill{});
        dc_->restore();
        return true;
    }

private:
    bool fillsRun(POINT start, POINT end, int width) const
    {
        return width <= 1 && (start.x == end.x || start.y == end.y) && !(start.x == end.x && start.y == end.y) &&
               DrawUtil::isGdiplusStarted() && dc_->worldTransform().isIdentity() && dc_->opacity() == 1.0 &&
               dc_->compositionMode() == QPainter::CompositionMode_SourceOver;
    }

    QPainter* dc_;
    const ImageInfo& drawn_;
    RECT pane_;
};

} // namespace

void QXImageDoc::drawReferenceLines(QPainter* dc, const ImageInfo* image, IStackDrawer* /*drawer*/, int width)
{
    const DocumentSettings& s = documentSettings_;
    if (!dc || !image || !dc->device() || !s.showReferenceLine || (autoPaging && s.autoPagingHideRefLine))
        return;
    const RECT pane{0, 0, dc->device()->width(), dc->device()->height()};
    const ReferencePainter paint(dc, *image, pane);
    ImageModel* active = activeModel.load();
    if (s.referenceLineSelect) {
        std::vector<ImageModel*> all;
        getAllModels(all);
        for (ImageModel* m : all)
            if (m != active && isSelectedTarget(m))
                paint.line(m->getFocusImage(), s.selectRefLineColor, 1);
    }
    if (!active)
        return;
    if (ImageModel* child = active->getFusionChild(); child && !isSelectedTarget(child))
        paint.line(child->getFocusImage(), s.fusionRefLineColor, width);
    const std::vector<ImageInfo*>& list = active->getImageList();
    const int focus = active->getFocusIndex(true);
    const int last = static_cast<int>(list.size()) - 1;
    if (s.referenceLineAll) {
        for (int i = 0; i <= last; ++i)
            if (i != focus)
                paint.line(list[static_cast<std::size_t>(i)], s.limitRefLineColor, width);
    } else if (s.referenceLineLimit && last >= 0) {
        if (focus != 0)
            paint.line(list.front(), s.limitRefLineColor, width);
        if (focus != last)
            paint.line(list.back(), s.limitRefLineColor, width);
    }
    const ImageInfo* focusImage = active->getFocusImage();
    if (!(s.referenceLineRect && paint.outline(focusImage, s.focusRefLineColor, width)))
        paint.line(focusImage, s.focusRefLineColor, width);
}
