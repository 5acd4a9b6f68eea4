#include "image/CursorStack.h"

#include <QGuiApplication>

namespace {

void applyOverride(const std::optional<QCursor>& cursor)
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (cursor)
        QGuiApplication::setOverrideCursor(*cursor);
}

} // namespace

CursorStack& CursorStack::instance()
{
    static CursorStack stack;
    return stack;
}

void CursorStack::registerCursor(unsigned resourceId, const QCursor& cursor)
{
    cursors_[resourceId] = cursor;
}

std::optional<QCursor> CursorStack::current() const
{
    if (!qGuiApp || !QGuiApplication::overrideCursor())
        return std::nullopt;
    return *QGuiApplication::overrideCursor();
}

bool CursorStack::show(const std::optional<QCursor>& cursor, bool save)
{
    if (save)
        saved_.push_back(current());
    applyOverride(cursor);
    return true;
}

bool CursorStack::push(unsigned resourceId)
{
    if (!qGuiApp)
        return false;
    auto it = cursors_.find(resourceId);
    if (it == cursors_.end() || locked)
        return false;
    return show(it->second, true);
}

bool CursorStack::pushSystem(unsigned cursorId)
{
    if (!qGuiApp)
        return false;
    if (cursorId == kArrow || cursorId == kWait) {
        if (locked)
            return false;
        return show(QCursor(cursorId == kArrow ? Qt::ArrowCursor : Qt::WaitCursor), true);
    }
    return push(cursorId);
}

bool CursorStack::pushHandle(const QCursor* cursor)
{
    if (locked || !cursor || !qGuiApp)
        return false;
    return show(*cursor, true);
}

bool CursorStack::pop()
{
    if (locked || !qGuiApp)
        return false;
    if (!saved_.empty()) {
        std::optional<QCursor> last = saved_.back();
        saved_.pop_back();
        return show(last, false);
    }
    show(std::nullopt, false);
    return false;
}

bool CursorStack::reset()
{
    if (!qGuiApp) {
        saved_.clear();
        return false;
    }
    if (!saved_.empty()) {
        std::optional<QCursor> oldest = saved_.front();
        saved_.clear();
        return show(oldest, false);
    }
    show(std::nullopt, false);
    return false;
}
