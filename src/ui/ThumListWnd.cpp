#include "ui/ThumListWnd.h"

#include "image/draw/GdiPainter.h"
#include "ui/SmallDialogs.h"
#include "ui/WindowUtil.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

namespace {

QRect toQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}

QColor toColor(COLORREF c)
{
    return DrawUtil::detail::toColor(c);
}

} // namespace

ThumListWnd::ThumListWnd(bool vertical, QWidget* parent)
    : CScrollWnd(parent), vertical_(vertical), dragTimer_(new QTimer(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    dragTimer_->setSingleShot(true);
    connect(dragTimer_, &QTimer::timeout, this, [this] { OnTimer(dragTimerId_); });
}

ThumListWnd::~ThumListWnd() = default;

bool ThumListWnd::create(bool vertical, QWidget* parent, int controlId, const QRect& rect)
{
    vertical_ = vertical;
    return CScrollWnd::create(parent, controlId, rect);
}

ThumListLayout ThumListWnd::layout() const
{
    ThumListLayout l;
    l.vertical = vertical_;
    l.itemSize = itemSize_;
    l.width = surface_.width();
    l.height = surface_.height();
    const QPoint p = getScrollPosition();
    l.scrollPosition = vertical_ ? p.y() : p.x();
    l.itemCount = getItemCount();
    return l;
}

bool ThumListWnd::setItemSize(int size, bool resetBars)
{
    itemSize_ = size;
    if (size < 0 || resetBars) {
        alwaysShowVertBar_ = vertical_;
        alwaysShowHorzBar_ = !vertical_;
    }
    redraw();
    return ensureCurrentVisible();
}

void ThumListWnd::setColors(COLORREF background, COLORREF currentFrame, COLORREF selectedFrame, int penStyle)
{
    background_ = background;
    currentFrame_ = currentFrame;
    selectedFrame_ = selectedFrame;
    penStyle_ = penStyle;
    repaintItems(-1, true);
}

void ThumListWnd::setDragTrigger(int timerId, int distance)
{
    dragTimerId_ = timerId;
    dragDistance_ = distance;
}

void ThumListWnd::redraw()
{
    const QSize view = getViewSize();
    surface_.create(view.width(), view.height());
    if (itemSize_ == 0 || surface_.width() == 0 || surface_.height() == 0 || redrawing_)
        return;
    redrawing_ = true;
    const POINT extent = layout().contentExtent();
    if (setScrollSize(extent.x, extent.y)) {
        const QSize newView = getViewSize();
        surface_.create(newView.width(), newView.height());
        ensureCurrentVisible();
        repaintItems(-1, true);
    } else if (!ensureCurrentVisible()) {
        repaintItems(-1, true);
    }
    redrawing_ = false;
}

void ThumListWnd::paintCell(QPainter& painter, int index, const QRect& cell, bool fill)
{
    MFCUtil::ClipRectUtil clip(&painter, cell);
    if (fill)
        painter.fillRect(cell, toColor(background_));
    drawItem(painter, index, cell);
    if (selection_.isSelected(index))
        drawItemFrame(painter, cell, index == selection_.current() ? currentFrame_ : selectedFrame_);
}

void ThumListWnd::repaintItems(int index, bool updateNow)
{
    QImage* image = surface_.image();
    if (!image)
        return;
    const ThumListLayout l = layout();
    if (index < 0) {
        {
            QPainter painter(image);
            painter.fillRect(image->rect(), toColor(background_));
            if (l.isLaidOut()) {
                // Only the cells that reach into the view.
                for (int i = l.firstVisibleItem(); i < l.itemCount; ++i) {
                    const RECT cell = l.itemRect(i);
                    if (l.isPastView(cell))
                        break;
                    paintCell(painter, i, toQRect(cell), false);
                }
            }
        }
        if (updateNow)
            repaint();
        else
            update();
        return;
    }
    if (!l.isLaidOut())
        return;
    const RECT cell = l.itemRect(index);
    if (l.isOutsideView(cell))
        return;
    {
        QPainter painter(image);
        paintCell(painter, index, toQRect(cell), true);
    }
    if (updateNow)
        repaint(toQRect(cell));
    else
        update(toQRect(cell));
}

void ThumListWnd::drawItemFrame(QPainter& painter, const QRect& cell, COLORREF colour) const
{
    const int left = cell.left(), top = cell.top();
    const int right = left + cell.width(), bottom = top + cell.height();
    // One closed path, so that a dashed pen runs on around the corners.
    const std::vector<QPoint> points{{left + 2, top + 2}, {right - 3, top + 2}, {right - 3, bottom - 3},
                                     {left + 2, bottom - 3}};
    DrawUtil::detail::GdiPainter gdi(painter, DrawUtil::detail::GdiPainter::Gdi);
    gdi.gdiStroke(DrawUtil::detail::polylinePath(points, true), penStyle_, 1, colour);
}

void ThumListWnd::clear()
{
    selection_.clearSelection();
    if (vertical_)
        scrollTo(kVertical, clearScrollPosition_);
    else
        scrollTo(kHorizontal, 0);
    notifySelectionChanged();
}

void ThumListWnd::selectItem(int index, bool toggle, bool extend)
{
    if (selection_.selectItem(index, toggle, extend))
        notifySelectionChanged();
}

void ThumListWnd::moveCurrent(int step, bool extend)
{
    if (selection_.moveCurrent(step, extend, getItemCount()))
        notifySelectionChanged();
}

int ThumListWnd::hitTest(QPoint point) const
{
    return layout().hitTest({point.x(), point.y()});
}

QRect ThumListWnd::getItemRect(int index) const
{
    return toQRect(layout().itemRect(index));
}

bool ThumListWnd::ensureCurrentVisible()
{
    const ThumListLayout l = layout();
    const int bar = vertical_ ? kVertical : kHorizontal;
    const int current = selection_.current();
    const int position = l.scrollPosition;
    if (current >= 0) {
        const int s = l.itemExtent(), lineCells = l.cellsPerLine();
        if (s == 0 || lineCells < 1)
            return false;
        const int nearEdge = s * (current / lineCells);
        if (nearEdge < position) {
            scrollTo(bar, nearEdge);
            return true;
        }
        if (nearEdge + s >= position + l.scrollExtent()) {
            scrollTo(bar, nearEdge + s - l.scrollExtent());
            return true;
        }
    }
    // Back into the bar's range when the content shrank.
    QScrollBar* b = scrollBar(bar);
    const int clamped = std::clamp(position, b->minimum(), std::max(b->minimum(), b->maximum()));
    if (clamped == position)
        return false;
    b->setValue(clamped);
    onScrolled();
    return true;
}

void ThumListWnd::stopDragTimer()
{
    if (runningDragTimer_ != 0)
        dragTimer_->stop();
    runningDragTimer_ = 0;
}

void ThumListWnd::OnTimer(int timerId)
{
    if (timerId == 0 || timerId != runningDragTimer_)
        return;
    stopDragTimer();
    if (beginDrag() && captured_)
        releaseCapture();
}

bool ThumListWnd::onKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (itemSize_ == 0)
        return false;
    const bool extend = modifiers & Qt::ShiftModifier;
    const ThumListLayout l = layout();
    using Key = ThumListLayout::Key;
    const auto step = [&](Key k) {
        if (l.itemExtent() > 0)
            moveCurrent(l.keyStep(k), extend);
        return true;
    };
    switch (key) {
    case Qt::Key_Home: selectItem(0, false, extend); return true;
    case Qt::Key_End: selectItem(l.itemCount - 1, false, extend); return true;
    case Qt::Key_Left: return step(Key::Left);
    case Qt::Key_Right: return step(Key::Right);
    case Qt::Key_Up: return step(Key::Up);
    case Qt::Key_Down: return step(Key::Down);
    case Qt::Key_PageUp: return step(Key::PageUp);
    case Qt::Key_PageDown: return step(Key::PageDown);
    case Qt::Key_A:
        if (!(modifiers & Qt::ControlModifier))
            return false;
        selection_.selectAll(l.itemCount);
        notifySelectionChanged();
        return true;
    default: return false;
    }
}

void ThumListWnd::notifySelectionChanged()
{
    if (!ensureCurrentVisible()) {
        QRegion dirty;
        for (int index : selection_.changedSincePainted()) {
            repaintItems(index, false);
            dirty += getItemRect(index);
        }
        if (!dirty.isEmpty())
            repaint(dirty);
    }
    selection_.markPainted();
    emit itemChanged(MFCUtil::controlId(this));
}

void ThumListWnd::onScrolled()
{
    repaintItems(-1, true);
}

void ThumListWnd::onButtonDown(bool rightButton, QPoint point, Qt::KeyboardModifiers modifiers)
{
    selectOnRelease_ = releaseToggles_ = releaseExtends_ = false;
    stopDragTimer();
    const int index = hitTest(point);
    if (rightButton) {
        if (index >= 0 && !isSelected(index))
            selectItem(index, false, false);
        showContextMenu();
        return;
    }
    if (index < 0) {
        selection_.clearSelection();
        notifySelectionChanged();
        return;
    }
    const bool ctrl = modifiers & Qt::ControlModifier, shift = modifiers & Qt::ShiftModifier;
    releaseToggles_ = ctrl;
    releaseExtends_ = shift;
    if (ctrl || (!shift && isSelected(index))) {
        // Decided at the release, so that a selection can be dragged.
        selection_.setCurrent(index);
        selectOnRelease_ = true;
        notifySelectionChanged();
    } else {
        selectItem(index, false, shift);
    }
    pressPoint_ = point;
    capture();
    if (dragTimerId_ != 0) {
        dragTimer_->start(kDragHoldMs);
        runningDragTimer_ = dragTimerId_;
    }
}

void ThumListWnd::onButtonUp(QPoint point)
{
    stopDragTimer();
    if (!captured_)
        return;
    releaseCapture();
    const int index = hitTest(point);
    if (index >= 0 && selectOnRelease_)
        selectItem(index, releaseToggles_, releaseExtends_);
}

void ThumListWnd::onCapturedMouseMove(QPoint point)
{
    if (dragDistance_ <= 0)
        return;
    if (std::abs(pressPoint_.x() - point.x()) <= dragDistance_ && std::abs(pressPoint_.y() - point.y()) <= dragDistance_)
        return;
    stopDragTimer();
    if (beginDrag() && captured_)
        releaseCapture();
}

void ThumListWnd::paintOverlay(QPainter&) {}

std::string ThumListWnd::getToolTipText(int) const
{
    return {};
}

bool ThumListWnd::beginDrag()
{
    return false;
}

void ThumListWnd::showContextMenu() {}

// The press's implicit grab already brings every move and the release to
// the list; the flag says whether the list still wants them.
void ThumListWnd::capture()
{
    captured_ = true;
}

void ThumListWnd::releaseCapture()
{
    captured_ = false;
}

void ThumListWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    surface_.draw(painter, 0, 0);
    paintOverlay(painter);
}

void ThumListWnd::resizeEvent(QResizeEvent* event)
{
    CScrollWnd::resizeEvent(event);
    redraw();
}

void ThumListWnd::mousePressEvent(QMouseEvent* event)
{
    CScrollWnd::mousePressEvent(event);
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        onButtonDown(event->button() == Qt::RightButton, event->position().toPoint(), event->modifiers());
}

void ThumListWnd::mouseReleaseEvent(QMouseEvent* event)
{
    CScrollWnd::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        onButtonUp(event->position().toPoint());
}

void ThumListWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (captured_)
        onCapturedMouseMove(event->position().toPoint());
    CScrollWnd::mouseMoveEvent(event);
}

void ThumListWnd::focusOutEvent(QFocusEvent* event)
{
    if (captured_) {
        selectOnRelease_ = false;
        stopDragTimer();
        releaseCapture();
    }
    CScrollWnd::focusOutEvent(event);
}

bool ThumListWnd::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = hitTest(help->pos());
        const std::string text = index >= 0 ? getToolTipText(index) : std::string();
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), this, getItemRect(index));
        return true;
    }
    return CScrollWnd::event(event);
}
