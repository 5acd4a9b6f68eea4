// The entries the stack's own drawing calls through IStackDrawer: the same
// layers and texts, the fonts it hands over, and the frame of a pane.

#include "view/render/ImageDrawer.h"

#include "image/draw/DrawUtil.h"
#include "model/ImageInfo.h"

#include <QFont>
#include <QPainter>

void ImageDrawer::registerStackDrawerFactory()
{
    IStackDrawer::setFactory(
        [](QXImageDoc* document, int drawMode) { return std::make_unique<ImageDrawer>(document, drawMode); });
}

void ImageDrawer::setOverlayFont(const QFont& normal, const QFont& large, int textHeight)
{
    ownFont = std::make_unique<QFont>(normal);
    ownLargeFont = std::make_unique<QFont>(large);
    overlayFont = ownFont.get();
    overlayLargeFont = ownLargeFont.get();
    overlayFontSize = textHeight;
}

void ImageDrawer::setOverlayOptions(ImageModel* model, int level)
{
    if (level > 0)
        setOverlayOptions(true, model, false, true);
    else
        setLayerSwitches(false, false, false);
}

void ImageDrawer::setGraphicLayers(bool on)
{
    showGsps = on;
    showPerfusionROIs = on;
}

void ImageDrawer::drawOverlayText(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image,
                                  bool whiteBackground)
{
    const bool shown = showOverlayText;
    showOverlayText = true;
    drawOverlayText(&painter, rect, model, image, whiteBackground);
    showOverlayText = shown;
}

void ImageDrawer::drawSecondText(QPainter& painter, const RECT& rect, ImageInfo* image)
{
    drawStudyLabels(&painter, rect, image);
}

void ImageDrawer::drawPatientText(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image)
{
    drawPatientText(&painter, rect, model, image);
}

void ImageDrawer::drawCurves(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image)
{
    if (image)
        drawCurves(&painter, rect, model, image, image->getPositionNo());
}

void ImageDrawer::drawPaneFrame(ImageModel*, QPainter& painter, const RECT& rect, COLORREF colour, int width)
{
    if (width <= 0)
        return;
    DrawUtil::Stroke stroke;
    stroke.colour = colour;
    stroke.width = width;
    DrawUtil::drawRect(DrawUtil::Canvas{&painter}, rect, false, stroke, DrawUtil::Fill{});
}

void ImageDrawer::drawColorMap(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image, bool active)
{
    drawColorMap(&painter, rect, model, image, active);
}

void ImageDrawer::drawAnnotations(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image,
                                  bool active)
{
    drawAnnotations(&painter, rect, model, image, active);
}

void ImageDrawer::drawGraphicLayers(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image,
                                    bool active)
{
    drawGraphicLayers(&painter, rect, model, image, active);
}
