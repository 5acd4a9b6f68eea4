// The small drawers around a pane's picture: the fusion-rate bar, the
// position bar, the frame of the area an image sent at [SENDIMAGE] SIZE
// covers, a stack's tiles in one rectangle and its curve charts.

#include "view/render/ImageDrawer.h"

#include "image/draw/DrawUtil.h"
#include "model/FusionParameter.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "util/TextUtil.h"
#include "view/render/ImageDrawerHost.h"
#include "view/render/ImageDrawerSettings.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Draws a bar in the [OVERLAY] DRAWTYPE style: "invert" white under the
// raster operation NOT, "shadow" in the contrast colour one pixel off first.
template<typename Draw>
bool drawInOverlayStyle(QPainter* dc, Draw draw)
{
    const ImageDrawerSettings& s = ImageDrawer::settings();
    const COLORREF colour = s.overlayColour;
    if (s.drawType == "invert") {
        const COLORREF white = 0xFFFFFF;
        dc->save();
        dc->setCompositionMode(QPainter::RasterOp_NotDestination);
        const bool ok = draw(&white, 0);
        dc->restore();
        return ok;
    }
    if (s.drawType == "shadow") {
        const COLORREF contrast = DrawUtil::getContrastColor(colour);
        draw(&contrast, 1);
    }
    return draw(&colour, 0);
}

double safeDivide(double a, double b)
{
    return b != 0 ? a / b : 0;
}

} // namespace

bool ImageDrawer::drawFusionRateBar(QPainter* dc, RECT& barRect, const RECT& paneRect, int barHeight,
                                    ImageModel* model)
{
    barRect = RECT{};
    if (!dc || !model)
        return false;
    const FusionParameter* parameter = ImageDrawerHost::instance().fusionParameter(*model);
    if (!parameter)
        return false;
    const ImageDrawerSettings& s = settings();
    const int paneWidth = paneRect.right - paneRect.left;
    const int width = int(static_cast<long long>(paneWidth) * s.scaleHorz / 100);
    const int left = paneRect.left + (paneWidth - width) / 2;
    barRect = RECT{left, paneRect.bottom - barHeight, left + width, paneRect.bottom - 2};
    const RECT bar = barRect;
    const int rate = parameter->rate;
    const QFont* font = overlayFont;
    drawInOverlayStyle(dc, [&](const COLORREF* colour, int offset) {
        return DrawUtil::drawPercentBar(dc, bar, 3, rate, offset, colour, font);
    });
    return true;
}

bool ImageDrawer::placePositionBar(QPainter* dc, RECT& barRect, const RECT& paneRect, int barWidth,
                                   ImageModel* model, int index)
{
    const ImageDrawerSettings& s = settings();
    const std::string& side = s.pane.scrollBar;
    barRect = RECT{};
    if (side != "left" && side != "right")
        return false;
    const int paneHeight = paneRect.bottom - paneRect.top;
    const int height = int(static_cast<long long>(paneHeight) * s.scaleVert / 100);
    const int top = paneRect.top + (paneHeight - height) / 2;
    const bool right = side == "right";
    barRect = right ? RECT{paneRect.right - barWidth, top, paneRect.right - 2, top + height}
                    : RECT{paneRect.left + 2, top, paneRect.left + barWidth, top + height};
    return drawPositionBar(dc, barRect, right, model, index);
}

bool ImageDrawer::drawPositionBar(QPainter* dc, const RECT& barRect, bool vertical, ImageModel* model, int index)
{
    if (!dc || !model)
        return false;
    const int count = model->getImageCount();
    if (count < 2)
        return false;
    ImageDrawerHost& host = ImageDrawerHost::instance();
    DrawUtil::PositionMarks marks;
    marks.count = count;
    marks.current = std::clamp(index < 0 ? model->getFocusIndex() : index, 0, count - 1);
    marks.firstMarker = model->getViewMode() == 0 ? host.markedPosition(*model) : -1;
    marks.secondMarker = -1;
    const std::string dsa = host.dsaMode(*model);
    const std::vector<int> frames = host.dsaFrames(*model);
    if (dsa == "avgsub" && !frames.empty())
        marks.secondMarker = frames.front();
    else if (dsa == "tid" && !frames.empty())
        marks.secondMarker = model->getFocusIndex() + frames.front();
    int start = 0, end = 0;
    model->getLoopRange(start, end);
    marks.firstTick = start;
    marks.secondTick = end;
    // Markers right of a bar at the left, left of one at the right.
    const int orientation = vertical ? 1 : 0;
    return drawInOverlayStyle(dc, [&](const COLORREF* colour, int offset) {
        return DrawUtil::drawPositionBar(dc, barRect, orientation, marks, offset, colour);
    });
}

RECT ImageDrawer::sendFrameRect(int zoomKind, SIZE sendSize, double displayWidth, double displayHeight,
                                int windowWidth, int windowHeight, int inset, int drawMargin)
{
    const double w = sendSize.cx, h = sendSize.cy;
    if (sendSize.cx <= 0 || sendSize.cy <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return RECT{};
    double c = 0;
    switch (zoomKind) {
    case 3: c = safeDivide(displayWidth, w); break;
    case 4: c = safeDivide(displayHeight, h); break;
    case 5: c = windowWidth < windowHeight ? safeDivide(displayHeight, h) : safeDivide(displayWidth, w); break;
    default: c = std::max(safeDivide(displayWidth, w), safeDivide(displayHeight, h)); break;
    }
    if (!(c > 0) || !std::isfinite(c))
        return RECT{};
    const double cx = windowWidth / 2.0, cy = windowHeight / 2.0;
    RECT frame{util::roundToInt(cx - w * c / 2), util::roundToInt(cy - h * c / 2), util::roundToInt(cx + w * c / 2),
               util::roundToInt(cy + h * c / 2)};
    if (inset >= drawMargin) {
        if (frame.left == 0)
            frame.left = inset - drawMargin;
        if (frame.top == 0)
            frame.top = inset - drawMargin;
        if (frame.right == windowWidth)
            frame.right -= inset - drawMargin + 1;
        if (frame.bottom == windowHeight)
            frame.bottom -= inset - drawMargin + 1;
    }
    return frame;
}

namespace {

// The send frame of an image in a window: the display size is the given
// size, else the image's fitted size at its display scale.
RECT sendFrameOfImage(const ImageInfo& image, int width, int height, int windowWidth, int windowHeight, int inset)
{
    const ImageDrawerSettings& s = ImageDrawer::settings();
    const SIZE fit = image.getFitSize();
    const double scale = image.getDisplayScale(1);
    const double displayWidth = width > 0 ? width : fit.cx * scale;
    const double displayHeight = height > 0 ? height : fit.cy * scale;
    const int kind = image.getFitMode() != 0 ? image.getFitMode() : image.getZoomMode();
    return ImageDrawer::sendFrameRect(kind, s.pane.sendSize, displayWidth, displayHeight, windowWidth,
                                      windowHeight, inset, s.pane.drawMargin);
}

void drawSendFrameRect(QPainter* dc, const RECT& frame)
{
    if (frame.right > frame.left && frame.bottom > frame.top)
        DrawUtil::drawRectGdip(dc, frame, 0xFFFFFF, 0, QPoint());
}

} // namespace

void ImageDrawer::drawSendFrame(QPainter* dc, ImageInfo* image, const RECT* offsetRect, int inset)
{
    if (!dc || !image)
        return;
    RECT frame = sendFrameOfImage(*image, 0, 0, image->getPaneWidth(), image->getPaneHeight(), inset);
    if (offsetRect && offsetRect->right > offsetRect->left && offsetRect->bottom > offsetRect->top) {
        frame.left += offsetRect->left, frame.right += offsetRect->left;
        frame.top += offsetRect->top, frame.bottom += offsetRect->top;
    }
    drawSendFrameRect(dc, frame);
}

void ImageDrawer::drawSendFrameForSize(QPainter* dc, ImageInfo* image, int width, int height, int windowWidth,
                                       int windowHeight, int inset)
{
    if (dc && image)
        drawSendFrameRect(dc, sendFrameOfImage(*image, width, height, windowWidth, windowHeight, inset));
}

void ImageDrawer::drawStackTiles(QPainter* dc, const RECT& rect, ImageModel* model)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (!dc || !model || width < 11 || height < 11)
        return;
    const auto drawTile = [&](ImageInfo* image, const RECT& tile) {
        DrawUtil::WindowOriginShift shift(dc, tile.left, tile.top);
        draw(dc, model, image, 8, 0, 0, SIZE{tile.right - tile.left, tile.bottom - tile.top}, RECT{}, RECT{}, true,
             false);
    };
    if (model->isSingleImageMode()) {
        if (ImageInfo* focus = model->getFocusImage())
            drawTile(focus, rect);
        return;
    }
    const SIZE divide = model->getPanelDivide();
    const int columns = std::max(1, int(divide.cx)), rows = std::max(1, int(divide.cy));
    const int tileWidth = width / columns, tileHeight = height / rows;
    const int first = model->getFirstVisibleIndex();
    const int count = model->getImageCount();
    const bool fitLimit = !settings().pane.sendCentralFix;
    for (int k = 0; k < columns * rows; ++k) {
        const int index = first + k;
        if (index < 0 || index >= count)
            continue;
        ImageInfo* image = model->getImageAt(index);
        if (!image)
            continue;
        const RECT tile{rect.left + (k % columns) * tileWidth, rect.top + (k / columns) * tileHeight,
                        rect.left + (k % columns + 1) * tileWidth, rect.top + (k / columns + 1) * tileHeight};
        image->setLimitToFit(fitLimit);
        drawTile(image, tile);
        image->setLimitToFit(true);
    }
}

void ImageDrawer::drawCurves(QPainter* dc, const RECT& chartRect, ImageModel* model, ImageInfo* image, int position)
{
    if (!dc || !showCurves || !model || !image)
        return;
    ImageDrawerHost& host = ImageDrawerHost::instance();
    if (host.layOutCurves(*model, *image, chartRect) > 0)
        host.drawCurveList(dc, *model, *image, position);
}
