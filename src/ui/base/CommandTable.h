#pragma once

// The viewer's command vocabulary: every command's id, its stable text name
// (the form in which tool bars, pop-up lists, key and gesture bindings and
// macros store it) and its group. The table is fixed data of the program;
// lookups by id and by name resolve a repeated id or name to its last
// record. So far the table holds the commands the key bindings, the mouse
// gestures and the pane's tools name, and the groups the settings need by
// name (the composite commands and the outside programs); the rest of the
// commands and the factory lists of the pop-up menus and palettes come with
// the full table, in place of these.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CommandEntry {
    int group = 0;
    int id = 0;
    std::string name;
    int icon = -1;  // number in the icon library, -1 without one
};

class CommandTable {
public:
    CommandTable() = delete;

    // The whole table in its order.
    static const std::vector<CommandEntry>& entries();
    // The entry of the id or of exactly the name (bytes compared, case
    // matters); null when there is none. Ids 0 and -1 are list values
    // (separator, placeholder), never entries.
    static const CommandEntry* findById(int id);
    static const CommandEntry* findByName(std::string_view name);
    // The id of exactly the name, 0 when the table has none.
    static unsigned idOf(std::string_view name);

    // Appends the id unless the application reports the command as not
    // available; 0 and -1 are always appended. True when appended.
    static bool appendCommand(std::vector<int>& list, int id);
    // "-" appends 0, "+" appends -1, a command name its id (under the same
    // availability test); a text that names no command appends nothing.
    static bool appendCommandByName(std::vector<int>& list, const std::string& text);
    // Replaces out by the factory list of a pop-up kind (group 0) or palette
    // kind (group 4); every other place gives the empty list.
    static void getDefaultCommands(std::vector<int>& out, int group, int kind);

    // The application's availability test (true: the command is not
    // available to this user); none set: every command is available.
    using DisabledTest = std::function<bool(int id)>;
    static void setDisabledTest(DisabledTest test);
};
