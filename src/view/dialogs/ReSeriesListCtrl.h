#pragma once

// The row of series of the series order dialog: one square thumbnail per
// series of a working copy of the study, scrolled by whole columns. A
// thumbnail dragged further than the drag margin shows the drag cursor and
// moves its series to the item it is dropped on; near the left or right
// edge the row scrolls by one column every 100 ms.

#include "util/WinTypes.h"

#include <QPoint>
#include <QWidget>

#include <memory>

class ImageDragCursor;
class ImageDrawer;
class QTimer;
class SeriesInfo;
class StudyInfo;

class ReSeriesListCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 3180;
    static constexpr int kScrollTimerId = 3;
    static constexpr int kScrollIntervalMs = 100;
    static constexpr int kEdgeDistance = 80;

    explicit ReSeriesListCtrl(QWidget* parent);
    ~ReSeriesListCtrl() override;

    // Replaces the working copy by a deep copy of the study; no selection.
    void setStudy(const StudyInfo* study);
    // The working copy (null before setStudy).
    StudyInfo* workingStudy() const { return study_.get(); }
    int itemCount() const;
    // The side of every item: the client height.
    int itemSize() const { return std::max(1, height()); }
    int visibleColumns() const { return width() / itemSize(); }
    int topIndex() const { return top_; }
    // The item under a client point, or -1.
    int itemAt(QPoint point) const;
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    // Sorts the series back by series number (then key), each one's images
    // too; no selection.
    void restoreOrder();

    // The drag as it stands (tests look at it).
    const ImageDragCursor* dragCursor() const { return dragCursor_.get(); }
    bool isScrollTimerRunning() const;
    // The scroll timer's step.
    void OnTimer(int timerId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SeriesInfo* seriesAt(int index) const;
    void stopDrag();

    std::unique_ptr<StudyInfo> study_;
    std::unique_ptr<ImageDragCursor> dragCursor_;
    std::unique_ptr<ImageDrawer> drawer_;
    QTimer* scrollTimer_;
    QPoint dragStart_;
    QPoint lastPoint_;
    int dragIndex_ = -1;
    int selected_ = -1;
    int top_ = 0;
    bool captured_ = false;
};
