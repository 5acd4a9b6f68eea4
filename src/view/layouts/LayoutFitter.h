#pragma once

// The pane grid for a number of stacks by a display profile's division
// rule: what the main frame's layout fitting computes before it hands the
// grid to the view. Pure arithmetic over the counts it is given; every
// count is bounded, so settings or saved states with zero or huge values
// give a usable grid.

class ProfileLayout;

class LayoutFitter {
public:
    // A grid side and a whole grid hold at most this many panes.
    static constexpr int kMaxSide = 32;
    static constexpr int kMaxPanes = 256;

    struct Input {
        int monitorRows = 1;     // [MONITOR] MONITOR_ROWCOL, first number
        int monitorColumns = 1;  // second number
        int monitorSplit = 1;    // [STATE] MONITOR_SPLIT in force
        int lastShown = 0;       // 1 + index of the last stack holding a series, 0 when none
        int freeBefore = 0;      // stacks without series before it
        int newStacks = 0;
        int currentRows = 1;     // the view's rows now
        int clientWidth = 0;     // the view's client area (rule "auto")
        int clientHeight = 0;
    };
    struct Result {
        bool change = false;  // false: leave the layout as it is (rule "none")
        int columns = 1;
        int rows = 1;
        bool join = false;
        bool single = false;
    };

    static Result fit(const ProfileLayout& profile, const Input& input);

    // Brings a grid into the bounds above (each side 1..kMaxSide, at most
    // kMaxPanes panes; the longer side gives way first).
    static void bound(int& columns, int& rows);
};
