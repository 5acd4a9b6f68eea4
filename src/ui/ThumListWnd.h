#pragma once

// The base of every thumbnail strip and grid: square cells in rows (a
// vertical list) or columns (a horizontal list), painted into an off-screen
// surface, a current item and a sorted multiple selection driven by the
// mouse and the navigation keys, a drag started by holding the button or
// moving the pressed mouse, and a notification to the parent after every
// selection change. Subclasses give the item count and draw one item into
// its cell; they may add a drag, a context menu, an overlay and tool tips.

#include "ui/BmpDC.h"
#include "ui/CScrollWnd.h"
#include "ui/base/ThumListLayout.h"
#include "ui/base/ThumListSelection.h"
#include "util/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QTimer;

class ThumListWnd : public CScrollWnd {
    Q_OBJECT
public:
    // How long the pressed button is held before a drag starts (ms).
    static constexpr int kDragHoldMs = 500;
    // Pen styles of the frames.
    enum PenStyle { kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4 };

    explicit ThumListWnd(bool vertical, QWidget* parent = nullptr);
    ~ThumListWnd() override;

    // Stores the orientation and places the window on the parent; false
    // without a parent.
    bool create(bool vertical, QWidget* parent, int controlId, const QRect& rect);

    // > 0: the cell edge; -n: n cells across the window; 0: nothing is laid
    // out. A fit-n size (or resetBars) shows the bar of the scroll direction
    // always. The result of ensureCurrentVisible.
    bool setItemSize(int size, bool resetBars);
    void setColors(COLORREF background, COLORREF currentFrame, COLORREF selectedFrame, int penStyle);
    // A timer id of 0 turns the hold timer off; a distance of 0 or less turns
    // the move trigger off.
    void setDragTrigger(int timerId, int distance);
    void setClearScrollPosition(int position) { clearScrollPosition_ = position; }

    // Lays the list out again (surface, content extent, bars, paint); on
    // every resize and whenever the subclass's items change.
    void redraw();
    // index < 0: every visible item; otherwise that item alone. updateNow
    // paints the window at once.
    void repaintItems(int index, bool updateNow);
    void repaintItem(int index) { repaintItems(index, true); }
    // No current item, no selection, scrolled back; notifies.
    void clear();

    void selectItem(int index, bool toggle, bool extend);
    void moveCurrent(int step, bool extend);
    bool isSelected(int index) const { return selection_.isSelected(index); }
    std::vector<int> getSelection() const { return selection_.selection(); }
    int currentItem() const { return selection_.current(); }

    // In client coordinates: the item under the point, or -1; the cell of an
    // item (empty when nothing is laid out); the cell edge.
    int hitTest(QPoint point) const;
    QRect getItemRect(int index) const;
    int getItemExtent() const { return layout().itemExtent(); }

    // Scrolls the current item into view, or the position back into range;
    // true when it scrolled.
    bool ensureCurrentVisible();
    void stopDragTimer();

    // The navigation keys (Qt key codes): Home, End, arrows, Page Up and
    // Down, Ctrl+A; Shift extends. True when the key was taken.
    virtual bool onKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The hold timer's expiry (also called by tests in place of the clock).
    void OnTimer(int timerId);

    const BmpDC& surface() const { return surface_; }
    bool holdsCapture() const { return captured_; }
    bool isDragTimerRunning() const { return runningDragTimer_ != 0; }

signals:
    // After every selection change, delivered at once with the list's
    // control id; the receiver reads the new state from the list.
    void itemChanged(int controlId);

protected:
    void onScrolled() override;
    virtual void onButtonDown(bool rightButton, QPoint point, Qt::KeyboardModifiers modifiers);
    virtual void onButtonUp(QPoint point);
    virtual void onCapturedMouseMove(QPoint point);
    // Draws one item into its cell of the surface (the painter is clipped
    // to the cell).
    virtual void drawItem(QPainter& painter, int index, const QRect& cell) = 0;
    // Paints over the window after the surface was copied.
    virtual void paintOverlay(QPainter& painter);
    virtual std::string getToolTipText(int index) const;
    // Starts a drag of the selection; true when one started.
    virtual bool beginDrag();
    virtual void showContextMenu();
    virtual int getItemCount() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    ThumListLayout layout() const;
    void notifySelectionChanged();
    void drawItemFrame(QPainter& painter, const QRect& cell, COLORREF colour) const;
    void paintCell(QPainter& painter, int index, const QRect& cell, bool fill);
    void capture();
    void releaseCapture();

    bool vertical_;
    int itemSize_ = 0;
    COLORREF background_ = 0;
    COLORREF currentFrame_ = makeColorRef(200, 200, 200);
    COLORREF selectedFrame_ = makeColorRef(200, 200, 200);
    int penStyle_ = kPenDash;
    ThumListSelection selection_;
    bool selectOnRelease_ = false;
    bool releaseToggles_ = false;
    bool releaseExtends_ = false;
    BmpDC surface_;
    int dragTimerId_ = 0;
    int runningDragTimer_ = 0;
    QTimer* dragTimer_;
    int dragDistance_ = -1;
    QPoint pressPoint_;
    int clearScrollPosition_ = 0;
    bool captured_ = false;
    // A redraw that runs while this list's redraw is under way (the resize
    // a scroll-bar change causes) returns.
    bool redrawing_ = false;
};
