#include "view/tools/HideCursorUtil.h"

#include "image/CursorStack.h"
#include "model/document/ImageModel.h"
#include "view/tools/CursorWarp.h"
#include "view/tools/MHandlerHolder.h"

#include <QWidget>

#include <cstdlib>

namespace {

POINT toScreen(const QWidget* window, POINT p)
{
    const QPoint s = window->mapToGlobal(QPoint(p.x, p.y));
    return POINT{s.x(), s.y()};
}

} // namespace

HideCursorUtil::~HideCursorUtil()
{
    end();
}

bool HideCursorUtil::begin(QWidget* window, POINT point, POINT origin, bool centreOnWindow)
{
    if (activeWnd || !window)
        return false;
    cursorPushed = CursorStack::instance().push(kBlankCursor);
    savedPos = toScreen(window, point);
    offset = POINT{origin.x - point.x, origin.y - point.y};
    if (centreOnWindow)
        centre = toScreen(window, POINT{window->width() / 2, window->height() / 2});
    lastPos = centre;
    activeWnd = window;
    warped = true;
    util::warpCursor(centre);
    return true;
}

POINT HideCursorUtil::centreOnImage(MHandlerHolder* holder, ImageModel* model)
{
    QWidget* window = holder ? holder->getWnd() : nullptr;
    if (!window || !model)
        return POINT{};
    const SIZE divide = model->getPanelDivide();
    RECT area{0, 0, window->width(), window->height()};
    if (divide.cx * divide.cy >= 2)
        holder->getTileRect(area, model->getSelectedPanel());
    centre = toScreen(window, POINT{(area.left + area.right) / 2, (area.top + area.bottom) / 2});
    return centre;
}

void HideCursorUtil::onMove(POINT point)
{
    if (!activeWnd)
        return;
    if (warped) {
        warped = false;
        return;
    }
    const POINT p = toScreen(activeWnd, point);
    offset.x += p.x - lastPos.x;
    offset.y += p.y - lastPos.y;
    if (std::abs(p.x - centre.x) > kLeash || std::abs(p.y - centre.y) > kLeash) {
        warped = true;
        util::warpCursor(centre);
        lastPos = centre;
    } else {
        lastPos = p;
    }
}

void HideCursorUtil::end()
{
    if (!activeWnd)
        return;
    util::warpCursor(savedPos);
    if (cursorPushed)
        CursorStack::instance().pop();
    cursorPushed = false;
    activeWnd = nullptr;
}
