#pragma once

// A read-only grid for dialogs whose cells hold text wrapped over several
// lines, or a picture (measurement results, screening judgements). It has
// its own header and scroll bars, lets every row take the height of its
// tallest cell, shades every other row, selects one row with the mouse and
// signals clicks and double-clicks to its owner. Columns are sized by
// dragging or double-clicking the header dividers, or by the owner. The
// face is painted into an off-screen surface and copied in one step.

#include "ui/BmpDC.h"
#include "ui/base/MultilineGrid.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <string>

class QHeaderView;
class QImage;
class QScrollBar;
class QStandardItemModel;

class CMultilineList : public QWidget {
    Q_OBJECT
public:
    // Ids of the children.
    static constexpr int kHeaderId = 101;
    static constexpr int kVertBarId = 102;
    static constexpr int kHorzBarId = 103;
    // The notifications of commandNotified.
    enum Notification { kClicked = 1, kDoubleClicked = 2 };

    explicit CMultilineList(QWidget* parent = nullptr);
    ~CMultilineList() override;

    void setSize(int columns, int rows);
    void getSize(int& columns, int& rows) const;
    void setColumn(int column, const char* title, int alignment, int minimumWidth);
    void setColumnWidth(int column, int width);
    // 0 for a column without a record.
    int getColumnWidth(int column) const { return grid_.getColumnWidth(column); }
    // Fits the column to its title and its measured cells on one line.
    void autoFitColumn(int column);
    // Does not redraw: owners call relayout after a batch. The image is not
    // owned and must outlive the cell.
    void setCellText(int column, int row, const char* text, const QImage* image);
    std::string getCellText(int column, int row) const { return grid_.cell(column, row).text; }
    void setSelectedRow(int row);
    int selectedRow() const { return grid_.selectedRow(); }
    void ensureRowVisible(int row);
    int rowFromPoint(QPoint point);
    int columnFromPoint(QPoint point) const;
    void setImageBoxSize(int width, int height) { grid_.setImageBox(width, height); }
    void relayout();

    // The client area below the header and beside the shown bars.
    QRect getDataRect() const;
    // A scroll-bar action (MultilineGrid::ScrollCode) with the thumb position.
    void onVScroll(int code, int position);
    void onHScroll(int code, int position);

    const MultilineGrid& grid() const { return grid_; }
    QHeaderView* headerControl() const { return header_; }
    QScrollBar* scrollBar(bool vertical) const { return vertical ? vertBar_ : horzBar_; }

    static constexpr QRgb kBackground = 0xffffffff;
    static constexpr QRgb kShade = 0xffe6e6e6;
    static constexpr QRgb kSelection = 0xff0a246a;
    static constexpr QRgb kText = 0xff000000;
    static constexpr QRgb kSelectedText = 0xffffffff;
    static constexpr QRgb kGrid = 0xff808080;

signals:
    // A click (kClicked) or double-click (kDoubleClicked) on the grid,
    // delivered after the mouse event has been handled, with the list's
    // control id; the receiver reads the selection from the list.
    void commandNotified(int controlId, int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutChildren();
    void updateScrollBars();
    void computeRowHeights();
    bool ensureSurface();
    void paintRows(QPainter& painter, const QRect& area);
    void notify(int code);
    void headerTracked(int column, int width);
    int headerHeight() const;
    int barExtent() const;

    MultilineGrid grid_;
    BmpDC surface_;
    QHeaderView* header_;
    QStandardItemModel* headerModel_;
    QScrollBar* vertBar_;
    QScrollBar* horzBar_;
    bool syncingHeader_ = false;
    bool tracking_ = false;
};
