#pragma once

// The viewer's command vocabulary: the fixed table of every command's id,
// its stable text name (the form in which tool bars, pop-up lists, key,
// mouse-button and gesture bindings, macros and palettes store it), its
// group, the places a user may put it and its icon number; the group table;
// which commands and groups the command editor offers for a place; and the
// factory lists of the pop-up menus and palettes.
//
// The records are data (Commands.def). Where an id or a name occurs twice,
// lookups return the later record; the editor lists walk the records in
// table order. Availability, the flavour, the option switches and the
// labels come from the application context (util/AppContext.h).

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where a user may place a command (or the commands of a group), in the
// order P right-click pop-up menu, B custom tool bar, K shortcut key and
// mouse button, M macro, L palette, G gesture.
struct CommandPlaces {
    bool popup;
    bool toolBar;
    bool key;
    bool macro;
    bool palette;
    bool gesture;
};

struct CommandEntry {
    int group;
    int id;
    CommandPlaces places;
    const char* name;
    int icon;  // number in the icon library, -1 without one
};

struct CommandGroup {
    int number;
    int textId;  // string-table id of the group's text, 0 for none
    CommandPlaces places;
    int count;  // records of the group
};

class CommandTable {
public:
    CommandTable() = delete;

    static constexpr int kRecordCount = 1650;
    static constexpr int kGroupCount = 60;

    // Places a user puts commands in (the kind of a place); the position
    // says which one of the kind (pop-up kind, key table, palette kind).
    static constexpr int kPlacePopup = 0;
    static constexpr int kPlaceToolBar = 1;
    static constexpr int kPlaceKey = 2;
    static constexpr int kPlaceMacro = 3;
    static constexpr int kPlacePalette = 4;
    static constexpr int kPlaceGesture = 5;
    static constexpr int kPlaceMouseButton = 6;
    // Bits of the modifiers of a key being assigned.
    static constexpr int kModifierShift = 1;
    static constexpr int kModifierAlt = 2;
    static constexpr int kModifierCtrl = 4;

    // The whole table in its order, and the groups by number.
    static std::span<const CommandEntry> entries();
    static std::span<const CommandGroup> groups();
    // The entry of the id or of exactly the name (bytes compared, case
    // matters); null when there is none. Ids 0 and -1 are list values
    // (separator, marker), never entries.
    static const CommandEntry* findById(int id);
    static const CommandEntry* findByName(std::string_view name);
    // The id of exactly the name, 0 when the table has none.
    static unsigned idOf(std::string_view name);

    // Whether the application reports the command as not available to this
    // user, flavour and option set; 0 and -1 never are.
    static bool isCommandDisabled(int id);
    // Appends the id unless the command is not available; 0 and -1 are
    // always appended. True when appended.
    static bool appendCommand(std::vector<int>& list, int id);
    // "-" appends 0, "+" appends -1, a command name its id (under the same
    // availability test); a text that names no command appends nothing.
    static bool appendCommandByName(std::vector<int>& list, const std::string& text);

    static int getGroupCount() { return kGroupCount; }
    // The string-table id of a group's text (0 for groups 44 and 45, and for
    // a number outside 0 to 59).
    static int getGroupTextId(int group);

    // Whether the command editor offers a group for a place.
    static bool isCommandInGroup(int kind, int position, int group);
    // The commands the editor offers for a place, in table order: those of
    // the group (-1 all groups) or, with a filter text, those of any group
    // whose label holds the text. modifiers: the kModifier bits of the key
    // being assigned.
    static void getEditableCommands(std::vector<int>& out, int group, int kind, int position, const char* filter,
                                    int modifiers);
    // Replaces out by the factory list of a pop-up kind (kind 0) or palette
    // kind (kind 4); every other place gives the empty list. Unavailable
    // commands are left out, separators and markers always stay.
    static void getDefaultCommands(std::vector<int>& out, int kind, int position);

    // The label that the editor's filter searches: a composite command's
    // name, an outside program's label (message 1864 without one), else the
    // command's string-table text.
    static std::string getCommandLabel(int id);
};
