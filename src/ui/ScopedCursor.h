#pragma once

// Shows a cursor (usually the wait cursor) on the program's cursor stack
// while a block of work runs.

#include "image/CursorStack.h"

class ScopedCursor {
public:
    // The system's arrow or wait cursor for those two ids, else the
    // program's cursor of that id.
    explicit ScopedCursor(unsigned cursorId = CursorStack::kWait);
    // Pops the cursor again when the constructor pushed it.
    ~ScopedCursor();
    ScopedCursor(const ScopedCursor&) = delete;
    ScopedCursor& operator=(const ScopedCursor&) = delete;

    bool pushed() const { return pushed_; }

private:
    bool pushed_;
};
