// The pane as the holder of its mouse tools: tile geometry, hit tests, the
// value mappings of the bars, the loader lock, the chords and the stack
// services the tools ask for.

#include "view/pane/QXImageWnd.h"

#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "ui/WindowUtil.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/NamedBuffer.h"
#include "util/ProgressWorker.h"
#include "view/base/IMainFrame.h"
#include "view/base/OverlayFontList.h"
#include "view/base/ViewContext.h"
#include "view/pane/PaneGeometry.h"
#include "view/pane/PaneSettings.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerSettings.h"

#include <QCursor>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The distance of a point from the segment a-b.
double segmentDistance(POINT p, POINT a, POINT b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

bool QXImageWnd::inflatedContains(const RECT& rect, int margin, POINT point) const
{
    return !panegeo::isEmpty(rect) && panegeo::contains(panegeo::inflated(rect, margin), point);
}

int QXImageWnd::getImageIndexAt(POINT p)
{
    const int w = clientWidth(), h = clientHeight();
    if (!model || !model->isReady() || p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
        return -1;
    const SIZE divide = model->getPanelDivide(true);
    const int k = std::max(1, model->getMonitorFactor());
    const int c = std::max(1, divide.cx), r = std::max(1, divide.cy);
    const int s = w / k;
    const int tileW = s / c, tileH = h / r;
    if (s <= 0 || tileW <= 0 || tileH <= 0)
        return -1;
    const int section = std::min(p.x / s, k - 1);
    const int row = std::min(p.y / tileH, r - 1);
    const int col = std::min((p.x - section * s) / tileW, c - 1);
    return (section * r + row) * c + col;
}

RECT QXImageWnd::getTileRect(RECT& out, int index)
{
    out = RECT{};
    if (!model)
        return out;
    if (index < 0)
        index = model->getSelectedPanel();
    const SIZE divide = model->getPanelDivide(true);
    const int k = std::max(1, model->getMonitorFactor());
    const int c = std::max(1, divide.cx), r = std::max(1, divide.cy);
    const int w = clientWidth(), h = clientHeight();
    const int s = w / k;
    const int t = c * r;
    const int v = index / t / k;
    const int section = (index / t) % k;
    const int row = (index % t) / c;
    const int col = (index % t) % c;
    out.left = col * (s / c) + section * s;
    out.right = out.left + s / c;
    out.top = v * h + row * (h / r);
    out.bottom = out.top + h / r;
    return out;
}

void QXImageWnd::toTilePoint(POINT& p, int index)
{
    if (!model || !model->isReady() || !model->hasFocusImage())
        return;
    if (index < 0)
        index = model->getSelectedPanel();
    RECT tile;
    getTileRect(tile, index);
    const int margin = ImageModel::settings().drawMargin;
    p.x -= tile.left + margin;
    p.y -= tile.top + margin;
}

int QXImageWnd::hitTestArea(POINT p)
{
    renderPending();
    const PaneSettings& s = settings();
    if (panegeo::contains(gripRect, p))
        return 1;
    if (!model || !model->isReady())
        return 0;
    if (auto* editor = qobject_cast<QWidget*>(textEditor.data())) {
        const QRect area(editor->mapTo(this, QPoint(0, 0)), editor->size());
        if (area.contains(p.x, p.y))
            return 9;
    }
    if (panegeo::contains(stereoGripRect, p))
        return 2;
    if (panegeo::contains(moveGripRect, p))
        return 3;
    if (panegeo::contains(zoomGripRect, p))
        return 4;
    if (scrollBarSide() != 0 && model->getImageCount() > 1 && inflatedContains(pagingBarRect, s.scrollBarMargin, p))
        return 5;
    if (model->getFusionParameter() && inflatedContains(fusionBarRect, s.scrollBarMargin, p))
        return 6;
    if (s.showReferenceLine && focusRefLineValid && s.refLineDrag &&
        segmentDistance(p, focusRefLine[0], focusRefLine[1]) <= s.refLineDragMargin)
        return 8;
    return 0;
}

int QXImageWnd::pagingScaleIndexAt(POINT p)
{
    renderPending();
    if (scrollBarSide() == 0 || !model || panegeo::isEmpty(pagingBarRect))
        return -1;
    const double span = pagingBarRect.bottom - pagingBarRect.top;
    return static_cast<int>(std::trunc((p.y - pagingBarRect.top) * double(model->getImageCount()) / span));
}

int QXImageWnd::fusionScaleRateAt(POINT p)
{
    renderPending();
    const double span = fusionBarRect.right - fusionBarRect.left;
    if (span <= 0)
        return 0;
    return static_cast<int>(std::trunc((p.x - fusionBarRect.left) * 100.0 / span));
}

bool QXImageWnd::createDragBitmaps()
{
    releaseDragBitmaps();
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    if (!focus || !drawer)
        return false;
    const SIZE divide = model->getPanelDivide(false);
    const int margin = ImageModel::settings().drawMargin;
    const int w = clientWidth() / std::max(1, divide.cx) - 2 * margin;
    const int h = clientHeight() / std::max(1, divide.cy) - 2 * margin;
    auto render = [&](ImageInfo* image, QImage& out) {
        if (!image || w <= 10 || h <= 10)
            return;
        out = QImage(w, h, QImage::Format_RGB32);
        out.fill(Qt::black);
        QPainter painter(&out);
        if (!drawer->draw(&painter, model, image, 8, 0, 0, SIZE{w, h}, RECT{}, RECT{}, false, false))
            out = QImage();
    };
    render(focus, dragBitmap);
    render(model->getFocusPairedImage(), dragPairBitmap);
    return true;
}

void QXImageWnd::releaseDragBitmaps()
{
    dragBitmap = QImage();
    dragPairBitmap = QImage();
}

void QXImageWnd::stopTimers()
{
    // A tool's stop: the stack keeps its auto-paging flag, so that the
    // tool's release can resume paging.
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->stopPagingTimers();
    haltAutoPaging();
}

void QXImageWnd::setRubberBand(bool show, POINT from, POINT to)
{
    if (show != distanceMode) {
        distanceMode = show;
        updateCursor();
    }
    distanceStart = from, distanceEnd = to;
    updateReadout();
}

void QXImageWnd::updateReadout()
{
    refreshValueText();
    // Observers call it too: the paint follows from the event loop.
    invalidate(true);
}

void QXImageWnd::updateCursor()
{
    if (distanceMode) {
        setCursor(Qt::CrossCursor);
        return;
    }
    const POINT p = [this] {
        const QPoint local = mapFromGlobal(QCursor::pos());
        return POINT{local.x(), local.y()};
    }();
    switch (hitTestArea(p)) {
    case 1:
    case 2:
    case 3:
        setCursor(Qt::SizeAllCursor);
        break;
    case 4:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case 5:
    case 6:
        setCursor(Qt::PointingHandCursor);
        break;
    default:
        unsetCursor();
        break;
    }
}

void QXImageWnd::copyReadoutToClipboard()
{
    if (!cursorValueText.empty())
        MFCUtil::copyTextToClipboard(cursorValueText);
}

void QXImageWnd::setGuideLine(bool show, POINT from, POINT to)
{
    guideLineShown = show;
    guideLine[0] = from;
    // The calibration modes draw along the dominant axis only.
    const QXImageConf* conf = ViewContext::conf();
    const int mode = conf ? conf->currentDrag[QXImageConf::kLeft] : 0;
    if (mode == 32 || mode == 33)
        guideLine[1] = std::abs(from.x - to.x) >= std::abs(from.y - to.y) ? POINT{to.x, from.y} : POINT{from.x, to.y};
    else
        guideLine[1] = to;
    invalidate(true);
    repaint();
}

bool QXImageWnd::getPatientPositionAt(POINT point, double& x, double& y, double& z)
{
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    if (!focus || !focus->hasImagePosition() || !focus->hasImageOrientation())
        return false;
    const double sx = focus->getPixelSpacingX(true), sy = focus->getPixelSpacingY(true);
    if (sx == 0 || sy == 0)
        return false;
    toTilePoint(point, -1);
    double px = point.x, py = point.y;
    focus->windowToImageD(px, py, true);
    px *= sx, py *= sy;
    const dPoint position = focus->getImagePosition(false);
    const dPoint row = focus->getRowDirection(), column = focus->getColumnDirection();
    x = position.x + row.x * px + column.x * py;
    y = position.y + row.y * px + column.y * py;
    z = position.z + row.z * px + column.z * py;
    return true;
}

void QXImageWnd::lockLoader()
{
    if (holdsLoaderLock || !document)
        return;
    document->stopBGImageThreads();
    holdsLoaderLock = true;
}

void QXImageWnd::unlockLoader()
{
    if (!holdsLoaderLock)
        return;
    holdsLoaderLock = false;
    if (document)
        document->startBGImageThread();
}

bool QXImageWnd::onLeftRightChord()
{
    if (!distanceMode)
        return false;
    copyReadoutToClipboard();
    return true;
}

namespace {

bool postChordCommand(unsigned command)
{
    if (command == 0)
        return false;
    if (QXImageWnd::hooks().isCommandDisabled && QXImageWnd::hooks().isCommandDisabled(command))
        return false;
    IMainFrame* frame = ViewContext::mainFrame();
    if (!frame)
        return false;
    frame->postCommand(command);
    return true;
}

} // namespace

bool QXImageWnd::onLeftMiddleChord()
{
    return postChordCommand(settings().leftMiddleCommand);
}

bool QXImageWnd::onRightMiddleChord()
{
    return postChordCommand(settings().rightMiddleCommand);
}

void QXImageWnd::updateLayoutMetrics(bool redraw)
{
    if (!model)
        return;
    {
        BGImageThreadLocker lock(document);
        model->setViewSize(clientWidth(), clientHeight());
        const SIZE tile = model->getPanelSize(false);
        OverlayFontList* fonts = ImageDrawer::settings().fontList;
        OverlayFontEntry* entry = fonts ? fonts->findBySize(tile.cx, tile.cy) : nullptr;
        const QFont* base = ImageDrawer::settings().overlayFont.get();
        if (entry && base && drawer) {
            const QFont* normal = fonts->createFont(entry, *base, true);
            const QFont* large = fonts->createFont(entry, *base, false);
            drawer->setOverlayFont(normal, large);
            drawer->setOverlayFontMark(true);
        } else if (drawer) {
            drawer->setOverlayFont(nullptr, nullptr);
            drawer->setOverlayFontMark(false);
        }
    }
    if (redraw)
        updateBackBuffer(-1, false);
}

bool QXImageWnd::isImageLoaded(int index)
{
    if (!model)
        return false;
    ImageInfo* image = model->loadImage(index, renderBuffers[0].get(), renderBuffers[1].get(), nullptr, nullptr, 1,
                                        false);
    return image && image->hasPixelImage();
}

bool QXImageWnd::areAllImagesLoaded(ImageModel* stack, const std::function<bool(ImageInfo&)>& checker)
{
    if (!stack)
        return false;
    BGImageThreadLocker lock(stack->getDocument());
    const int count = stack->getImageCount();
    for (int i = 0; i < count; ++i) {
        ImageInfo* image = stack->loadImage(i, nullptr, nullptr, nullptr, nullptr, 0, false);
        if (!image || !image->hasPixelImage() || (checker && !checker(*image)))
            return false;
    }
    return true;
}

namespace {

// One progress run over the stack's images; true when every image loaded.
bool loadEveryImage(ImageModel& stack)
{
    auto job = std::make_shared<ProgressWorker>();
    job->setWorker(util::getMessage(msg::ReadingImages_2052), stack.getImageCount(), nullptr,
                   [&stack](int index, void*) {
                       ImageInfo* image = stack.getImageAt(index);
                       return image && stack.prepareImage(image, nullptr, nullptr, nullptr, nullptr, true) &&
                              image->hasPixelImage();
                   });
    return util::runProgress(job);
}

} // namespace

bool QXImageWnd::ensureAllImagesLoaded(bool keepBackground)
{
    if (!model)
        return false;
    BGImageThreadLocker lock(document);
    const bool wasBusy = keepBackground ? false : model->exchangeBusyFlag(true);
    bool ok = loadEveryImage(*model);
    if (ok && model->getFusionChild())
        ok = loadEveryImage(*model->getFusionChild());
    if (!keepBackground)
        model->exchangeBusyFlag(wasBusy);
    return ok;
}

void QXImageWnd::invalidate(bool force)
{
    if (force || paintPending) {
        paintPending = true;
        QWidget::update();
    }
}
