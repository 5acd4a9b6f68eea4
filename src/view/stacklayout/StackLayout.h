#pragma once

// The cells of the image view and the stacks they show. The view's panes
// are numbered like its cells: panel by panel (panels row by row), and
// inside a panel row by row. The walks below look at the panes in that
// order or in the document's stack order; a pane counts as visible when
// it is not hidden.

#include <vector>

class IniFile;
class ImageModel;
class QXImageDoc;
class QXImageWnd;

// The grid of the view: panels over the monitors, cells in each panel.
struct CellGrid {
    int panelColumns = 1;
    int panelRows = 1;
    int cellColumns = 1;
    int cellRows = 1;
    int panelCount() const { return panelColumns * panelRows; }
    int cellsPerPanel() const { return cellColumns * cellRows; }
    int cellCount() const { return panelCount() * cellsPerPanel(); }
};

class StackLayout {
public:
    // Which coordinates count from the far end (monitors set up mirrored).
    struct Mirror {
        bool panelColumns = false;
        bool panelRows = false;
        bool cellColumns = false;
        bool cellRows = false;
    };

    StackLayout() = default;
    // The monitor alignment. The ini keys of the mirrored set-ups come
    // with the layout settings; until then the alignment is the plain one.
    void readMonitorSettings(const IniFile* ini);
    void setMirror(const Mirror& m) { mirror = m; }
    const Mirror& getMirror() const { return mirror; }

    // The stack offset (from the first shown stack) of a cell.
    int cellOffset(const CellGrid& grid, int panelColumn, int panelRow, int column, int row) const;
    // The document's stack of a cell (created when missing).
    ImageModel* getModelForCell(QXImageDoc* document, const CellGrid& grid, int panelColumn, int panelRow,
                                int column, int row) const;

    using Panes = std::vector<QXImageWnd*>;

    // The pane of the first stack (from the active one when fromActive and
    // there is one) that has a pane (visible when visibleOnly) and is not
    // ready; null when none, or when the active stack is not in the list.
    static QXImageWnd* findFirstEmptyWnd(QXImageDoc* document, const Panes& panes, bool fromActive,
                                         bool visibleOnly);
    // The visible panes of the selected stacks, in stack order.
    static void collectTargetWnds(QXImageDoc* document, const Panes& panes, Panes& out);
    // The visible panes of cell row `row` over the panels of panel row
    // `panelRow`, left to right.
    static void collectRowWnds(const Panes& panes, const CellGrid& grid, int panelRow, int row, Panes& out);
    // The visible panes of cell column `column` of panel column
    // `panelColumn`, down all panel rows.
    static void collectColumnWnds(const Panes& panes, const CellGrid& grid, int panelColumn, int column,
                                  Panes& out);
    // The pane columns and rows away over the whole grid (clamped into it);
    // null when that pane is missing or hidden.
    static QXImageWnd* getNeighbourWnd(const Panes& panes, const CellGrid& grid, const QXImageWnd* pane,
                                       int columns, int rows);
    // 0: the pane itself; else the n-th visible pane after (before) the
    // pane's stack in stack order.
    static QXImageWnd* stepWnd(QXImageDoc* document, const Panes& panes, QXImageWnd* pane, int n);
    // The visible panes from the pane's stack on in stack order, over all
    // panels or within the pane's panel.
    static void collectWndsFrom(QXImageDoc* document, const Panes& panes, QXImageWnd* pane, Panes& out);
    static void collectWndsFromInPanel(QXImageDoc* document, const Panes& panes, const CellGrid& grid,
                                       QXImageWnd* pane, Panes& out);

    // Stand-in of the stack sort: the order stays as it is.
    static bool sortStacks(QXImageDoc* document, QXImageWnd* pane, bool on, int kind, bool all);

    // Grid coordinates of a pane index.
    struct Cell {
        int panel = 0;
        int row = 0;
        int column = 0;
        int globalColumn = 0;  // over all panels of a panel row
        int globalRow = 0;     // over all panel rows
    };
    static Cell cellOf(const CellGrid& grid, int index);
    static int indexOf(const CellGrid& grid, int globalColumn, int globalRow);

private:
    Mirror mirror;
};
