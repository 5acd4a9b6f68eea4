#pragma once

// Changes the application's mouse cursor and remembers the cursors it
// replaced, so that a mouse tool can set its cursor and later put back the
// one shown before. The cursor is shown as the application's override
// cursor; "no override" stands for the windows' own cursors (as a rule the
// arrow). Used on the user-interface thread only.

#include <QCursor>

#include <map>
#include <optional>
#include <vector>

class CursorStack {
public:
    // The system cursors of pushSystem.
    static constexpr unsigned kArrow = 32512;
    static constexpr unsigned kWait = 32514;

    static CursorStack& instance();

    // Makes a program cursor known under its resource id.
    void registerCursor(unsigned resourceId, const QCursor& cursor);
    // Shows the program cursor of the id; false when locked, without an
    // application or for an unknown id.
    bool push(unsigned resourceId);
    // The arrow, the wait cursor or a program cursor.
    bool pushSystem(unsigned cursorId);
    // Shows the cursor; false when locked or null.
    bool pushHandle(const QCursor* cursor);
    // Shows the cursor saved last (true), or the windows' own cursors when
    // nothing is saved (false). False and no change while locked.
    bool pop();
    // Shows the oldest saved cursor and forgets all (true); with nothing
    // saved shows the windows' own cursors (false). Ignores the lock.
    bool reset();

    // While true, push, pushHandle and pop leave the cursor alone.
    bool locked = false;

    // The cursor shown by this stack (none: the windows' own).
    std::optional<QCursor> current() const;
    std::size_t savedCount() const { return saved_.size(); }

private:
    bool show(const std::optional<QCursor>& cursor, bool save);

    std::vector<std::optional<QCursor>> saved_;
    std::map<unsigned, QCursor> cursors_;
};
