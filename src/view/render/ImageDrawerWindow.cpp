// A pane's picture: the pane's own record drawn in place (or the cached
// bitmap of it), the histogram inset, the volume positioner, the curve
// charts, the layers and texts, then the status icons, key-object notes and
// labels of ImageDrawerPaneLabels.cpp.

#include "view/render/ImageDrawer.h"

#include "image/VMkImage.h"
#include "image/draw/DrawUtil.h"
#include "image/draw/PositionerFigure.h"
#include "model/FusionParameter.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/document/ImageModel.h"
#include "util/TextUtil.h"
#include "util/dPain.h"
#include "view/render/ImageDrawerHost.h"
#include "view/render/ImageDrawerSettings.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QColor paneColourOf(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

void ImageDrawer::drawImageLayer(QPainter* dc, ImageModel& model, ImageInfo& image, util::NamedBuffer* drawSource,
                                 util::NamedBuffer* drawSourceRect, int drawOption)
{
    ImageDrawerHost& host = ImageDrawerHost::instance();
    FusionParameter* parameter = nullptr;
    ImageInfo* partner = nullptr;
    if (FusionParameter* fusion = host.fusionParameter(model)) {
        partner = host.fusionImage(model, image);
        if (partner) {
            parameter = fusion;
            parameter->offsetX = parameter->offsetY = 0;
        }
    } else if (FusionParameter* dsa = host.dsaParameter(model)) {
        partner = host.dsaMaskImage(model, image);
        if (partner) {
            parameter = dsa;
            const double scale = image.getDisplayScale(1) > 0 ? image.getDisplayScale(1) : 1.0;
            const POINT shift = host.dsaShift(model);
            parameter->scale = scale;
            parameter->offsetX = util::roundToInt(shift.x * scale);
            parameter->offsetY = util::roundToInt(shift.y * scale);
        }
    }
    if (!partner || partner == &image) {
        image.draw(dc, drawOption, drawSource, drawSourceRect, 0, 0);
        return;
    }
    image.renderForFusion(*parameter, true);
    std::unique_ptr<ImageInfo> copy;
    {
        ImageInfoLocker locker(partner);
        locker.lock(true);
        copy = std::make_unique<ImageInfo>(*partner, true, false);
    }
    copy->setOutputQuality(image.getOutputQuality());
    host.applyColorMap(model, *copy, false);
    copy->drawFused(image, *parameter, true);
    copy.reset();
    image.drawDib(dc, parameter);
}

RECT ImageDrawer::histogramBox(const RECT& paneRect)
{
    const int s = std::min((paneRect.right - paneRect.left) / 4, (paneRect.bottom - paneRect.top) / 4);
    if (s <= 0)
        return RECT{};
    return RECT{paneRect.right - 5 - s, paneRect.bottom - 5 - s, paneRect.right - 5, paneRect.bottom - 5};
}

POINT ImageDrawer::histogramPoint(const RECT& box, int bin, long long count, long long largest)
{
    // 64 bits: a region of millions of pixels times the side overflows 32.
    const long long s = box.right - box.left;
    const long long x = box.left + s * bin / 256;
    const long long y = largest > 0 ? box.bottom - std::max(0LL, count) * s / largest : box.bottom;
    return POINT{std::int32_t(x), std::int32_t(y)};
}

RECT ImageDrawer::curveBox(const RECT& paneRect, int widthPercent, int heightPercent)
{
    const long long paneWidth = paneRect.right - paneRect.left;
    const int w = int(paneWidth * widthPercent / 100);
    const int h = int(paneWidth * heightPercent / 100);
    const int left = paneRect.left + int((paneWidth - w) / 2);
    const int bottom = paneRect.bottom - 10;
    return RECT{left, bottom - h, left + w, bottom};
}

bool ImageDrawer::drawWindow(QPainter* dc, const RECT& paneRect, ImageModel* model, ImageInfo* image,
                             util::NamedBuffer* drawSource, util::NamedBuffer* drawSourceRect,
                             const QImage* cachedBitmap, bool active, PositionerFigure* figure)
{
    // 1. Preconditions (a pane of 10 pixels is drawn).
    const int paneWidth = paneRect.right - paneRect.left, paneHeight = paneRect.bottom - paneRect.top;
    if (!dc || paneWidth < 10 || paneHeight < 10 || !model || !image || image->hasImageError())
        return false;
    const ImageDrawerSettings& s = settings();
    const ImageDrawerPaneSettings& p = s.pane;
    ImageDrawerHost& host = ImageDrawerHost::instance();

    // 2. The image, or the cached bitmap of it.
    if (cachedBitmap) {
        dc->save();
        dc->setCompositionMode(QPainter::CompositionMode_Source);
        dc->drawImage(QPoint(paneRect.left, paneRect.top), *cachedBitmap);
        dc->restore();
    } else {
        QPolygonF histogramLine;
        RECT box{};
        {
            ImageInfoLocker locker(image);
            locker.lock(true);
            {
                DrawUtil::WindowOriginShift shift(dc, paneRect.left, paneRect.top);
                drawColorMap(dc, RECT{0, 0, paneWidth, paneHeight}, model, image, active);
                drawImageLayer(dc, *model, *image, drawSource, drawSourceRect, p.paneDrawOption);
            }
            // 3. Histogram inset, read while the record is held.
            const VMkImage* pixels = image->getPixelImage();
            const std::vector<int>* histogram = pixels ? pixels->getHistogram() : nullptr;
            box = histogramBox(paneRect);
            if (p.showHistogram && histogram && histogram->size() == 256 && box.right > box.left) {
                const long long largest = *std::max_element(histogram->begin(), histogram->end());
                for (int i = 0; largest >= 1 && i < 256; ++i) {
                    const POINT point = histogramPoint(box, i, (*histogram)[std::size_t(i)], largest);
                    histogramLine << QPointF(point.x + 0.5, point.y + 0.5);
                }
            }
        }
        if (!histogramLine.isEmpty()) {
            dc->save();
            dc->setRenderHint(QPainter::Antialiasing, true);
            dc->setPen(QPen(Qt::white, 1.0));
            dc->setBrush(Qt::NoBrush);
            dc->drawPolyline(histogramLine);
            dc->drawRect(QRectF(box.left + 0.5, box.top + 0.5, box.right - box.left, box.bottom - box.top));
            dc->restore();
        }
    }

    // 4. Volume positioner.
    if (figure) {
        dc->save();
        double cx = 0, cy = 0;
        if (p.slidingCentreDisplay && host.obliqueRotationCentre(*model, cx, cy)) {
            image->mirrorAndRescale(1.0, cx, cy);
            double ox = 0, oy = 0;
            image->getDisplayOrigin(ox, oy, -1);
            const int x = util::roundToInt(cx + ox) + paneRect.left, y = util::roundToInt(cy + oy) + paneRect.top;
            const int r = p.cursorCentreWidth;
            const QRegion pane(QRect(paneRect.left, paneRect.top, paneWidth, paneHeight));
            const QRegion circle(QRect(x - r, y - r, 2 * r, 2 * r), QRegion::Ellipse);
            dc->setClipRegion(pane.xored(circle));
            dc->setPen(QPen(paneColourOf(p.mprLineColour), 1));
            dc->drawLine(x - r - 10, y, x + r + 10 - 1, y);
            dc->drawLine(x, y - r - 10, x, y + r + 10 - 1);
        }
        dPain plane;
        if (const dPain* oblique = model->getObliquePlane())
            plane = *oblique;
        if (host.convertObliquePlane(*model, model->getObliqueKind() != 0 ? 0x101 : 1, plane)) {
            if (figure->draw(plane, false, false, false))
                figure->blit(dc, paneRect.left, paneRect.bottom - figure->getHeight() - 10);
        }
        dc->restore();
    }

    // 5. Curve charts.
    if (showCurves) {
        const RECT box = curveBox(paneRect, p.curveWidth, p.curveHeight);
        if (host.layOutCurves(*model, *image, box) > 0)
            host.drawCurveList(dc, *model, *image, image->getPositionNo());
    }

    // 6, 7. Annotations, tool overlays, the perfusion layer and check mark.
    drawAnnotations(dc, paneRect, model, image, active);
    drawToolOverlays(dc, paneRect, model, image, active);
    if (s.perfusionAnalysis) {
        drawGraphicLayers(dc, paneRect, model, image, active);
        drawCheckMark(dc, paneRect, model, image, active);
    }

    // 8. Texts.
    image->setOverlayOutput(false);
    drawOverlayText(dc, paneRect, model, image, false);
    const bool labelsShown = p.overlayAllPanel || active;
    if (labelsShown)
        drawPatientText(dc, paneRect, model, image);

    // 9 to 11. Status icons, key-object notes and labels.
    drawStatusIcons(dc, paneRect, image);
    drawKeyObjectCaptions(dc, paneRect, image);
    if (labelsShown)
        drawPaneLabels(dc, paneRect, model, image);
    return true;
}
