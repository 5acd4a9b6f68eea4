#include "view/tools/MHandler.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/MovieSettings.h"
#include "settings/config/QXImageConf.h"
#include "view/base/VirtualKey.h"
#include "view/base/ViewContext.h"
#include "view/tools/MHandlerHolder.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The button of a button message, 0 for other messages.
int buttonOfMessage(unsigned message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return MHandler::kLeft;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return MHandler::kMiddle;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return MHandler::kRight;
    default:
        return 0;
    }
}

} // namespace

MHandler::MHandler(MHandlerHolder* owner, std::uint16_t mask) : holder(owner), buttonMask(mask) {}

MHandler::~MHandler() = default;

bool MHandler::onButtonDown(int, POINT) { return false; }
void MHandler::onButtonUp(int, POINT) {}
bool MHandler::onMouseMove(POINT) { return false; }
bool MHandler::onButtonDblClk(int, POINT) { return false; }
bool MHandler::onMouseWheel(int, POINT) { return false; }
bool MHandler::onDeleteKey() { return true; }
bool MHandler::onMouseHover(POINT) { return false; }

bool MHandler::handleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    const int button = buttonOfMessage(message);
    if (button != 0 && (buttonMask & button) == 0)
        return false;
    const POINT point = pointFromParam(lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (dragging) {
            cancelDrag(true);
            if (MHandlerHolder::routedHolderDestroyed())
                return true;
        }
        return onButtonDown(button, point);
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        if (!dragging)
            return false;
        onButtonUp(button, point);
        return true;
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        return onButtonDblClk(button, point);
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER: {
        if (!dragging)
            return false;
        bool keep = message == WM_MOUSEMOVE ? onMouseMove(point) : onMouseHover(point);
        if (!keep && !MHandlerHolder::routedHolderDestroyed())
            cancelDrag(true);
        return true;
    }
    case WM_MOUSEWHEEL:
        return onMouseWheel(wheelDeltaFromParam(wParam), point);
    case WM_KEYDOWN:
        return wParam == vk::Delete ? onDeleteKey() : false;
    case WM_KILLFOCUS:
    case WM_NCACTIVATE:
    case WM_CAPTURECHANGED:
        if (message == WM_NCACTIVATE && wParam != 0)
            return false;
        if (message == WM_CAPTURECHANGED && holder &&
            lParam == reinterpret_cast<LPARAM>(holder->getWnd()))
            return false;
        if (dragging)
            cancelDrag(true);
        return false;
    default:
        return false;
    }
}

void MHandler::cancelDrag(bool)
{
    endDrag();
}

void MHandler::beginDrag(POINT point)
{
    if (dragging)
        return;
    dragging = true;
    dragStart = point;
    if (holder)
        holder->captureMouse();
}

void MHandler::endDrag()
{
    if (!dragging)
        return;
    dragStart = POINT{};
    dragging = false;
    if (holder)
        holder->releaseMouse();
}

int MHandler::dragMargin()
{
    // A margin of 0 or less would make every press a drag at once, so that
    // no click survives: the threshold is at least one pixel.
    const QXImageConf* conf = ViewContext::conf();
    return std::max(1, conf ? conf->dragMargin : 10);
}

bool MHandler::isBeyondDragThreshold(POINT point) const
{
    const int margin = dragMargin();
    return std::abs(point.x - dragStart.x) >= margin || std::abs(point.y - dragStart.y) >= margin;
}

void MHandler::toImagePoint(POINT& out, POINT in, ImageModel* model) const
{
    out = in;
    if (model && pressedOnSecondImage && model->isStereo()) {
        const ImageInfo* focus = model->getFocusImage();
        if (focus && util::isMovieImage(focus))
            out.x -= model->getPanelSize().cx;
    }
    if (holder)
        holder->toTilePoint(out, -1);
}

void MHandler::toTilePoint(POINT& point) const
{
    if (holder)
        holder->toTilePoint(point, -1);
}

QWidget* MHandler::getWnd() const { return holder ? holder->getWnd() : nullptr; }
QXImageDoc* MHandler::getDocument() const { return holder ? holder->getDocument() : nullptr; }
ImageModel* MHandler::getImageModel() const { return holder ? holder->getImageModel() : nullptr; }
int MHandler::getImageIndexAt(POINT point) const { return holder ? holder->getImageIndexAt(point) : -1; }
