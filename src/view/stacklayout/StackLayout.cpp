#include "view/stacklayout/StackLayout.h"

#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "view/pane/QXImageWnd.h"

#include <algorithm>

namespace {

int mirrored(bool on, int value, int count)
{
    return on ? count - 1 - value : value;
}

bool shown(const QXImageWnd* pane)
{
    return pane && !pane->isHidden();
}

// The visible pane that shows the stack, in pane order.
QXImageWnd* visiblePaneOf(const StackLayout::Panes& panes, const ImageModel* model)
{
    for (QXImageWnd* pane : panes)
        if (shown(pane) && pane->getImageModel() == model)
            return pane;
    return nullptr;
}

QXImageWnd* anyPaneOf(const StackLayout::Panes& panes, const ImageModel* model)
{
    for (QXImageWnd* pane : panes)
        if (pane && pane->getImageModel() == model)
            return pane;
    return nullptr;
}

std::vector<ImageModel*> stacksOf(QXImageDoc* document)
{
    std::vector<ImageModel*> out;
    if (!document)
        return out;
    const int count = document->getModelCount();
    for (int i = 0; i < count; ++i)
        if (ImageModel* m = document->getModelAt(i, false))
            out.push_back(m);
    return out;
}

int paneIndex(const StackLayout::Panes& panes, const QXImageWnd* pane)
{
    const auto it = std::find(panes.begin(), panes.end(), pane);
    return it == panes.end() ? -1 : static_cast<int>(it - panes.begin());
}

} // namespace

void StackLayout::readMonitorSettings(const IniFile* ini)
{
    (void)ini;
    mirror = Mirror{};
}

int StackLayout::cellOffset(const CellGrid& grid, int panelColumn, int panelRow, int column, int row) const
{
    const int pc = mirrored(mirror.panelColumns, panelColumn, grid.panelColumns);
    const int pr = mirrored(mirror.panelRows, panelRow, grid.panelRows);
    const int c = mirrored(mirror.cellColumns, column, grid.cellColumns);
    const int r = mirrored(mirror.cellRows, row, grid.cellRows);
    return (r + (pc + grid.panelColumns * pr) * grid.cellRows) * grid.cellColumns + c;
}

ImageModel* StackLayout::getModelForCell(QXImageDoc* document, const CellGrid& grid, int panelColumn, int panelRow,
                                         int column, int row) const
{
    if (!document)
        return nullptr;
    const int first = std::max(0, document->getFirstStackIndex());
    return document->getModelAt(first + cellOffset(grid, panelColumn, panelRow, column, row), true);
}

StackLayout::Cell StackLayout::cellOf(const CellGrid& grid, int index)
{
    Cell cell;
    const int perPanel = std::max(1, grid.cellsPerPanel());
    const int columns = std::max(1, grid.cellColumns);
    const int panelColumns = std::max(1, grid.panelColumns);
    cell.panel = index / perPanel;
    const int inPanel = index % perPanel;
    cell.row = inPanel / columns;
    cell.column = inPanel % columns;
    cell.globalColumn = (cell.panel % panelColumns) * columns + cell.column;
    cell.globalRow = (cell.panel / panelColumns) * grid.cellRows + cell.row;
    return cell;
}

int StackLayout::indexOf(const CellGrid& grid, int globalColumn, int globalRow)
{
    const int columns = std::max(1, grid.cellColumns);
    const int rows = std::max(1, grid.cellRows);
    const int panel = globalColumn / columns + (globalRow / rows) * grid.panelColumns;
    return panel * grid.cellsPerPanel() + (globalRow % rows) * columns + globalColumn % columns;
}

QXImageWnd* StackLayout::findFirstEmptyWnd(QXImageDoc* document, const Panes& panes, bool fromActive,
                                           bool visibleOnly)
{
    const std::vector<ImageModel*> stacks = stacksOf(document);
    auto from = stacks.begin();
    if (fromActive && document->getActiveModel()) {
        from = std::find(stacks.begin(), stacks.end(), document->getActiveModel());
        if (from == stacks.end())
            return nullptr;
    }
    for (auto it = from; it != stacks.end(); ++it) {
        QXImageWnd* pane = visibleOnly ? visiblePaneOf(panes, *it) : anyPaneOf(panes, *it);
        if (pane && !(*it)->isReady())
            return pane;
    }
    return nullptr;
}

void StackLayout::collectTargetWnds(QXImageDoc* document, const Panes& panes, Panes& out)
{
    for (ImageModel* m : stacksOf(document))
        if (m->isSelected())
            if (QXImageWnd* pane = visiblePaneOf(panes, m))
                out.push_back(pane);
}

void StackLayout::collectRowWnds(const Panes& panes, const CellGrid& grid, int panelRow, int row, Panes& out)
{
    if (row < 0 || row >= grid.cellRows || panelRow < 0 || panelRow >= grid.panelRows)
        return;
    const int y = panelRow * grid.cellRows + row;
    for (int x = 0; x < grid.panelColumns * grid.cellColumns; ++x) {
        const int i = indexOf(grid, x, y);
        if (i < static_cast<int>(panes.size()) && shown(panes[static_cast<std::size_t>(i)]))
            out.push_back(panes[static_cast<std::size_t>(i)]);
    }
}

void StackLayout::collectColumnWnds(const Panes& panes, const CellGrid& grid, int panelColumn, int column,
                                    Panes& out)
{
    if (column < 0 || column >= grid.cellColumns || panelColumn < 0 || panelColumn >= grid.panelColumns)
        return;
    const int x = panelColumn * grid.cellColumns + column;
    for (int y = 0; y < grid.panelRows * grid.cellRows; ++y) {
        const int i = indexOf(grid, x, y);
        if (i < static_cast<int>(panes.size()) && shown(panes[static_cast<std::size_t>(i)]))
            out.push_back(panes[static_cast<std::size_t>(i)]);
    }
}

QXImageWnd* StackLayout::getNeighbourWnd(const Panes& panes, const CellGrid& grid, const QXImageWnd* pane,
                                         int columns, int rows)
{
    const int index = paneIndex(panes, pane);
    if (index < 0)
        return nullptr;
    const Cell cell = cellOf(grid, index);
    const int x = std::clamp(cell.globalColumn + columns, 0, grid.panelColumns * grid.cellColumns - 1);
    const int y = std::clamp(cell.globalRow + rows, 0, grid.panelRows * grid.cellRows - 1);
    const int i = indexOf(grid, x, y);
    if (i < 0 || i >= static_cast<int>(panes.size()))
        return nullptr;
    QXImageWnd* found = panes[static_cast<std::size_t>(i)];
    return shown(found) ? found : nullptr;
}

QXImageWnd* StackLayout::stepWnd(QXImageDoc* document, const Panes& panes, QXImageWnd* pane, int n)
{
    if (!pane || n == 0)
        return pane;
    const std::vector<ImageModel*> stacks = stacksOf(document);
    const auto at = std::find(stacks.begin(), stacks.end(), pane->getImageModel());
    if (at == stacks.end())
        return nullptr;
    int left = n > 0 ? n : -n;
    const int step = n > 0 ? 1 : -1;
    for (auto i = static_cast<long>(at - stacks.begin()) + step; i >= 0 && i < static_cast<long>(stacks.size());
         i += step)
        if (QXImageWnd* found = visiblePaneOf(panes, stacks[static_cast<std::size_t>(i)]))
            if (--left == 0)
                return found;
    return nullptr;
}

void StackLayout::collectWndsFrom(QXImageDoc* document, const Panes& panes, QXImageWnd* pane, Panes& out)
{
    if (!pane)
        return;
    const std::vector<ImageModel*> stacks = stacksOf(document);
    auto it = std::find(stacks.begin(), stacks.end(), pane->getImageModel());
    for (; it != stacks.end(); ++it)
        if (QXImageWnd* found = visiblePaneOf(panes, *it))
            out.push_back(found);
}

void StackLayout::collectWndsFromInPanel(QXImageDoc* document, const Panes& panes, const CellGrid& grid,
                                         QXImageWnd* pane, Panes& out)
{
    const int index = paneIndex(panes, pane);
    if (index < 0)
        return;
    const int panel = cellOf(grid, index).panel;
    Panes all;
    collectWndsFrom(document, panes, pane, all);
    for (QXImageWnd* found : all)
        if (cellOf(grid, paneIndex(panes, found)).panel == panel)
            out.push_back(found);
}

bool StackLayout::sortStacks(QXImageDoc* document, QXImageWnd* pane, bool on, int kind, bool all)
{
    (void)document;
    (void)pane;
    (void)on;
    (void)kind;
    (void)all;
    return false;
}
