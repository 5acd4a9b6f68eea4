#include "ui/BarState.h"

#include "settings/IniFile.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

struct DockArea {
    Qt::ToolBarArea area;
    int dockBarId;
};

// The order in which the dock bars are collected.
constexpr DockArea kDockAreas[] = {
    {Qt::TopToolBarArea, CDockState::kDockBarTop},
    {Qt::BottomToolBarArea, CDockState::kDockBarBottom},
    {Qt::LeftToolBarArea, CDockState::kDockBarLeft},
    {Qt::RightToolBarArea, CDockState::kDockBarRight},
};

int areaIndex(Qt::ToolBarArea area)
{
    for (std::size_t i = 0; i < std::size(kDockAreas); ++i)
        if (kDockAreas[i].area == area)
            return int(i);
    return -1;
}

Qt::ToolBarArea areaOfDockBar(int id)
{
    for (const DockArea& a : kDockAreas)
        if (a.dockBarId == id)
            return a.area;
    return Qt::NoToolBarArea;
}

int unmarkedId(int id)
{
    return id >= CDockState::kPlaceholder ? id & 0xFFFF : id;
}

// The frame's own tool bars by id; the first of two bars with one name wins.
std::map<int, QToolBar*> toolBarsById(const QMainWindow& frame)
{
    std::map<int, QToolBar*> bars;
    for (QToolBar* bar : frame.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (const int id = MFCUtil::toolBarId(*bar))
            bars.emplace(id, bar);
    return bars;
}

QToolBar* findBar(const std::map<int, QToolBar*>& bars, int id)
{
    const auto it = bars.find(id);
    return it == bars.end() ? nullptr : it->second;
}

} // namespace

namespace MFCUtil {

int toolBarId(const QToolBar& bar)
{
    const QString name = bar.objectName();
    if (name.size() < 2 || name.size() > 6 || name[0] != u'c')
        return 0;
    int id = 0;
    for (qsizetype i = 1; i < name.size(); ++i) {
        if (name[i] < u'0' || name[i] > u'9')
            return 0;
        id = id * 10 + (name[i].unicode() - u'0');
    }
    return id >= 1 && id <= 0xFFFF ? id : 0;
}

void getDockState(const QMainWindow& frame, CDockState& state)
{
    state.clear();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        state.screenCX = screen->geometry().width();
        state.screenCY = screen->geometry().height();
    }
    const std::map<int, QToolBar*> byId = toolBarsById(frame);
    std::vector<int> lists[std::size(kDockAreas)];
    std::vector<CDockState::BarInfo> barEntries;
    // The main window's layout delivers its tool bars area by area, row by
    // row, in the order of each row, hidden and floating ones included.
    const QLayout* layout = frame.layout();
    for (int i = 0; layout && i < layout->count(); ++i) {
        const QLayoutItem* item = layout->itemAt(i);
        auto* bar = qobject_cast<QToolBar*>(item ? item->widget() : nullptr);
        const int id = bar ? toolBarId(*bar) : 0;
        if (!id || findBar(byId, id) != bar)
            continue;
        const int index = areaIndex(frame.toolBarArea(bar));
        if (index < 0)
            continue;
        std::vector<int>& list = lists[index];
        if (list.empty())
            list.push_back(0);
        else if (list.size() > 1 && frame.toolBarBreak(bar) && list.back() != 0)
            list.push_back(0);
        CDockState::BarInfo entry;
        entry.barId = id;
        entry.visible = !bar->isHidden();
        entry.horz = bar->orientation() == Qt::Horizontal;
        entry.floating = bar->isFloating();
        if (entry.floating) {
            entry.pos = POINT{bar->pos().x(), bar->pos().y()};
            entry.docking = true;
            entry.mruDockId = kDockAreas[index].dockBarId;
            entry.mruFloatPos = entry.pos;
        }
        list.push_back(entry.floating ? id + CDockState::kPlaceholder : id);
        barEntries.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < std::size(kDockAreas); ++i) {
        CDockState::BarInfo dock;
        dock.barId = kDockAreas[i].dockBarId;
        dock.dockBar = true;
        dock.barIds = lists[i].empty() ? std::vector<int>{0} : std::move(lists[i]);
        if (dock.barIds.back() != 0)
            dock.barIds.push_back(0);
        state.bars.push_back(std::move(dock));
    }
    state.bars.insert(state.bars.end(), barEntries.begin(), barEntries.end());
}

void floatToolBar(QMainWindow& frame, QToolBar& bar, const QPoint& pos)
{
    if (bar.parentWidget() != &frame)
        return;
    if (frame.toolBarArea(&bar) == Qt::NoToolBarArea)
        frame.addToolBar(&bar);
    const bool visible = !bar.isHidden();
    bar.hide();
    // The window kind of a bar that the user tears off its dock.
    bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    bar.adjustSize();
    bar.move(pos);
    if (visible)
        bar.show();
    if (QLayout* layout = frame.layout())
        layout->invalidate();
}

void setDockState(QMainWindow& frame, const CDockState& state)
{
    const std::map<int, QToolBar*> byId = toolBarsById(frame);

    // The rows of each dock bar, with the bars the frame has, each bar once.
    using Rows = std::vector<std::vector<QToolBar*>>;
    std::vector<std::pair<Qt::ToolBarArea, Rows>> plan;
    std::vector<QToolBar*> placed;
    for (const CDockState::BarInfo& dock : state.bars) {
        const Qt::ToolBarArea area = areaOfDockBar(dock.barId);
        if (!dock.dockBar || area == Qt::NoToolBarArea)
            continue;
        Rows rows(1);
        for (const int id : dock.barIds) {
            if (id == 0) {
                if (!rows.back().empty())
                    rows.emplace_back();
                continue;
            }
            QToolBar* bar = findBar(byId, unmarkedId(id));
            if (!bar || std::find(placed.begin(), placed.end(), bar) != placed.end())
                continue;
            placed.push_back(bar);
            rows.back().push_back(bar);
        }
        if (rows.back().empty())
            rows.pop_back();
        plan.emplace_back(area, std::move(rows));
    }

    // Each area keeps the bars the layout does not name; the named ones
    // follow them row by row, the first row continuing their last one.
    if (QLayout* layout = frame.layout())
        for (QToolBar* bar : placed)
            layout->removeWidget(bar);
    for (const auto& [area, rows] : plan)
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r > 0)
                frame.addToolBarBreak(area);
            for (QToolBar* bar : rows[r])
                frame.addToolBar(area, bar);
        }

    for (const CDockState::BarInfo& entry : state.bars) {
        QToolBar* bar = entry.dockBar ? nullptr : findBar(byId, entry.barId);
        if (!bar)
            continue;
        const bool isPlaced = std::find(placed.begin(), placed.end(), bar) != placed.end();
        if (entry.floating) {
            const Qt::ToolBarArea dockArea = entry.docking ? areaOfDockBar(entry.mruDockId) : Qt::NoToolBarArea;
            if (!isPlaced && dockArea != Qt::NoToolBarArea && frame.toolBarArea(bar) != dockArea)
                frame.addToolBar(dockArea, bar);
            const bool hasPos = entry.pos.x != CDockState::kNoPosition || entry.pos.y != CDockState::kNoPosition;
            const QPoint pos = hasPos ? QPoint(entry.pos.x, entry.pos.y) : bar->mapToGlobal(QPoint(0, 0));
            bar->setOrientation(entry.horz ? Qt::Horizontal : Qt::Vertical);
            floatToolBar(frame, *bar, pos);
        } else if (bar->isFloating()) {
            const Qt::ToolBarArea area = frame.toolBarArea(bar);
            frame.addToolBar(area == Qt::NoToolBarArea ? Qt::TopToolBarArea : area, bar);
        }
        if (bar->isHidden() == entry.visible)
            bar->setVisible(entry.visible);
    }
}

CDockState::Environment dockEnvironment(const QMainWindow& frame)
{
    CDockState::Environment env;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        env.screenCX = screen->geometry().width();
        env.screenCY = screen->geometry().height();
        const QRect all = screen->virtualGeometry();
        env.virtualScreen = RECT{all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
        env.monitorAt = [](int x, int y) { return QGuiApplication::screenAt(QPoint(x, y)) != nullptr; };
    }
    const QStyle* style = frame.style();
    env.frameCX = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &frame);
    env.frameCY = env.frameCX;
    env.smallCaptionCY = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame);
    std::set<int> ids;
    for (const auto& entry : toolBarsById(frame))
        ids.insert(entry.first);
    env.hasBar = [ids = std::move(ids)](int id) { return ids.count(id) != 0; };
    return env;
}

bool saveBarState(IniFile& ini, QMainWindow* frame, const std::string& profile)
{
    if (!frame)
        return false;
    CDockState state;
    getDockState(*frame, state);
    state.save(ini, profile);
    return true;
}

bool loadBarState(const IniFile& ini, QMainWindow* frame, const char* profile)
{
    if (!frame || !profile)
        return false;
    CDockState state;
    state.load(ini, profile, dockEnvironment(*frame));
    setDockState(*frame, state);
    return true;
}

} // namespace MFCUtil
