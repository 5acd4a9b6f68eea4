#pragma once

// The window-free part of the multi-line list: column records, cells, the
// cache of row heights (a row is as high as its tallest wrapped text or
// picture), the two scroll offsets with their scroll-bar rules, and the row
// and column under a point. Text is measured by the window through the
// callbacks it passes in.

#include <functional>
#include <map>
#include <string>
#include <utility>

class QImage;

class MultilineGrid {
public:
    static constexpr int kDefaultWidth = 100;

    struct Column {
        int width = kDefaultWidth;
        std::string title;
        int minimumWidth = 20;
        int alignment = 0;  // 0 left, 1 right, 2 centre
    };
    struct Cell {
        std::string text = " ";
        const QImage* image = nullptr;  // not owned
    };
    // Scroll-bar actions.
    enum ScrollCode { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5 };

    // The height of a text wrapped at a width; the width of a text on one
    // line (the longest line of a text with line breaks).
    using WrappedHeight = std::function<int(const std::string& text, int width)>;
    using LineWidth = std::function<int(const std::string& text)>;

    // Cells and column records outside the new counts are dropped; false when
    // both counts are unchanged.
    bool setSize(int columns, int rows);
    int columnCount() const { return columnCount_; }
    int rowCount() const { return rowCount_; }

    // False when the column's title is already that title.
    bool setColumn(int column, const std::string& title, int alignment, int minimumWidth);
    // False when the width is already set; otherwise every row height is
    // forgotten.
    bool setColumnWidth(int column, int width);
    // The width while a header divider is dragged: the cached row heights
    // stay until the drag ends.
    void trackColumnWidth(int column, int width) { columns_[column].width = width; }
    // The stored width, 0 without a record.
    int getColumnWidth(int column) const;
    // The width used for layout: 100 without a record.
    int columnWidth(int column) const;
    Column column(int column) const;

    // False when the cell holds that text already (its picture stays);
    // otherwise the row's height is forgotten.
    bool setCellText(int column, int row, const std::string& text, const QImage* image);
    Cell cell(int column, int row) const;

    void setImageBox(int width, int height)
    {
        boxWidth_ = width;
        boxHeight_ = height;
    }
    int imageBoxWidth() const { return boxWidth_; }
    int imageBoxHeight() const { return boxHeight_; }

    // Measures every row whose height is not cached.
    void computeRowHeights(const WrappedHeight& measure);
    void forgetRowHeights() { rowHeights_.clear(); }
    // The cached height, 0 when not measured.
    int rowHeight(int row) const;
    bool isRowMeasured(int row) const { return rowHeights_.count(row) != 0; }
    int rowTop(int row) const;
    int totalHeight() const;
    int totalWidth() const;

    // The row whose span holds the content y, or -1; the column whose span
    // holds the content x, or -1.
    int rowAt(int contentY) const;
    int columnAt(int contentX) const;

    // The scroll rules; view is the data area's extent and position the
    // bar's thumb. The offsets never fall below 0.
    void scrollVertical(int code, int position, int view);
    void scrollHorizontal(int code, int position, int view);
    // One row step per wheel message: down for a negative delta.
    void wheel(int delta, int view) { scrollVertical(delta < 0 ? kLineDown : kLineUp, 0, view); }
    // Scrolls the row into the view; false when it was in view already.
    bool ensureRowVisible(int row, int view);
    // The width that fits the title and every measured cell on one line.
    void autoFitColumn(int column, const LineWidth& titleWidth, const LineWidth& textWidth);

    int verticalOffset() const { return vOffset_; }
    int horizontalOffset() const { return hOffset_; }
    void setOffsets(int horizontal, int vertical)
    {
        hOffset_ = horizontal;
        vOffset_ = vertical;
    }
    int selectedRow() const { return selectedRow_; }
    void setSelectedRow(int row) { selectedRow_ = row; }

private:
    int stepBelowOffset() const;

    std::map<int, Column> columns_;
    std::map<std::pair<int, int>, Cell> cells_;
    int selectedRow_ = -1;
    int vOffset_ = 0;
    int hOffset_ = 0;
    int columnCount_ = 0;
    int rowCount_ = 0;
    std::map<int, int> rowHeights_;
    int boxWidth_ = 100;
    int boxHeight_ = 100;
};
