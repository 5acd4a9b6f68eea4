#pragma once

// The modifier keys held while the current input event is handled. The
// window layer's input translation sets it from each event before the event
// reaches the tools and the key tables, which read it in place of asking the
// keyboard.

struct KeyState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // Which Shift key is held, when the event tells.
    bool leftShift = false;
    bool rightShift = false;

    // The process-wide state (user-interface thread only).
    static KeyState& current();
};
