#include "view/imageview/QXImageView.h"

#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/CommandId.h"
#include "view/accordion/AccordionWnd.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/ViewContext.h"
#include "view/pane/QXImageWnd.h"
#include "view/serieslist/SeriesListWndList.h"
#include "view/thumlist/ThumListBox.h"
#include "view/tools/VirtualKeyFromEvent.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace {

QRect screenRectOf(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

bool ctrlDown()
{
    return QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// At most `limit` characters (code points) of a UTF-8 text.
std::string cutCharacters(const std::string& text, std::size_t limit)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            if (chars == limit)
                return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

} // namespace

bool QXImageView::isOwnVisible(const QXImageWnd* pane) const
{
    return pane && !pane->isHidden();
}

// Lookups ------------------------------------------------------------------------

QXImageWnd* QXImageView::getActiveWnd(bool ignoreCtrl)
{
    if (!ignoreCtrl && ctrlDown()) {
        const QPoint p = QCursor::pos();
        return getWndAtPoint(POINT{p.x(), p.y()});
    }
    return document ? findWndOfModel(document->getActiveModel()) : nullptr;
}

QXImageWnd* QXImageView::findWndOfModel(const ImageModel* model)
{
    if (!model)
        return nullptr;
    // (The report windows' viewers come first when they exist.)
    if (seriesListWnds)
        return seriesListWnds->findWndOfModel(model);
    for (QXImageWnd* pane : imageWnds)
        if (isOwnVisible(pane) && pane->getImageModel() == model)
            return pane;
    return nullptr;
}

QXImageWnd* QXImageView::findWndOfImage(const ImageInfo* image)
{
    if (!image)
        return nullptr;
    if (seriesListWnds)
        return seriesListWnds->findWndOfImage(image);
    for (QXImageWnd* pane : imageWnds)
        if (isOwnVisible(pane) && pane->getImageModel() && pane->getImageModel()->containsImage(image))
            return pane;
    return nullptr;
}

QXImageWnd* QXImageView::getWndAtPoint(POINT point)
{
    if (seriesListWnds)
        return seriesListWnds->wndAtPoint(point);
    for (QXImageWnd* pane : imageWnds)
        if (isOwnVisible(pane) && screenRectOf(pane).contains(QPoint(point.x, point.y)))
            return pane;
    return nullptr;
}

SeriesListWnd* QXImageView::findSeriesListWndOfModel(const ImageModel* model, bool firstWhenNone) const
{
    // (The report windows' viewers come first when they exist.)
    if (!model || !seriesListWnds)
        return nullptr;
    if (SeriesListWnd* panel = seriesListWnds->findPanelOfModel(model))
        return panel;
    return firstWhenNone ? seriesListWnds->firstPanel() : nullptr;
}

QXImageWnd* QXImageView::getWnd(int index) const
{
    return index >= 0 && index < static_cast<int>(imageWnds.size()) ? imageWnds[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

QXImageWnd* QXImageView::getWndAt(int panel, int cell) const
{
    int columns = 1, rows = 1;
    getCellGrid(columns, rows);
    if (conf && conf->layoutJoinMonitor && !conf->layoutSingleMonitor)
        columns = 1;
    if (panel < 0 || cell < 0 || cell >= rows * columns)
        return nullptr;
    return getWnd(panel * rows * columns + cell);
}

QXImageWnd* QXImageView::getPaneModel(int panel) const
{
    return panel >= 0 && panel < static_cast<int>(monitorInfos.size())
               ? monitorInfos[static_cast<std::size_t>(panel)]->zoomWnd
               : nullptr;
}

QXImageWnd* QXImageView::findImageWnd(bool fromActive, bool visibleOnly)
{
    return StackLayout::findFirstEmptyWnd(document, imageWnds, fromActive, visibleOnly);
}

void QXImageView::getVisibleImageWnds(std::vector<QXImageWnd*>& out) const
{
    for (QXImageWnd* pane : imageWnds)
        if (isOwnVisible(pane))
            out.push_back(pane);
}

void QXImageView::getVisibleStackWnds(std::vector<QXImageWnd*>& out) const
{
    StackLayout::collectTargetWnds(document, imageWnds, out);
}

void QXImageView::collectPanelWnds(std::vector<QXImageWnd*>& out, int panel, bool onlyNotReady) const
{
    int columns = 1, rows = 1;
    getCellGrid(columns, rows);
    if (conf && conf->layoutJoinMonitor && !conf->layoutSingleMonitor)
        columns = 1;
    for (int cell = 0; cell < rows * columns; ++cell) {
        QXImageWnd* pane = getWndAt(panel, cell);
        if (!isOwnVisible(pane) || !pane->getImageModel())
            continue;
        if (!onlyNotReady || !pane->getImageModel()->isReady())
            out.push_back(pane);
    }
}

void QXImageView::collectRowWnds(std::vector<QXImageWnd*>& out, int panelRow, int row) const
{
    StackLayout::collectRowWnds(imageWnds, currentGrid(), panelRow, row, out);
}

void QXImageView::collectColumnWnds(std::vector<QXImageWnd*>& out, int panelColumn, int column) const
{
    StackLayout::collectColumnWnds(imageWnds, currentGrid(), panelColumn, column, out);
}

QXImageWnd* QXImageView::neighbourWnd(const QXImageWnd* pane, int columns, int rows) const
{
    return StackLayout::getNeighbourWnd(imageWnds, currentGrid(), pane, columns, rows);
}

QXImageWnd* QXImageView::stepWnd(QXImageWnd* pane, int n) const
{
    return StackLayout::stepWnd(document, imageWnds, pane, n);
}

void QXImageView::collectWndsFrom(QXImageWnd* pane, int mode, std::vector<QXImageWnd*>& out) const
{
    if (mode & 1)
        StackLayout::collectWndsFrom(document, imageWnds, pane, out);
    else
        StackLayout::collectWndsFromInPanel(document, imageWnds, currentGrid(), pane, out);
}

void QXImageView::invalidateAll(bool erase)
{
    for (QXImageWnd* pane : imageWnds)
        pane->invalidate(erase);
    if (seriesListWnds)
        seriesListWnds->invalidatePanes(erase);
}

void QXImageView::startNewPanes()
{
    // Only the first pane that starts its stack here may start playing it.
    bool first = true;
    for (QXImageWnd* pane : imageWnds)
        if (ImageModel* model = pane->getImageModel(); model && model->isReady() && !model->isShown()) {
            pane->onModelShown(first);
            first = false;
        }
}

void QXImageView::stopAutoPagingAll()
{
    for (QXImageWnd* pane : imageWnds)
        if (pane->isAutoPaging())
            pane->startAutoPaging(0);
    if (seriesListWnds)
        seriesListWnds->stopAutoPaging();
}

// Spans and arrangement ------------------------------------------------------------

bool QXImageView::setSpan(QXImageWnd* pane, int columns, int rows)
{
    const int i = indexOfPane(pane);
    if (i < 0 || columns < 0 || rows < 0)
        return false;
    Placement& place = placements[static_cast<std::size_t>(i)];
    if (place.spanColumns == columns && place.spanRows == rows)
        return false;
    place.spanColumns = columns;
    place.spanRows = rows;
    return true;
}

void QXImageView::growSpan(QXImageWnd* pane, int columns, int rows)
{
    const int i = indexOfPane(pane);
    if (i < 0)
        return;
    Placement& place = placements[static_cast<std::size_t>(i)];
    const int c = place.spanColumns + columns;
    const int r = place.spanRows + rows;
    const CellGrid grid = currentGrid();
    if (c < 0 || r < 0 || (c == place.spanColumns && r == place.spanRows))
        return;
    if (place.column + c >= grid.cellColumns || place.row + r >= grid.cellRows)
        return;
    place.spanColumns = c;
    place.spanRows = r;
}

bool QXImageView::resetAllSpans()
{
    bool changed = false;
    for (QXImageWnd* pane : imageWnds)
        changed = setSpan(pane, 0, 0) || changed;
    if (changed)
        recalcLayout(false);
    return changed;
}

bool QXImageView::resetSelectedSpans()
{
    bool changed = false;
    for (QXImageWnd* pane : imageWnds)
        if (pane->getImageModel() && pane->getImageModel()->isSelected())
            changed = setSpan(pane, 0, 0) || changed;
    if (changed)
        recalcLayout(false);
    return changed;
}

bool QXImageView::growSelectedSpans(int columns, int rows)
{
    bool any = false;
    for (QXImageWnd* pane : imageWnds)
        if (pane->getImageModel() && pane->getImageModel()->isSelected()) {
            growSpan(pane, columns, rows);
            any = true;
        }
    if (any)
        recalcLayout(false);
    return any;
}

bool QXImageView::toggleActivePanelZoom()
{
    QXImageWnd* active = getActiveWnd(false);
    const Placement* place = placementOf(active);
    if (!place)
        return false;
    setPanelZoomWnd(place->panel, getPaneModel(place->panel) ? nullptr : active);
    recalcLayout(false);
    return true;
}

bool QXImageView::mergeAtBorder(POINT point)
{
    if (conf && conf->layoutJoinMonitor)
        return false;
    const CellGrid grid = currentGrid();
    const QPoint p(point.x, point.y);
    for (int panel = 0; panel < grid.panelCount(); ++panel) {
        if (getPaneModel(panel))
            continue;
        for (int cell = 0; cell < grid.cellsPerPanel(); ++cell) {
            const int index = panel * grid.cellsPerPanel() + cell;
            QXImageWnd* pane = getWnd(index);
            if (!pane)
                return false;
            const Placement& place = placements[static_cast<std::size_t>(index)];
            const QRect g = pane->geometry();
            // Right and bottom lie just outside, as the window rectangles have them.
            const int l = g.left(), t = g.top(), r = g.left() + g.width(), b = g.top() + g.height();
            const QRect rightZone(QPoint(r - 10, t), QPoint(r + 10 - 1, b + 10 - 1));
            const QRect bottomZone(QPoint(l, b - 10), QPoint(r + 10 - 1, b + 10 - 1));
            const bool rightHit = rightZone.contains(p);
            const bool bottomHit = bottomZone.contains(p);
            if (!rightHit && !bottomHit)
                continue;
            int dx = 0;
            if (rightHit && place.column + place.spanColumns < grid.cellColumns - 1) {
                const QXImageWnd* next = getWnd(index + 1);
                dx = (next ? placements[static_cast<std::size_t>(index + 1)].spanColumns : 0) + 1;
            }
            if (bottomHit && place.row + place.spanRows < grid.cellRows - 1) {
                const int below = index + grid.cellColumns;
                const int dy = (getWnd(below) ? placements[static_cast<std::size_t>(below)].spanRows : 0) + 1;
                growSpan(pane, dx, dy);
                recalcLayout(false);
                return true;
            }
            if (dx > 0) {
                growSpan(pane, dx, 0);
                recalcLayout(false);
                return true;
            }
            return false;
        }
    }
    return false;
}

void QXImageView::swapPaneModels(int a, int b)
{
    QXImageWnd* pa = getWnd(a);
    QXImageWnd* pb = getWnd(b);
    if (!pa || !pb || a == b)
        return;
    ImageModel* ma = pa->getImageModel();
    ImageModel* mb = pb->getImageModel();
    pa->setImageModel(mb);
    pb->setImageModel(ma);
    if (document)
        document->swapModels(ma, mb);
}

bool QXImageView::moveStackWnd(ImageModel* a, ImageModel* b, bool swap)
{
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    int i = -1, j = -1;
    for (int n = 0; n < static_cast<int>(imageWnds.size()) && (i < 0 || j < 0); ++n) {
        QXImageWnd* pane = imageWnds[static_cast<std::size_t>(n)];
        if (!isOwnVisible(pane))
            continue;
        if (pane->getImageModel() == a)
            i = n;
        else if (pane->getImageModel() == b)
            j = n;
    }
    if (i < 0 || j < 0)
        return false;
    if (swap)
        swapPaneModels(i, j);
    else if (i < j)
        for (int n = j; n > i; --n)
            swapPaneModels(n, n - 1);
    else
        for (int n = j; n < i; ++n)
            swapPaneModels(n, n + 1);
    if (hooks().updatePalettes)
        hooks().updatePalettes();
    return true;
}

int QXImageView::arrangeFromActive(int mode)
{
    QXImageWnd* active = getActiveWnd(false);
    if (!active)
        return 0;
    std::vector<QXImageWnd*> panes;
    collectWndsFrom(active, mode, panes);
    std::size_t q = 0;
    for (QXImageWnd* pane : panes) {
        ImageModel* m = pane->getImageModel();
        if (m && m->isReady()) {
            QXImageWnd* target = panes[q];
            if (target != pane)
                swapPaneModels(indexOfPane(pane), indexOfPane(target));
            ++q;
        } else if (m) {
            m->setSelected(false);
            m->setGroupNumber(-1);
        }
    }
    if (document)
        document->setActiveModel(active->getImageModel());
    return 1;
}

bool QXImageView::applyToTargetWnds(bool all, bool sortOn, int sortKind)
{
    BGImageThreadLocker locker(document);
    QXImageWnd* pane = nullptr;
    if (!all) {
        // [OPTION] ISORATE:KEYBOARD: the Ctrl key picks the pane under the cursor.
        const bool isolateKeyboard = conf && !conf->isorateKeyboardOff;
        pane = getActiveWnd(!isolateKeyboard);
        if (!pane) {
            const QPoint p = QCursor::pos();
            pane = getWndAtPoint(POINT{p.x(), p.y()});
        }
        if (!pane)
            return false;
    }
    StackLayout::sortStacks(document, pane, sortOn, sortOn ? sortKind : -1, all);
    recalcLayout(false);
    if (pane && document && document->getActiveModel() != pane->getImageModel()) {
        if (ImageModel* old = document->getActiveModel(); old && !old->isReady()) {
            old->setSelected(false);
            old->setGroupNumber(-1);
        }
        document->setActiveModel(pane->getImageModel());
    }
    return true;
}

std::string QXImageView::toolTipTextAt(POINT point) const
{
    for (const ThumListBox* strip : thumbStrips)
        if (!strip->isHidden() && screenRectOf(strip).contains(QPoint(point.x, point.y)))
            return cutCharacters(strip->getToolTipText(point), 79);
    return {};
}

// Messages ---------------------------------------------------------------------------

bool QXImageView::preTranslateKey(QObject* watched, const QKeyEvent& key)
{
    const unsigned code = util::virtualKeyFromEvent(key);
    if (code == 0)
        return false;
    if (accordionWnd && watched == accordionWnd)
        return accordionWnd->handleKey(code);
    QXImageWnd* active = getActiveWnd(false);
    if (active && active->onShortcutKey(code))
        return true;
    // The division steps of a key the pane did not take go to the main
    // window as well; the key goes on.
    static constexpr CommandId kDivisionSteps[] = {
        CommandId::DIVOFFSET_NEXT,     CommandId::DIVOFFSET_NEXTPAGE,  CommandId::DIVOFFSET_PREV,
        CommandId::DIVOFFSET_PREVPAGE, CommandId::DIVOFFSET_PREV_LINE, CommandId::DIVOFFSET_NEXT_LINE,
    };
    KeyConfigCtrl* keys = ViewContext::keyConfig();
    IMainFrame* frame = ViewContext::mainFrame();
    const unsigned command = keys ? keys->translateKey(nullptr, code) : 0;
    if (frame && command != 0)
        for (const CommandId step : kDivisionSteps)
            if (command == static_cast<unsigned>(toInt(step)))
                frame->postCommand(command);
    return false;
}

bool QXImageView::eventFilter(QObject* watched, QEvent* e)
{
    // Keys for the view or a pane go to the active pane first (the Ctrl
    // key picks the pane under the cursor); its key-up ends what it began.
    if (e->type() == QEvent::KeyPress && preTranslateKey(watched, *static_cast<QKeyEvent*>(e)))
        return true;
    if (e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) {
        QXImageWnd* active = getActiveWnd(false);
        if (active && active != watched)
            active->onShortcutKeyUp();
    }
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const std::string text = toolTipTextAt(POINT{help->globalPos().x(), help->globalPos().y()});
        if (!text.empty()) {
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), this, QRect(), 15000);
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(e);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers().testFlag(Qt::AltModifier)) {
            const QPoint p = mapFromGlobal(mouse->globalPosition().toPoint());
            if (mergeAtBorder(POINT{p.x(), p.y()}))
                return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
