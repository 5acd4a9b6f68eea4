#include "ui/base/MultilineGrid.h"

#include <algorithm>

bool MultilineGrid::setSize(int columns, int rows)
{
    if (columns == columnCount_ && rows == rowCount_)
        return false;
    if (columns < columnCount_ || rows < rowCount_)
        std::erase_if(cells_, [&](const auto& c) { return c.first.first >= columns || c.first.second >= rows; });
    if (columns < columnCount_) {
        std::erase_if(columns_, [&](const auto& c) { return c.first >= columns; });
        rowHeights_.clear();
    } else if (rows < rowCount_) {
        std::erase_if(rowHeights_, [&](const auto& h) { return h.first >= rows; });
    }
    columnCount_ = columns;
    rowCount_ = rows;
    return true;
}

bool MultilineGrid::setColumn(int column, const std::string& title, int alignment, int minimumWidth)
{
    const auto it = columns_.find(column);
    if (it != columns_.end() && it->second.title == title)
        return false;
    Column& c = columns_[column];
    c.title = title;
    c.alignment = alignment;
    c.minimumWidth = minimumWidth;
    return true;
}

bool MultilineGrid::setColumnWidth(int column, int width)
{
    const auto it = columns_.find(column);
    if (it != columns_.end() && it->second.width == width)
        return false;
    columns_[column].width = width;
    rowHeights_.clear();
    return true;
}

int MultilineGrid::getColumnWidth(int column) const
{
    const auto it = columns_.find(column);
    return it == columns_.end() ? 0 : it->second.width;
}

int MultilineGrid::columnWidth(int column) const
{
    const auto it = columns_.find(column);
    return it == columns_.end() ? kDefaultWidth : it->second.width;
}

MultilineGrid::Column MultilineGrid::column(int column) const
{
    const auto it = columns_.find(column);
    return it == columns_.end() ? Column{} : it->second;
}

bool MultilineGrid::setCellText(int column, int row, const std::string& text, const QImage* image)
{
    const auto it = cells_.find({column, row});
    if (it != cells_.end() && it->second.text == text)
        return false;
    cells_[{column, row}] = Cell{text, image};
    rowHeights_.erase(row);
    return true;
}

MultilineGrid::Cell MultilineGrid::cell(int column, int row) const
{
    const auto it = cells_.find({column, row});
    return it == cells_.end() ? Cell{} : it->second;
}

void MultilineGrid::computeRowHeights(const WrappedHeight& measure)
{
    for (int row = 0; row < rowCount_; ++row) {
        if (rowHeights_.count(row))
            continue;
        int height = 0;
        for (int col = 0; col < columnCount_; ++col) {
            const Cell c = cell(col, row);
            const int h = c.image ? boxHeight_ : measure(c.text, columnWidth(col) - 4);
            height = std::max(height, h + 5);
        }
        rowHeights_[row] = height;
    }
}

int MultilineGrid::rowHeight(int row) const
{
    const auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? 0 : it->second;
}

int MultilineGrid::rowTop(int row) const
{
    int top = 0;
    for (int r = 0; r < row; ++r)
        top += rowHeight(r);
    return top;
}

int MultilineGrid::totalHeight() const
{
    return rowTop(rowCount_);
}

int MultilineGrid::totalWidth() const
{
    int width = 0;
    for (int c = 0; c < columnCount_; ++c)
        width += columnWidth(c);
    return width;
}

int MultilineGrid::rowAt(int contentY) const
{
    int bottom = 0;
    for (int row = 0; row < rowCount_; ++row) {
        bottom += rowHeight(row);
        if (bottom > contentY)
            return row;
    }
    return -1;
}

int MultilineGrid::columnAt(int contentX) const
{
    int right = 0;
    for (int col = 0; col < columnCount_; ++col) {
        right += columnWidth(col);
        if (right > contentX)
            return col;
    }
    return -1;
}

int MultilineGrid::stepBelowOffset() const
{
    int top = 0;
    for (int row = 0; row < rowCount_; ++row) {
        if (top > vOffset_)
            return rowHeight(row);
        top += rowHeight(row);
    }
    return 0;
}

void MultilineGrid::scrollVertical(int code, int position, int view)
{
    const int total = totalHeight();
    const int step = stepBelowOffset();
    switch (code) {
    case kLineDown:
        if (step)
            vOffset_ = std::min(vOffset_ + step, total - view);
        break;
    case kLineUp:
        if (step)
            vOffset_ -= step;
        break;
    case kPageUp: vOffset_ -= view; break;
    case kPageDown: vOffset_ = total - vOffset_ - view < view ? total - view : vOffset_ + view; break;
    case kThumbPosition:
    case kThumbTrack: vOffset_ = position; break;
    default: break;
    }
    vOffset_ = std::max(vOffset_, 0);
}

void MultilineGrid::scrollHorizontal(int code, int position, int view)
{
    constexpr int kLineStep = 25;
    const int total = totalWidth();
    switch (code) {
    case kLineUp: hOffset_ -= kLineStep; break;
    case kLineDown:
        if (view < total - hOffset_)
            hOffset_ += kLineStep;
        break;
    case kPageUp: hOffset_ -= view; break;
    case kPageDown: hOffset_ = total - hOffset_ - view < view ? total - view : hOffset_ + view; break;
    case kThumbPosition:
    case kThumbTrack: hOffset_ = position; break;
    default: break;
    }
    hOffset_ = std::max(hOffset_, 0);
}

bool MultilineGrid::ensureRowVisible(int row, int view)
{
    const int top = rowTop(row), h = rowHeight(row);
    if (top < vOffset_) {
        vOffset_ = top;
        return true;
    }
    if (vOffset_ + view >= top + h)
        return false;
    vOffset_ = h < view ? top + h - view : top;
    return true;
}

void MultilineGrid::autoFitColumn(int col, const LineWidth& titleWidth, const LineWidth& textWidth)
{
    const Column c = column(col);
    int w = std::max(c.minimumWidth, titleWidth(c.title) + 3);
    for (const auto& [row, height] : rowHeights_) {
        const auto it = cells_.find({col, row});
        if (it == cells_.end())
            continue;
        w = std::max(w, it->second.image ? boxWidth_ + 5 : textWidth(it->second.text) + 5);
    }
    columns_[col].width = w;
    rowHeights_.clear();
}
