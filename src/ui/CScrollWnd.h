#pragma once

// The base of the self-drawn scrolling windows (thumbnail lists, history
// panes, accordion panels). It keeps a content extent, shows its own scroll
// bars only when the content does not fit (or always, on request), turns bar
// clicks and the mouse wheel into a scroll position and calls onScrolled
// whenever the position or the bars change. The subclass draws its items
// itself, offset by the scroll position.

#include <QPoint>
#include <QSize>
#include <QWidget>

class QScrollBar;

class CScrollWnd : public QWidget {
    Q_OBJECT
public:
    enum Bar { kHorizontal = 0, kVertical = 1 };
    enum ScrollCode {
        kLineUp = 0,
        kLineDown = 1,
        kPageUp = 2,
        kPageDown = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kTop = 6,
        kBottom = 7,
        kEndScroll = 8,
    };

    explicit CScrollWnd(QWidget* parent = nullptr);

    // Places the window as a visible child of parent with the control id as
    // its object name ("c<id>"); false without a parent.
    bool create(QWidget* parent, int controlId, const QRect& rect);

    // Stores the content extent and updates the bars; the result of
    // updateScrollBars.
    bool setScrollSize(QSize size) { return setScrollSize(size.width(), size.height()); }
    bool setScrollSize(int width, int height);
    // The line steps of the two bars in pixels (10 and 10 at first).
    void setLineSize(QSize size) { setLineSize(size.width(), size.height()); }
    void setLineSize(int horizontal, int vertical);

    // Shows, hides and sizes the bars for the content and the view, then
    // calls onScrolled; true when a bar appeared or disappeared.
    bool updateScrollBars();
    // The position clamped to the bar's range; then onScrolled.
    void scrollTo(int bar, int position);
    // One scroll-bar action (ScrollCode) on a bar.
    void onScroll(int bar, int code);

    QPoint getScrollPosition() const;
    int getVertScrollPos() const;

    bool isHorzBarShown() const { return horzShown_; }
    bool isVertBarShown() const { return vertShown_; }
    QSize scrollSize() const { return QSize(contentWidth_, contentHeight_); }
    QScrollBar* scrollBar(int bar) const { return bar == kHorizontal ? horzBar_ : vertBar_; }

protected:
    // Called whenever the position or the bars change; empty here.
    virtual void onScrolled() {}
    // The client area without the shown bars.
    virtual QSize getViewSize() const;

    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool alwaysShowHorzBar_ = false;
    bool alwaysShowVertBar_ = false;

private:
    // True when the wheel event was taken.
    bool handleWheel(QWheelEvent* event);
    void setBar(QScrollBar* bar, bool show, int maximum, int page, int lineStep);
    void layoutBars();
    int barExtent() const;

    QScrollBar* horzBar_;
    QScrollBar* vertBar_;
    bool horzShown_ = false;
    bool vertShown_ = false;
    int wheelRemainder_ = 0;
    int lineWidth_ = 10;
    int lineHeight_ = 10;
    int contentWidth_ = 0;
    int contentHeight_ = 0;
};
