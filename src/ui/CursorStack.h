#pragma once

// The program's cursor stack over Qt's override cursors: pushing shows a
// cursor over the whole application, popping brings back the one before.

#include <QCursor>

#include <map>

class CursorStack {
public:
    static constexpr int kArrow = 32512;
    static constexpr int kWait = 32514;

    // The process-wide stack.
    static CursorStack& instance();

    // Shows the cursor: the system's arrow or wait cursor for those two ids,
    // else the application's cursor of that id. False, without change, when
    // there is no application yet, the stack is suspended or the cursor is
    // unknown.
    bool pushCursor(int cursorId);
    // Brings back the cursor before the last push; false when none is left.
    bool pop();
    // While suspended nothing is pushed.
    void setSuspended(bool suspended) { suspended_ = suspended; }
    int depth() const { return depth_; }

    // The application's own cursors by id.
    void addCursor(int cursorId, const QCursor& cursor) { cursors_[cursorId] = cursor; }

private:
    std::map<int, QCursor> cursors_;
    int depth_ = 0;
    bool suspended_ = false;
};

// Shows a cursor (usually the wait cursor) while a block of work runs.
class ScopedCursor {
public:
    explicit ScopedCursor(int cursorId = CursorStack::kWait);
    ~ScopedCursor();
    ScopedCursor(const ScopedCursor&) = delete;
    ScopedCursor& operator=(const ScopedCursor&) = delete;

private:
    bool pushed_;
};
