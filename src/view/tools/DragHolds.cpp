#include "view/tools/DragHolds.h"

#include "image/CursorStack.h"
#include "view/tools/MHandlerHolder.h"

void DragHolds::take(MHandlerHolder* holder, bool cursorPushed)
{
    release();
    if (!holder)
        return;
    holder->setLoaderLocked(true);
    holder_ = holder;
    cursorPushed_ = cursorPushed;
}

void DragHolds::release()
{
    if (!holder_)
        return;
    if (cursorPushed_)
        CursorStack::instance().pop();
    MHandlerHolder* holder = holder_;
    holder_ = nullptr;
    cursorPushed_ = false;
    holder->setLoaderLocked(false);
}
