#include "ui/CScrollWnd.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kWheelNotch = 120;
constexpr int kLinesPerNotch = 3;

int scrollCodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return CScrollWnd::kLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return CScrollWnd::kLineDown;
    case QAbstractSlider::SliderPageStepSub: return CScrollWnd::kPageUp;
    case QAbstractSlider::SliderPageStepAdd: return CScrollWnd::kPageDown;
    case QAbstractSlider::SliderMove: return CScrollWnd::kThumbTrack;
    case QAbstractSlider::SliderToMinimum: return CScrollWnd::kTop;
    case QAbstractSlider::SliderToMaximum: return CScrollWnd::kBottom;
    default: return CScrollWnd::kEndScroll;
    }
}

} // namespace

CScrollWnd::CScrollWnd(QWidget* parent)
    : QWidget(parent), horzBar_(new QScrollBar(Qt::Horizontal, this)), vertBar_(new QScrollBar(Qt::Vertical, this))
{
    setFocusPolicy(Qt::ClickFocus);
    for (QScrollBar* bar : {horzBar_, vertBar_}) {
        bar->hide();
        bar->setRange(0, 0);
        bar->installEventFilter(this);
        const int which = bar == horzBar_ ? kHorizontal : kVertical;
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, which](int action) { onScroll(which, scrollCodeOfAction(action)); });
    }
}

bool CScrollWnd::create(QWidget* parent, int controlId, const QRect& rect)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("c%1").arg(controlId));
    setGeometry(rect);
    show();
    return true;
}

bool CScrollWnd::setScrollSize(int width, int height)
{
    contentWidth_ = width;
    contentHeight_ = height;
    return updateScrollBars();
}

void CScrollWnd::setLineSize(int horizontal, int vertical)
{
    lineWidth_ = horizontal;
    lineHeight_ = vertical;
}

int CScrollWnd::barExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QSize CScrollWnd::getViewSize() const
{
    return QSize(width() - (vertShown_ ? barExtent() : 0), height() - (horzShown_ ? barExtent() : 0));
}

void CScrollWnd::setBar(QScrollBar* bar, bool show, int maximum, int page, int lineStep)
{
    if (show) {
        bar->setRange(0, std::max(0, maximum - page));
        bar->setPageStep(std::max(0, page));
        bar->setSingleStep(lineStep);
        bar->setEnabled(maximum > page);  // shown always: disabled while nothing scrolls
    } else {
        bar->setRange(0, 0);
    }
    bar->setVisible(show);
}

bool CScrollWnd::updateScrollBars()
{
    QSize view = getViewSize();
    int w = view.width(), h = view.height();
    const int extent = barExtent();
    if (w > 0 && h > 0) {
        const bool vertNeeded = alwaysShowVertBar_ || contentHeight_ > h;
        if (vertNeeded && !vertShown_)
            w -= extent;
        else if (!vertNeeded && vertShown_)
            w += extent;
        const bool horzNeeded = alwaysShowHorzBar_ || contentWidth_ > w;
        if (horzNeeded && !horzShown_)
            h -= extent;
        else if (!horzNeeded && horzShown_)
            h += extent;
    }
    const bool wasHorz = horzShown_, wasVert = vertShown_;
    horzShown_ = alwaysShowHorzBar_ || (w > 0 && contentWidth_ > w);
    setBar(horzBar_, horzShown_, contentWidth_, w, lineWidth_);
    vertShown_ = alwaysShowVertBar_ || (h > 0 && contentHeight_ > h);
    setBar(vertBar_, vertShown_, contentHeight_, h, lineHeight_);
    layoutBars();
    onScrolled();
    return wasHorz != horzShown_ || wasVert != vertShown_;
}

void CScrollWnd::layoutBars()
{
    const int extent = barExtent();
    vertBar_->setGeometry(width() - extent, 0, extent, height() - (horzShown_ ? extent : 0));
    horzBar_->setGeometry(0, height() - extent, width() - (vertShown_ ? extent : 0), extent);
}

void CScrollWnd::scrollTo(int bar, int position)
{
    QScrollBar* b = scrollBar(bar);
    b->setValue(std::clamp(position, b->minimum(), std::max(b->minimum(), b->maximum())));
    onScrolled();
}

void CScrollWnd::onScroll(int bar, int code)
{
    QScrollBar* b = scrollBar(bar);
    const int line = bar == kHorizontal ? lineWidth_ : lineHeight_;
    int position = b->value();
    switch (code) {
    case kLineUp: position -= line; break;
    case kLineDown: position += line; break;
    case kPageUp: position -= b->pageStep(); break;
    case kPageDown: position += b->pageStep(); break;
    case kThumbPosition:
    case kThumbTrack: position = b->sliderPosition(); break;
    case kTop: position = b->minimum(); break;
    case kBottom: position = b->maximum(); break;
    default: break;
    }
    scrollTo(bar, position);
}

QPoint CScrollWnd::getScrollPosition() const
{
    return QPoint(horzBar_->value(), vertBar_->value());
}

int CScrollWnd::getVertScrollPos() const
{
    return vertBar_->value();
}

bool CScrollWnd::handleWheel(QWheelEvent* event)
{
    if (QWidget::mouseGrabber() || !vertShown_)
        return false;
    wheelRemainder_ += event->angleDelta().y();
    if (wheelRemainder_ > -kWheelNotch && wheelRemainder_ < kWheelNotch)
        return true;
    const int notches = wheelRemainder_ / kWheelNotch;
    wheelRemainder_ -= notches * kWheelNotch;
    const int position = getVertScrollPos() - notches * kLinesPerNotch * lineHeight_;
    scrollTo(kVertical, std::max(position, 0));
    return true;
}

void CScrollWnd::wheelEvent(QWheelEvent* event)
{
    event->setAccepted(handleWheel(event));
}

bool CScrollWnd::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over a bar scrolls as over the window.
    if (event->type() == QEvent::Wheel && (watched == horzBar_ || watched == vertBar_)) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        wheel->setAccepted(handleWheel(wheel));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CScrollWnd::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        setFocus(Qt::MouseFocusReason);
}

void CScrollWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBars();
}
