#pragma once

// The values of the viewer settings that the document itself reads: the
// monitor and stack-grid layout that decide how many panes are on screen,
// the two display modes of the main frame, and the measuring cursor's
// stack rule. The viewer configuration fills them.

#include <string_view>

struct DocumentSettings {
    int monitorColumns = 1;  // [MONITOR] MONITOR_ROWCOL, first value
    int monitorRows = 1;     // [MONITOR] MONITOR_ROWCOL, second value
    int monitorSplit = 1;    // [STATE] MONITOR_SPLIT
    int gridColumns = 1;     // the stack grid of the current layout
    int gridRows = 1;
    bool joinedMonitors = false;       // runtime display mode, starts off
    bool virtualSingleScreen = false;  // runtime display mode, starts off
    int anyStack = 0;                  // [TINYMEASURE] ANYSTACK

    // "select" 1, "study" 2, "all" 3, anything else 0.
    static int anyStackFromText(std::string_view text)
    {
        if (text == "select")
            return 1;
        if (text == "study")
            return 2;
        if (text == "all")
            return 3;
        return 0;
    }
};
