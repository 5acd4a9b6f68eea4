#pragma once

// The program's command table: every command's id, its name (the text that
// settings files store in place of the id) and its icon. This table carries
// the commands that the key bindings, the mouse gestures and the pane's
// tools name; the main frame's full table takes its place with the same
// two look-ups.

#include <string_view>
#include <vector>

struct CommandEntry {
    unsigned id;
    const char* name;
    const char* icon;
};

class CommandTable {
public:
    // The entry of a name (case-sensitive) or an id; null when the table has
    // none.
    static const CommandEntry* findByName(std::string_view name);
    static const CommandEntry* findById(unsigned id);
    // The id of a name, 0 when the table lacks it.
    static unsigned idOf(std::string_view name);
    // Every entry, ordered by id.
    static const std::vector<CommandEntry>& entries();
};
