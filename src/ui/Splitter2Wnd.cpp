#include "ui/Splitter2Wnd.h"

#include <QResizeEvent>
#include <QSplitterHandle>

#include <algorithm>

Splitter2Wnd::Splitter2Wnd(PaneFactory mainPaneClass, PaneFactory sidePaneClass, int arrangement, bool fixed, int gap,
                           int sideExtent)
    : mainPaneClass(std::move(mainPaneClass)),
      sidePaneClass(std::move(sidePaneClass)),
      fixed(fixed),
      arrangement(arrangement),
      extent(sideExtent)
{
    setHandleWidth(gap > 0 ? gap : 7);
    setContentsMargins(2, 2, 2, 2);
    setChildrenCollapsible(false);
    setOrientation(twoRows() ? Qt::Vertical : Qt::Horizontal);
    connect(this, &QSplitter::splitterMoved, this, [this] { applyExtent(false); });
}

bool Splitter2Wnd::create(QWidget* parent, unsigned id)
{
    if (arrangement < 0 || arrangement > 3)
        return false;
    if (auto* outer = qobject_cast<Splitter2Wnd*>(parent)) {
        if (!outer->setCellWidget(id, this))
            return false;
    } else {
        setParent(parent);
    }
    setObjectName(QStringLiteral("c%1").arg(id));
    QSplitter::setVisible(true);
    return true;
}

int Splitter2Wnd::cellIndexOfId(unsigned id) const
{
    for (int i = 0; i < 2; ++i)
        if (id == (twoRows() ? paneId(i, 0) : paneId(0, i)))
            return i;
    return -1;
}

void Splitter2Wnd::placeInCell(int index, QWidget* widget)
{
    cells[index] = widget;
    int position = 0;
    for (int i = 0; i < 2; ++i) {
        if (!cells[i])
            continue;
        insertWidget(position, cells[i]);
        // The main pane takes what the window gains or loses.
        setStretchFactor(position, i == sideIndex() ? 0 : 1);
        ++position;
    }
}

bool Splitter2Wnd::setCellWidget(unsigned id, QWidget* widget)
{
    const int index = cellIndexOfId(id);
    if (index < 0 || !widget || cells[index])
        return false;
    placeInCell(index, widget);
    if (index == sideIndex())
        sidePane = widget;
    else
        mainPane = widget;
    return true;
}

bool Splitter2Wnd::createPanes()
{
    const int side = sideIndex();
    if (mainPaneClass) {
        QWidget* pane = mainPaneClass(this);
        if (!pane)
            return false;
        mainPane = pane;
        placeInCell(1 - side, pane);
    }
    if (sidePaneClass) {
        QWidget* pane = sidePaneClass(this);
        if (!pane)
            return false;
        sidePane = pane;
        placeInCell(side, pane);
    }
    sideHidden = false;
    return true;
}

unsigned Splitter2Wnd::getSidePaneId() const
{
    switch (arrangement) {
    case kSideTop:
    case kSideLeft:
        return paneId(0, 0);
    case kSideBottom:
        return paneId(1, 0);
    case kSideRight:
        return paneId(0, 1);
    default:
        return 0;
    }
}

int Splitter2Wnd::paneExtent(int index) const
{
    const QWidget* w = cells[index];
    if (!w)
        return 0;
    return twoRows() ? w->height() : w->width();
}

void Splitter2Wnd::applyExtent(bool force)
{
    if (sideHidden || !cells[0] || !cells[1])
        return;
    const int side = sideIndex();
    const int total = paneExtent(0) + paneExtent(1);
    if (fixed || (force && !sideFirst())) {
        const int sideSize = std::min(std::max(extent, 0), std::max(total, 0));
        QList<int> sizes = {0, 0};
        sizes[side] = sideSize;
        sizes[1 - side] = std::max(total - sideSize, 0);
        setSizes(sizes);
    } else if (!sideFirst()) {
        const int present = paneExtent(side);
        if (present > 0)
            extent = present;
    }
}

void Splitter2Wnd::RecalcLayout()
{
    applyExtent(false);
}

void Splitter2Wnd::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    if (fixed)
        applyExtent(false);
}

void Splitter2Wnd::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    // The first layout gives the side pane its extent.
    if (!laidOut && !fixed && cells[0] && cells[1] && !sideHidden) {
        laidOut = true;
        const bool wasFixed = fixed;
        fixed = true;
        applyExtent(false);
        fixed = wasFixed;
    }
    if (QSplitterHandle* h = handle(1)) {
        h->setEnabled(!fixed);
        if (fixed)
            h->setCursor(Qt::ArrowCursor);
    }
}

void Splitter2Wnd::setSideExtent(int value)
{
    extent = value;
    if (fixed) {
        RecalcLayout();
        return;
    }
    if (!cells[0] || !cells[1] || sideHidden)
        return;
    const int side = sideIndex();
    const int total = paneExtent(0) + paneExtent(1);
    QList<int> sizes = {0, 0};
    sizes[side] = std::min(std::max(value, 0), total);
    sizes[1 - side] = std::max(total - sizes[side], 0);
    setSizes(sizes);
}

void Splitter2Wnd::hideCell(int index)
{
    if (QWidget* w = cells[index]) {
        hiddenExtent = paneExtent(index);
        w->hide();
    }
}

void Splitter2Wnd::showCell(int index)
{
    QWidget* w = cells[index];
    if (!w)
        return;
    const int other = paneExtent(1 - index);
    w->show();
    QList<int> sizes = {0, 0};
    sizes[index] = hiddenExtent;
    sizes[1 - index] = std::max(other - hiddenExtent - handleWidth(), 0);
    setSizes(sizes);
}

void Splitter2Wnd::hideRow(int row)
{
    if (twoRows())
        hideCell(row);
}

void Splitter2Wnd::showRow(int row)
{
    if (twoRows())
        showCell(row);
}

void Splitter2Wnd::hideColumn(int column)
{
    if (!twoRows())
        hideCell(column);
}

void Splitter2Wnd::showColumn(int column)
{
    if (!twoRows())
        showCell(column);
}

void Splitter2Wnd::showSidePane(bool show)
{
    if (show == !sideHidden)
        return;
    sideHidden = !show;
    const int side = sideIndex();
    if (twoRows())
        show ? showRow(side) : hideRow(side);
    else
        show ? showColumn(side) : hideColumn(side);
    RecalcLayout();
}
