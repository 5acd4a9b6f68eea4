#pragma once

// What a started drag holds until it ends: the holder's loader lock and
// the cursor it pushed. Released once, on whichever end comes first.

class MHandlerHolder;

class DragHolds {
public:
    DragHolds() = default;
    DragHolds(const DragHolds&) = delete;
    DragHolds& operator=(const DragHolds&) = delete;
    ~DragHolds() { release(); }

    // Locks the loader; cursorPushed tells whether the caller pushed a
    // cursor that the release pops.
    void take(MHandlerHolder* holder, bool cursorPushed);
    void release();
    bool isHeld() const { return holder_ != nullptr; }

private:
    MHandlerHolder* holder_ = nullptr;
    bool cursorPushed_ = false;
};
