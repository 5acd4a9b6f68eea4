#include "ui/CursorStack.h"

#include <QGuiApplication>

CursorStack& CursorStack::instance()
{
    static CursorStack stack;
    return stack;
}

bool CursorStack::pushCursor(int cursorId)
{
    if (!qGuiApp || suspended_)
        return false;
    QCursor cursor;
    if (cursorId == kArrow)
        cursor = QCursor(Qt::ArrowCursor);
    else if (cursorId == kWait)
        cursor = QCursor(Qt::WaitCursor);
    else if (auto it = cursors_.find(cursorId); it != cursors_.end())
        cursor = it->second;
    else
        return false;
    QGuiApplication::setOverrideCursor(cursor);
    ++depth_;
    return true;
}

bool CursorStack::pop()
{
    if (depth_ == 0 || !qGuiApp)
        return false;
    QGuiApplication::restoreOverrideCursor();
    --depth_;
    return true;
}

ScopedCursor::ScopedCursor(int cursorId) : pushed_(CursorStack::instance().pushCursor(cursorId)) {}

ScopedCursor::~ScopedCursor()
{
    if (pushed_)
        CursorStack::instance().pop();
}
