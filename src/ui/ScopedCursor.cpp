#include "ui/ScopedCursor.h"

ScopedCursor::ScopedCursor(unsigned cursorId) : pushed_(CursorStack::instance().pushSystem(cursorId)) {}

ScopedCursor::~ScopedCursor()
{
    if (pushed_)
        CursorStack::instance().pop();
}
