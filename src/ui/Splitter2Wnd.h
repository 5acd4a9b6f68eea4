#pragma once

// A splitter of two panes in two rows or two columns: a main pane that takes
// the remaining space and a side pane whose extent is fixed (no dragging) or
// follows the user's dragging. The side pane can be hidden and shown again.
// Frames nest them: the cell of a pane without a factory is left to the
// owner, which creates another splitter or window there by the cell's id.

#include <QSplitter>

#include <functional>

class Splitter2Wnd : public QSplitter {
    Q_OBJECT
public:
    // Makes the window of a pane in its cell.
    using PaneFactory = std::function<QWidget*(QWidget* parent)>;

    // 0: two rows, side pane on top; 1: two rows, side pane below;
    // 2: two columns, side pane left; 3: two columns, side pane right.
    enum Arrangement { kSideTop = 0, kSideBottom = 1, kSideLeft = 2, kSideRight = 3 };
    // The id of the cell at (row, column).
    static constexpr unsigned kFirstPaneId = 0xE900;
    static unsigned paneId(int row, int column) { return kFirstPaneId + 16u * static_cast<unsigned>(row) + static_cast<unsigned>(column); }

    Splitter2Wnd(PaneFactory mainPaneClass, PaneFactory sidePaneClass, int arrangement, bool fixed, int gap,
                 int sideExtent);

    // Places the splitter in parent (in the cell id of a parent splitter);
    // false for an arrangement above 3.
    bool create(QWidget* parent, unsigned id);
    // Makes the panes that have a factory; false when one cannot be made.
    bool createPanes();

    QWidget* getMainPane() const { return mainPane; }
    QWidget* getSidePane() const { return sidePane; }
    // The id of the side pane's cell (0 for an unknown arrangement).
    unsigned getSidePaneId() const;
    // Puts a window made by the owner into the cell with that id.
    bool setCellWidget(unsigned id, QWidget* widget);

    void setSideExtent(int extent);
    int sideExtent() const { return extent; }
    void showSidePane(bool show);
    bool isSidePaneHidden() const { return sideHidden; }
    // Lays the panes out: a fixed side pane (or any, with force, when it is
    // the second) gets exactly the extent; otherwise the extent follows the
    // size the user gave the side pane.
    void applyExtent(bool force);
    void RecalcLayout();

    void hideRow(int row);
    void showRow(int row);
    void hideColumn(int column);
    void showColumn(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool twoRows() const { return arrangement == kSideTop || arrangement == kSideBottom; }
    bool sideFirst() const { return arrangement == kSideTop || arrangement == kSideLeft; }
    int sideIndex() const { return sideFirst() ? 0 : 1; }
    int cellIndexOfId(unsigned id) const;
    void placeInCell(int index, QWidget* widget);
    void hideCell(int index);
    void showCell(int index);
    int paneExtent(int index) const;

    PaneFactory mainPaneClass;
    QWidget* mainPane = nullptr;
    PaneFactory sidePaneClass;
    QWidget* sidePane = nullptr;
    bool fixed;
    int arrangement;
    int extent;
    bool sideHidden = false;
    QWidget* cells[2] = {nullptr, nullptr};
    int hiddenExtent = 0;
    bool laidOut = false;
};
