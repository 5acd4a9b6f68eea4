// The pane's pixels: the back buffer, rendered only when something changed
// (and then once, at the start of the next paint), and the paint, which
// copies the buffer and draws the thin layers over it.

#include "view/pane/QXImageWnd.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "image/draw/DrawUtil.h"
#include "image/draw/LineSegment.h"
#include "image/draw/PositionerFigure.h"
#include "settings/MovieSettings.h"
#include "ui/base/ModelEvents.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/Logger.h"
#include "util/AppContext.h"
#include "util/NamedBuffer.h"
#include "util/TextUtil.h"
#include "view/pane/PaneGeometry.h"
#include "view/pane/PaneSettings.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerSettings.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <sstream>

namespace {

QColor colourOf(COLORREF c)
{
    return QColor(int(colorRed(c)), int(colorGreen(c)), int(colorBlue(c)));
}

void fillRect(QPainter& dc, const RECT& r, COLORREF colour)
{
    if (!panegeo::isEmpty(r))
        dc.fillRect(QRect(r.left, r.top, r.width(), r.height()), colourOf(colour));
}

// Clears the busy flag on every way out.
struct BusyScope {
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    bool& flag_;
};

} // namespace

int QXImageWnd::updateBackBuffer(int tile, bool showPartnerPosition)
{
    // A render asked for while one runs is the one running.
    if (backBufferBusy)
        return 0;
    if (pendingTile == kNoRender)
        pendingTile = tile;
    else if (pendingTile != tile)
        pendingTile = -1;
    pendingPartner = pendingPartner || showPartnerPosition;
    paintPending = true;
    QWidget::update();
    return model ? 1 : 0;
}

void QXImageWnd::renderPending()
{
    if (pendingTile == kNoRender || backBufferBusy)
        return;
    const int tile = pendingTile;
    const bool partner = pendingPartner;
    pendingTile = kNoRender;
    pendingPartner = false;
    renderNow(tile, partner);
}

void QXImageWnd::clearGeometry()
{
    backImage = QImage();
    frameRect = clientRect;
    pagingBarRect = fusionBarRect = RECT{};
    stereoGripRect = moveGripRect = zoomGripRect = RECT{};
}

void QXImageWnd::renderNow(int tile, bool showPartnerPosition)
{
    if (backBufferBusy)
        return;
    BusyScope busy(backBufferBusy);
    clientRect = RECT{0, 0, width(), height()};
    if (!model || model->getImageCount() == 0 || clientWidth() <= 0 || clientHeight() <= 0) {
        clearGeometry();
        return;
    }
    ++renders;
    if (model->getViewWidth() != clientWidth() || model->getViewHeight() != clientHeight())
        updateLayoutMetrics(false);
    const qreal ratio = devicePixelRatioF();
    const QSize size(qRound(clientWidth() * ratio), qRound(clientHeight() * ratio));
    if (backImage.size() != size || backImage.devicePixelRatio() != ratio) {
        backImage = QImage(size, QImage::Format_RGB32);
        backImage.setDevicePixelRatio(ratio);
        tile = -1;
    }
    QPainter painter(&backImage);
    RECT redrawn{}, focus{};
    drawInto(painter, redrawn, focus, tile, showPartnerPosition, 0, 0, 0);
    painter.end();
    // A partial render keeps the focus tile it found before.
    if (tile < 0 || !panegeo::isEmpty(focus))
        frameRect = focus;
    if (dragBitmap.isNull())
        model->notify(kBackBufferRendered, 0);
}

int QXImageWnd::drawInto(QPainter& dc, RECT& redrawn, RECT& focusRect, int tile, bool showPartnerPosition, int extra,
                         int dx, int dy)
{
    redrawn = focusRect = RECT{};
    if (!model || !drawer)
        return 0;
    const PaneSettings& s = settings();
    drawer->setDocument(document);
    drawer->setOverlayOptions(model, 1);
    drawer->setShowOverlayText(s.showOverlay);
    drawer->setShowCurves(s.showCurve);
    drawer->setShowKeyObjectCaptions(s.showKeyImageNote);
    const COLORREF background = model->isInverted() ? s.invertColour : s.backgroundColour;

    const int parts = std::max(1, model->getMonitorFactor());
    const int partWidth = clientWidth() / parts;
    const int height = clientHeight();
    const int first = model->getFirstVisibleIndex();
    const int selected = model->getSelectedPanel();
    clientRect = RECT{0, 0, clientWidth(), clientHeight()};
    const RECT client = panegeo::offset(clientRect, dx, dy);

    // A stack whose images cannot be shown (its medium is offline) shows
    // its status picture and text instead.
    const int status = model->getAvailability();
    if (status != 0 && status != 1) {
        drawStatus(dc, client, status);
        redrawn = client;
        return 1;
    }

    auto drawCell = [&](const RECT& cell, int index, bool isFocus) {
        fillRect(dc, cell, background);
        drawTile(dc, cell, index, isFocus, showPartnerPosition, extra);
        if (isFocus)
            focusRect = cell;
    };

    if (model->isSingleImageMode()) {
        fillRect(dc, client, background);
        for (int i = 0; i < parts; ++i) {
            const RECT cell{client.left + i * partWidth, client.top, client.left + (i + 1) * partWidth,
                            client.top + height};
            drawCell(cell, first + i, i == selected);
        }
        redrawn = client;
        return 1;
    }
    const SIZE divide = model->getPanelDivide(true);
    const int columns = std::max(1, divide.cx), rows = std::max(1, divide.cy);
    const int tileWidth = partWidth / columns, tileHeight = height / rows;
    auto cellOf = [&](int t) {
        const int x = client.left + (t % columns) * tileWidth + (t / columns / rows) * partWidth;
        const int y = client.top + ((t / columns) % rows) * tileHeight;
        return RECT{x, y, x + tileWidth, y + tileHeight};
    };
    if (tile < 0) {
        fillRect(dc, client, background);
        const int total = parts * columns * rows;
        for (int n = 0; n < total; ++n)
            drawCell(cellOf(n), first + n, n == selected);
        redrawn = client;
    } else {
        const RECT cell = cellOf(tile);
        drawCell(cell, first + tile, tile == selected);
        redrawn = cell;
    }
    return 1;
}

void QXImageWnd::drawStatus(QPainter& dc, const RECT& client, int status)
{
    const PaneSettings& s = settings();
    fillRect(dc, client, s.backgroundColour);
    // The pictures of the two states, drawn at their fixed size: a disc for
    // a medium to insert (2), a crossed frame for an unreadable one.
    constexpr int kPicture = 32;
    const int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
    const QRect picture(cx - kPicture / 2, cy - kPicture / 2, kPicture, kPicture);
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(QPen(colourOf(s.overlayColour), 2));
    dc.setBrush(Qt::NoBrush);
    if (status == 2) {
        dc.drawEllipse(picture.adjusted(2, 2, -2, -2));
        dc.drawEllipse(QRect(cx - 4, cy - 4, 8, 8));
    } else {
        dc.drawRect(picture.adjusted(2, 2, -2, -2));
        dc.drawLine(picture.topLeft() + QPoint(6, 6), picture.bottomRight() - QPoint(6, 6));
        dc.drawLine(picture.topRight() + QPoint(-6, 6), picture.bottomLeft() + QPoint(6, -6));
    }
    dc.restore();
    if (!statusFont) {
        statusFont = std::make_unique<QFont>(QString::fromStdString(util::getMessage(msg::Calibri_946)));
        statusFont->setPointSize(9);
    }
    DrawUtil::TextStyle style;
    style.align = DrawUtil::kAlignCentre;
    style.colour = s.overlayColour;
    style.kind = DrawUtil::kShadow;
    style.shadowColour = DrawUtil::getContrastColor(s.overlayColour);
    const RECT text{client.left, cy + 2 * kPicture, client.right, client.bottom};
    DrawUtil::drawTextInRect(DrawUtil::Canvas{&dc}, text, statusFont.get(), model->getAvailabilityText(), style);
}

bool QXImageWnd::drawTile(QPainter& dc, const RECT& tileRect, int index, bool isFocus, bool showPartnerPosition,
                          int)
{
    const PaneSettings& s = settings();
    const int count = model->getImageCount();
    if (count == 0)
        return true;
    if (index < 0 || index >= count) {
        // The study loop pages seamlessly through the ends.
        const bool wrap = s.seamless && document && document->autoPaging;
        if (!wrap)
            return true;
        index = ((index % count) + count) % count;
    }
    const int margin = ImageModel::settings().drawMargin;
    const RECT inner = panegeo::deflated(tileRect, margin);
    ImageInfo* image = model->loadTileImage(index, renderBuffers[0].get(), nullptr, nullptr, false);
    if (image && !panegeo::isEmpty(inner)) {
        // The record is fitted to the tile; the drag bitmap stands for the
        // focus image while a tool drags.
        dc.save();
        dc.setClipRect(QRect(inner.left, inner.top, inner.width(), inner.height()));
        if (isFocus)
            focusDrawRect = inner;
        const QImage* cached = isFocus && !dragBitmap.isNull() ? &dragBitmap : nullptr;
        if (model->getObliquePlane() && !positionerFigure) {
            auto figure = std::make_unique<PositionerFigure>();
            if (figure->create(this, 90, 90, 0))
                positionerFigure = std::move(figure);
        }
        PositionerFigure* figure = model->getObliquePlane() ? positionerFigure.get() : nullptr;
        drawer->drawWindow(&dc, inner, model, image, renderBuffers[0].get(), renderBuffers[1].get(), cached, isFocus,
                           figure);
        dc.restore();
    }
    if (!isFocus || showPartnerPosition)
        return true;
    layoutGrips(tileRect);
    const int barWidth = pagingBarWidth();
    const RECT bar = panegeo::deflated(tileRect, s.focusFrameWidth);
    const int side = scrollBarSide();
    if (s.hideScrollBar || model->getViewMode() == 6) {
        // Only its place: it shows while hovered.
        const int barHeight = bar.height() * ImageDrawer::settings().scaleVert / 100;
        const int top = bar.top + (bar.height() - barHeight) / 2;
        if (side == 1)
            pagingBarRect = RECT{bar.left + 2, top, bar.left + barWidth, top + barHeight};
        else if (side == 2)
            pagingBarRect = RECT{bar.right - barWidth, top, bar.right - 2, top + barHeight};
        else
            pagingBarRect = RECT{};
    } else if (!drawer->placePositionBar(&dc, pagingBarRect, bar, barWidth, model, -1)) {
        pagingBarRect = RECT{};
    }
    if (!drawer->drawFusionRateBar(&dc, fusionBarRect, bar, barWidth, model))
        fusionBarRect = RECT{};
    return true;
}

int QXImageWnd::pagingBarWidth()
{
    const QFont* font = ImageDrawer::settings().overlayFont.get();
    return font ? QFontMetrics(*font).height() : QFontMetrics(QGuiApplication::font()).height();
}

int QXImageWnd::scrollBarSide()
{
    return PaneSettings::scrollBarSideOf(ImageDrawer::settings().pane.scrollBar);
}

void QXImageWnd::layoutGrips(const RECT& tileRect)
{
    const PaneSettings& s = settings();
    const RECT r = panegeo::deflated(tileRect, s.focusFrameWidth);
    const int g = s.gripSize;
    gripRect = g > 0 && !embedded ? RECT{r.left + 4, r.top + 4, r.left + 4 + g, r.top + 4 + g} : RECT{};
    const int st = s.stereoGripSize;
    stereoGripRect = s.stereoSwitch && !embedded && st > 0 ? RECT{r.right - 4 - st, r.top + 4, r.right - 4, r.top + 4 + st}
                                                           : RECT{};
    const int m = s.moveGripSize;
    const int left = (r.left + r.right - m) / 2;
    moveGripRect = m > 0 ? RECT{left, r.top + 4, left + m, r.top + 4 + m} : RECT{};
    const int z = s.zoomGripSize;
    zoomGripRect = z > 0 ? RECT{r.right - 4 - z, r.bottom - 4 - z, r.right - 4, r.bottom - 4} : RECT{};
}

RECT QXImageWnd::getFrameRect()
{
    renderPending();
    return frameRect;
}

RECT QXImageWnd::getPagingBarRect()
{
    renderPending();
    return pagingBarRect;
}

RECT QXImageWnd::getFusionBarRect()
{
    renderPending();
    return fusionBarRect;
}

RECT QXImageWnd::getGripRect(int which)
{
    renderPending();
    switch (which) {
    case 0:
        return gripRect;
    case 1:
        return stereoGripRect;
    case 2:
        return moveGripRect;
    default:
        return zoomGripRect;
    }
}

bool QXImageWnd::isHovered(int which) const
{
    switch (which) {
    case 0:
        return gripHover;
    case 1:
        return stereoGripHover;
    case 2:
        return moveGripHover;
    case 3:
        return zoomGripHover;
    default:
        return pagingBarHover;
    }
}

void QXImageWnd::drawFrame(QPainter& dc, const RECT& rect, COLORREF colour, int w)
{
    if (w <= 0)
        return;
    const int width = rect.width(), height = rect.height();
    fillRect(dc, RECT{rect.left, rect.top, rect.left + w, rect.top + height}, colour);
    fillRect(dc, RECT{rect.left + w, rect.top, rect.left + w + (width - 2 * w), rect.top + w}, colour);
    fillRect(dc, RECT{rect.left + w, rect.bottom - w, rect.left + w + (width - 2 * w), rect.bottom}, colour);
    fillRect(dc, RECT{rect.right - w, rect.top, rect.right, rect.top + height}, colour);
}

namespace {

struct FrameStyle {
    COLORREF colour = 0;
    int width = 0;
};

FrameStyle frameStyleOf(int kind, const PaneSettings& s)
{
    switch (kind) {
    case 1:
        return {s.focusFrameColour, s.focusFrameWidth};
    case 2:
        return {s.selectFrameColour, s.selectFrameWidth};
    case 3:
        return {s.fusionFrameColour, s.selectFrameWidth};
    default:
        return {};
    }
}

} // namespace

void QXImageWnd::logShownImage()
{
    // Each new image on screen once, at debug level: which image, where the
    // pane lies on the screen, and the window and zoom it is shown with.
    // An image whose pixels are not read yet is logged once they show.
    ImageInfo* image = model ? model->getFocusImage() : nullptr;
    if (!image || image == lastLoggedImage || !image->hasPixelImage())
        return;
    lastLoggedImage = image;
    Logger* log = util::appLogger();
    if (!log || !log->accepts(Logger::kDebug))
        return;
    const QPoint at = mapToGlobal(QPoint(0, 0));
    const QPoint drawn = mapToGlobal(QPoint(focusDrawRect.left, focusDrawRect.top));
    // The placement as the record draws itself: its drawing area on the
    // screen, the rounded screen offset of the image's corner in it, the
    // exact scale and the interpolation that scale takes.
    double ox = 0, oy = 0;
    image->getDisplayOrigin(ox, oy, -1);
    const double shown = image->getDisplayScale(0);
    const double scale = shown > 0 && std::isfinite(shown) ? shown : 1.0;
    std::ostringstream line;
    line.precision(10);
    line << "pane shows image " << model->getFocusIndex(true) + 1 << " of " << model->getImageCount() << " ["
         << image->getAttr(ImageAttr::SopInstanceUid) << "] at " << at.x() << "," << at.y() << " " << clientWidth() << "x"
         << clientHeight() << " window " << image->getWindowWidth() << "/" << image->getWindowCenter() << " zoom "
         << image->getZoomFactor() << " drawn at " << drawn.x() << "," << drawn.y() << " " << image->getPaneWidth()
         << "x" << image->getPaneHeight() << " origin " << util::roundToInt(ox) << "," << util::roundToInt(oy)
         << " rotation " << image->getRotation() << " mirror " << (image->isFlipped() ? 1 : 0) << " scale ";
    line.precision(17);
    line << scale << " interpolation " << image->getInterpolationMode(scale);
    log->write(Logger::kDebug, line.str());
}

void QXImageWnd::onPaint()
{
    paintPending = false;
    // The reference lines are drawn below, as they stand now.
    referenceRepaintPending = false;
    ++paints;
    clientRect = RECT{0, 0, clientWidth(), clientHeight()};
    renderPending();
    const PaneSettings& s = settings();
    const FrameStyle frame = frameStyleOf(frameKind, s);
    GripIconDrawer grips(*this, getVideoClient());
    QPainter dc(this);
    if (!backImage.isNull()) {
        QRegion clip(0, 0, clientWidth(), clientHeight());
        if (!panegeo::isEmpty(frameRect) && frame.width > 0) {
            const RECT inner = panegeo::deflated(frameRect, frame.width);
            QRegion ring(QRect(frameRect.left, frameRect.top, frameRect.width(), frameRect.height()));
            ring -= QRegion(QRect(inner.left, inner.top, inner.width(), inner.height()));
            clip -= ring;
        }
        dc.setClipRegion(clip);
        dc.drawImage(QPointF(0, 0), backImage);
        if (guideLineShown && model && model->hasFocusImage()) {
            // Solid white over a black outline, visible on bright images.
            const QLineF line(guideLine[0].x, guideLine[0].y, guideLine[1].x, guideLine[1].y);
            dc.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
            dc.drawLine(line);
            dc.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::FlatCap));
            dc.drawLine(line);
        }
        drawSelectionArea(dc);
        drawReferenceLines(dc);
        const bool buttons = isLeftDown() || isRightDown() || isMiddleDown();
        const bool studyLoop = document && document->autoPaging;
        if (!studyLoop && !buttons) {
            if (stereoGripHover)
                grips.drawStereoGrip(dc);
            if (moveGripHover)
                grips.drawMoveGrip(dc);
            if (zoomGripHover)
                grips.drawZoomGrip(dc);
        }
        if (s.hideScrollBar && pagingBarHover && !panegeo::isEmpty(pagingBarRect) && drawer)
            drawer->drawPositionBar(&dc, pagingBarRect, scrollBarSide() == 2, model, -1);
        drawLoadProgress(dc);
        if (showCursorValue)
            drawValueBox(dc, cursorValueText);
        if (displayMeasureShown)
            drawDisplayMeasure(dc);
        dc.setClipping(false);
        logShownImage();
    } else {
        RECT area = clientRect;
        if (!panegeo::isEmpty(frameRect))
            area = panegeo::deflated(area, frame.width);
        fillRect(dc, area, s.backgroundColour);
    }
    if (!panegeo::isEmpty(frameRect) && frame.width > 0)
        drawFrame(dc, frameRect, frame.colour, frame.width);
    const bool buttons = isLeftDown() || isRightDown() || isMiddleDown();
    const bool studyLoop = document && document->autoPaging;
    if (gripHover && !studyLoop && !buttons)
        grips.drawDragGrip(dc);
}

void QXImageWnd::drawLoadProgress(QPainter& dc)
{
    const PaneSettings& s = settings();
    if (!model || !s.useReadStatusOnScrollBar || (s.hideScrollBar && !pagingBarHover) ||
        panegeo::isEmpty(pagingBarRect))
        return;
    const int count = model->getImageCount();
    if (count <= 0)
        return;
    const int loaded = model->countLoadedImages();
    const int barHeight = pagingBarRect.height();
    const int m = static_cast<int>(std::lround(double(barHeight) * loaded / count));
    const int half = s.readStatusBarWidth / 2;
    const int cx = (pagingBarRect.left + pagingBarRect.right) / 2;
    RECT progress{cx - half, pagingBarRect.top, cx + half, pagingBarRect.bottom};
    if (s.readStatusPattern == 0) {
        if (loaded >= count)
            return;
        progress.top = pagingBarRect.top + m;
    } else if (loaded < count) {
        progress.bottom = pagingBarRect.top + m;
    }
    if (panegeo::isEmpty(progress))
        return;
    dc.save();
    if (s.drawType == 1) {
        // Inverted, but for the two centre columns (cx - 1 and cx).
        dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QColor white(255, 255, 255);
        dc.fillRect(QRect(progress.left, progress.top, (cx - 1) - progress.left, progress.height()), white);
        dc.fillRect(QRect(cx + 1, progress.top, progress.right - (cx + 1), progress.height()), white);
    } else {
        if (s.drawType == 2) {
            const COLORREF c = s.overlayColour;
            const int grey = (int(colorRed(c)) * 299 + int(colorGreen(c)) * 587 + int(colorBlue(c)) * 114) / 1000;
            const QColor contrast = grey >= 128 ? QColor(0, 0, 0) : QColor(255, 255, 255);
            dc.fillRect(QRect(progress.left + 1, progress.top + 1, progress.width(), progress.height()), contrast);
        }
        fillRect(dc, progress, s.overlayColour);
    }
    dc.restore();
}

void QXImageWnd::drawSelectionArea(QPainter& dc)
{
    if (!model || !model->isReady())
        return;
    const RECT selection = model->getSelectionRect(0);
    if (panegeo::isEmpty(selection))
        return;
    const int margin = ImageModel::settings().drawMargin;
    const RECT r = panegeo::offset(selection, margin, margin);
    QPen pen(Qt::white, 1, Qt::DotLine);
    dc.save();
    dc.setPen(pen);
    dc.setBackground(Qt::black);
    dc.setBackgroundMode(Qt::OpaqueMode);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(QRect(std::max(0, r.left), std::max(0, r.top), r.width() - 1, r.height() - 1));
    dc.restore();
}

bool QXImageWnd::getFocusRefLine(POINT& from, POINT& to) const
{
    from = focusRefLine[0], to = focusRefLine[1];
    return focusRefLineValid;
}

void QXImageWnd::drawReferenceLines(QPainter& dc)
{
    focusRefLineValid = false;
    const PaneSettings& s = settings();
    if (!s.showReferenceLine || !model || !model->isReady() || !document)
        return;
    if (document->autoPaging && s.hideRefLine)
        return;
    ImageModel* active = document->getActiveModel();
    std::vector<ImageModel*> linked;
    if (active)
        active->collectLinkedModels(linked);
    std::vector<ImageModel*> all;
    document->getAllModels(all);
    auto isLinked = [&linked](const ImageModel* m) { return std::find(linked.begin(), linked.end(), m) != linked.end(); };

    const int parts = std::max(1, model->getMonitorFactor());
    const int partWidth = clientWidth() / parts;
    const SIZE divide = model->isSingleImageMode() ? SIZE{1, 1} : model->getPanelDivide(true);
    const int columns = std::max(1, divide.cx), rows = std::max(1, divide.cy);
    const int tileWidth = partWidth / columns, tileHeight = clientHeight() / rows;
    const int margin = ImageModel::settings().drawMargin;
    const int first = model->getFirstVisibleIndex();
    const int selected = model->getSelectedPanel();
    const int total = parts * columns * rows;
    for (int n = 0; n < total; ++n) {
        ImageInfo* image = model->getImageAt(first + n);
        if (!image || util::isMovieImage(image))
            continue;
        const int x = (n % columns) * tileWidth + (n / columns / rows) * partWidth;
        const int y = ((n / columns) % rows) * tileHeight;
        const RECT rect = panegeo::deflated(RECT{x, y, x + tileWidth, y + tileHeight}, margin);
        dc.save();
        dc.setClipRect(QRect(rect.left, rect.top, rect.width(), rect.height()));
        if (s.referenceLineSelect)
            for (ImageModel* other : all)
                if (other && other != model && other != active && !isLinked(other) && other->isReady() &&
                    other->isSelected())
                    other->drawReferenceLines(&dc, rect, image, s.selimitRefLineColour, s.selectRefLineColour,
                                              s.selectRefLineWidth, nullptr);
        for (ImageModel* other : linked)
            if (other && other != model && other->isReady())
                other->drawReferenceLines(&dc, rect, image, s.fusionRefLineColour, s.fusionRefLineColour,
                                          s.fusionRefLineWidth, nullptr);
        if (active && active != model && active->isReady()) {
            bool drawn = ImageDrawer::settings().referenceLineRect &&
                         active->drawReferenceMark(&dc, rect, image, s.focusRefLineColour, s.focusRefLineWidth);
            if (!drawn) {
                LineSegment line;
                drawn = active->drawReferenceLines(&dc, rect, image, s.limitRefLineColour, s.focusRefLineColour,
                                                   s.focusRefLineWidth, &line);
                if (drawn && n == selected) {
                    focusRefLine[0] = POINT{line.x1, line.y1};
                    focusRefLine[1] = POINT{line.x2, line.y2};
                    focusRefLineValid = true;
                }
            }
        }
        dc.restore();
    }
}

void QXImageWnd::onImageLoaded(int index)
{
    loadBarRefreshed = false;
    if (!model)
        return;
    const int tile = model->getTileOfIndex(index);
    if (tile >= 0) {
        updateBackBuffer(tile, false);
        model->notify(event::ImageLoadedOnDemand, index);
    }
    const PaneSettings& s = settings();
    if (!s.useReadStatusOnScrollBar || (s.hideScrollBar && !pagingBarHover))
        return;
    renderPending();
    if (panegeo::isEmpty(pagingBarRect))
        return;
    const int loaded = model->countLoadedImages();
    const int count = model->getImageCount();
    const int step = s.updateReadStatusTiming;
    if (step > 0 && count >= step && loaded != count) {
        const int threshold = loadProgressMark == 0 ? step : loadProgressMark;
        if (threshold >= loaded)
            return;
        loadProgressMark += step;
    }
    loadBarRefreshed = true;
    QWidget::update();
}
