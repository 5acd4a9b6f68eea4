#pragma once

// One key binding: the command of the program's command table and whether
// the binding is global (translated by the application-wide key filter
// only, never in a window).

struct KeyConfigItem {
    unsigned command = 0;
    bool global = false;
};
