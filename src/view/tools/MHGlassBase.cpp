#include "view/tools/MHGlassBase.h"

#include "image/CursorStack.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/base/ViewContext.h"
#include "view/dialogs/GlassDlg.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <QWidget>

MHGlassBase::~MHGlassBase()
{
    // The holder is going away with its tools: only the window and the
    // cursor are put back.
    if (isDragging()) {
        locked = false;
        close();
    }
}

bool MHGlassBase::onButtonDown(int, POINT point)
{
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0)
        return false;
    if (!ToolServices::isHeldMouseMode(holder, kind.mouseMode))
        return false;
    QXImageDoc* document = getDocument();
    IMainFrame* frame = ViewContext::mainFrame();
    if (!document || !frame)
        return false;
    holder->stopTimers();
    ImageModel* stack = kind.activeStack ? document->getActiveModel() : getImageModel();
    if (!stack || !stack->hasFocusImage())
        return false;
    GlassDlg* window = frame->getGlassDlg(KeyState::current().shift, kind.magnifier);
    if (!window)
        return false;
    model = stack;
    image = stack->getFocusImage();
    glass = window;
    beginDrag(point);
    holder->setLoaderLocked(true);
    locked = true;
    cursorPushed = CursorStack::instance().push(kBlankCursor);
    // The wrap window draws every move, the first included, without the
    // wait cursor.
    shown = !kind.magnifier;
    onMouseMove(point);
    return true;
}

bool MHGlassBase::onMouseMove(POINT point)
{
    if (!image || !glass)
        return true;
    POINT tile = point;
    holder->toTilePoint(tile, -1);
    image->windowToScaledPoint(tile, true);
    imagePoint = tile;
    if (QWidget* wnd = getWnd()) {
        const QPoint global = wnd->mapToGlobal(QPoint(point.x, point.y));
        screenPoint = POINT{global.x(), global.y()};
    }
    if (!shown) {
        const bool wait = CursorStack::instance().pushSystem(kWaitCursor);
        showAgain();
        if (wait)
            CursorStack::instance().pop();
        shown = true;
    } else {
        showAgain();
    }
    return true;
}

void MHGlassBase::showAgain()
{
    if (glass)
        glass->showAt(getDocument(), model, image, getWnd(), imagePoint, screenPoint);
}

void MHGlassBase::close()
{
    if (cursorPushed)
        CursorStack::instance().pop();
    cursorPushed = false;
    if (locked && holder)
        holder->setLoaderLocked(false);
    locked = false;
    if (glass)
        if (IMainFrame* frame = ViewContext::mainFrame())
            frame->closeGlassDlg();
    model = nullptr;
    image = nullptr;
    glass = nullptr;
    imagePoint = screenPoint = POINT{};
    shown = false;
}

void MHGlassBase::onButtonUp(int, POINT)
{
    close();
    endDrag();
}

void MHGlassBase::cancelDrag(bool full)
{
    close();
    MHandler::cancelDrag(full);
}
