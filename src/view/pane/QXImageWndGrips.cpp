// The grip icons of a pane: drawn at their rectangles after the image, or
// handed to the movie player when it draws the pane's contents itself.

#include "view/pane/QXImageWnd.h"

#include "util/AppContext.h"
#include "view/pane/PaneGeometry.h"
#include "view/pane/PaneSettings.h"
#include "waveform/VideoClient.h"

#include <QIcon>
#include <QPainter>

namespace {

constexpr int kGripIcons[5] = {0, 249, 272, 255, 275};

} // namespace

int QXImageWnd::GripIconDrawer::iconOf(int kind)
{
    return kind >= 1 && kind <= 4 ? kGripIcons[kind] : 0;
}

int QXImageWnd::GripIconDrawer::sizeKindOf(int pixels)
{
    switch (pixels) {
    case 16:
        return 1;
    case 28:
        return 2;
    case 40:
        return 3;
    default:
        return 0;
    }
}

void QXImageWnd::GripIconDrawer::drawGrip(QPainter& dc, int kind, const QIcon* icon, const RECT& rect)
{
    if (client_ && client_->command1() && client_->drawsRemotely()) {
        client_->setGripIconState(kind, icon, &rect);
    } else if (icon && !panegeo::isEmpty(rect)) {
        const QSize size(rect.width(), rect.height());
        dc.drawPixmap(QPoint(rect.left, rect.top), icon->pixmap(size));
    }
    drawn_ = 1;
}

void QXImageWnd::GripIconDrawer::drawKind(QPainter& dc, int kind)
{
    const PaneSettings& s = QXImageWnd::settings();
    const int pixels[5] = {0, s.gripSize, s.stereoGripSize, s.moveGripSize, s.zoomGripSize};
    const RECT rects[5] = {RECT{}, pane_.gripRect, pane_.stereoGripRect, pane_.moveGripRect, pane_.zoomGripRect};
    const int sizeKind = sizeKindOf(pixels[kind]);
    if (sizeKind == 0 || panegeo::isEmpty(rects[kind]))
        return;
    IAppContext* context = util::appContext();
    const QIcon* icon = context ? context->getToolIcon(iconOf(kind), sizeKind) : nullptr;
    drawGrip(dc, kind, icon, rects[kind]);
}

void QXImageWnd::GripIconDrawer::drawDragGrip(QPainter& dc)
{
    drawKind(dc, 1);
}

void QXImageWnd::GripIconDrawer::drawStereoGrip(QPainter& dc)
{
    drawKind(dc, 2);
}

void QXImageWnd::GripIconDrawer::drawMoveGrip(QPainter& dc)
{
    drawKind(dc, 3);
}

void QXImageWnd::GripIconDrawer::drawZoomGrip(QPainter& dc)
{
    drawKind(dc, 4);
}

void QXImageWnd::GripIconDrawer::clearRemote()
{
    if (client_)
        client_->setGripIconState(0, nullptr, nullptr);
}
