#include "server/ServerWaitCursor.h"

#include "image/CursorStack.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool onUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

ServerWaitCursor::ServerWaitCursor()
{
    if (onUserInterfaceThread())
        pushed_ = CursorStack::instance().pushSystem(CursorStack::kWait);
}

ServerWaitCursor::~ServerWaitCursor()
{
    if (pushed_)
        CursorStack::instance().pop();
}
