// The decorations a stack draws over its tiles: the overlay text and the
// second text layer, the pane frame of the active, target or fused stack,
// the curve area (each through a drawer of the renderer), the corner texts
// of the display profile, and the reference lines of the stack's images on
// another stack's image.

#include "model/document/ImageModel.h"

#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/Annotation.h"
#include "image/draw/DrawUtil.h"
#include "model/ImageInfo.h"
#include "model/document/IStackDrawer.h"
#include "model/document/OverlayTextOptions.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackDisplaySettings.h"
#include "model/document/StackOverlayImageView.h"
#include "settings/profile/OverlayData.h"
#include "settings/profile/ProfileData.h"

#include <QFont>
#include <QPainter>

void ImageModel::drawTileDecorations(QPainter* painter, const RECT& tile, ImageInfo* image,
                                     const DecorationSettings* settings, int flags)
{
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    if (!painter)
        return;
    if (!image)
        image = getFocusImage();
    if (!image)
        return;
    const StackDisplaySettings& viewer = displaySettings();
    DecorationSettings used = settings ? *settings : decorations_;
    if (!settings) {
        used.showOverlay = used.showOverlay && viewer.showOverlay;
        used.showCurve = used.showCurve && viewer.showCurve;
    }
    QFont normal, large;
    int textHeight = 0;
    const bool haveFonts = viewer.fontsForTile &&
                           viewer.fontsForTile(tile.right - tile.left, tile.bottom - tile.top, normal, large, textHeight);
    if (haveFonts) {
        used.normalFont = &normal;
        used.largeFont = &large;
        used.textHeight = textHeight;
    }
    std::unique_ptr<IStackDrawer> drawer = IStackDrawer::create(document_);
    if (!drawer)
        return;
    if (used.normalFont && used.largeFont)
        drawer->setOverlayFont(*used.normalFont, *used.largeFont, used.textHeight);
    if (used.showOverlay) {
        drawer->drawOverlayText(*painter, tile, this, image, false);
        drawer->drawSecondText(*painter, tile, image);
    }
    if (!(flags & kNoFrame)) {
        const bool active = document_ && document_->getActiveModel() == this;
        if (active)
            drawer->drawPaneFrame(this, *painter, tile, viewer.focusFrameColor, viewer.focusFrameWidth);
        else if (isSelected())
            drawer->drawPaneFrame(this, *painter, tile, viewer.selectFrameColor, viewer.selectFrameWidth);
        else if (fusionChild_)
            drawer->drawPaneFrame(this, *painter, tile, viewer.fusionFrameColor, viewer.selectFrameWidth);
    }
    if (used.showCurve) {
        const int tileWidth = tile.right - tile.left;
        const int width = tileWidth * viewer.curveWidth / 100;
        const int height = tileWidth * viewer.curveHeight / 100;
        RECT area;
        area.left = tile.left + (tileWidth - width) / 2;
        area.right = area.left + width;
        area.bottom = tile.bottom - 10;
        area.top = area.bottom - height;
        drawer->drawCurves(*painter, area, this, image);
    }
}

bool ImageModel::drawSegment(QPainter* painter, const RECT& pane, const ImageInfo& line, const ImageInfo* other,
                             COLORREF colour, double width, LineSegment* out) const
{
    POINT start{}, end{};
    if (!other || !other->getReferenceLine(pane, &line, start, end))
        return false;
    const LineSegment segment(start.x, start.y, end.x, end.y);
    if (width < 1) {
        DrawUtil::drawLineGdip(painter, segment, colour, 1, 0, QPoint());
    } else {
        DrawUtil::Stroke stroke;
        stroke.colour = colour;
        stroke.width = static_cast<int>(width);
        DrawUtil::drawLine(DrawUtil::Canvas{painter}, segment, false, stroke);
    }
    if (out)
        *out = segment;
    return true;
}

bool ImageModel::drawReferenceLines(QPainter* painter, const RECT& pane, const ImageInfo* other, COLORREF lineColour,
                                    COLORREF focusColour, double focusWidth, LineSegment* focusLine)
{
    const ImageInfo* focus = getFocusImage();
    if (!focus || !painter)
        return false;
    const StackDisplaySettings& s = displaySettings();
    const std::vector<ImageInfo*>& list = getImageList();
    const int focusIndex = getFocusIndex(true);
    const int last = static_cast<int>(list.size()) - 1;
    if (s.referenceLineAll) {
        for (const ImageInfo* image : list)
            if (image && !(s.referenceLineCurrent && image == focus))
                drawSegment(painter, pane, *image, other, lineColour, 1, nullptr);
    } else if (s.referenceLineLimit && last >= 0) {
        if (list.front() && !(s.referenceLineCurrent && focusIndex == 0))
            drawSegment(painter, pane, *list.front(), other, lineColour, 1, nullptr);
        if (last > 0 && list.back() && !(s.referenceLineCurrent && focusIndex == last))
            drawSegment(painter, pane, *list.back(), other, lineColour, 1, nullptr);
    }
    if (!s.referenceLineCurrent)
        return false;
    drawSegment(painter, pane, *focus, other, focusColour, focusWidth, focusLine);
    return true;
}

bool ImageModel::drawReferenceMark(QPainter* painter, const RECT& pane, const ImageInfo* image, COLORREF colour,
                                   double width)
{
    (void)pane;
    const ImageInfo* focus = getFocusImage();
    RECT area{};
    int angle = 0;
    if (!painter || !focus || !image || !focus->getViewAreaOf(image, area, angle))
        return false;
    if (width < 1) {
        DrawUtil::drawRectGdip(painter, area, colour, angle, QPoint((area.left + area.right) / 2,
                                                                    (area.top + area.bottom) / 2));
    } else {
        DrawUtil::Stroke stroke;
        stroke.colour = colour;
        stroke.width = static_cast<int>(width);
        DrawUtil::drawRect(DrawUtil::Canvas{painter}, area, false, stroke, DrawUtil::Fill{});
    }
    return true;
}

bool ImageModel::drawOverlayLayout(QPainter* painter, const RECT& rect, ImageInfo* image,
                                   const OverlayTextOptions& options, const QFont& normalFont,
                                   const QFont& largeFont, COLORREF colour, bool forPrint, COLORREF dentColour)
{
    const ProfileData* profile = image ? image->getProfile() : nullptr;
    if (!painter || !profile)
        return false;
    const StackDisplaySettings& s = displaySettings();
    const OverlayData* layout =
        forPrint && s.usePrintOverlay ? profile->getPrintOverlay() : profile->getOverlay(s.overlayIndex);
    if (!layout)
        return false;
    painter->save();
    const QColor penColour(colorRed(colour), colorGreen(colour), colorBlue(colour));
    painter->setPen(QPen(penColour, 1));
    painter->setBackgroundMode(Qt::TransparentMode);
    OverlayDrawSettings draw;
    draw.frameWidth = s.focusFrameWidth;
    draw.showQuadrantMarks = s.overlayDent;
    draw.quadrantColor = dentColour;
    draw.reserveBottomRow = s.useOtherStudyBracket;
    draw.horizontalScaleAllowed = !hasFusionChild();
    draw.fontHeight = normalFont.pixelSize() > 0 ? normalFont.pixelSize() : draw.fontHeight;
    const StackOverlayImageView view(*image);
    OverlayTextOptions context = options;
    layout->draw(painter, rect, normalFont, largeFont, draw, &view, this, &context, &ImageModel::overlayTextCallback);
    painter->restore();
    return true;
}

int ImageModel::renumberAnnotations()
{
    // The drawing tools' numbering runs over the stack in image order.
    int next = 0;
    for (ImageInfo* image : getImageListOf(false))
        if (Annotation* container = image ? image->getAnnotation(false) : nullptr)
            next = container->renumber(next);
    annotationCounter_ = next;
    return next;
}

int ImageModel::renumberPerfusionRois()
{
    int next = 0;
    for (ImageInfo* image : getImageListOf(false))
        if (PerfusionAnalysisROItation* rois = image ? image->getPerfusionROI(false) : nullptr)
            next = rois->renumber(next);
    perfusionRoiCounter_ = next;
    return next;
}
