#pragma once

// One user-defined right-click pop-up menu: an ordered list of command ids
// (0 a separator, -1 a placeholder) of one of the ten pop-up kinds; the kind
// selects the default commands. Stored as a "," separated text of command
// names, "-" and "+".

#include <string>
#include <vector>

class UserPopup {
public:
    static constexpr int kKindCount = 10;

    explicit UserPopup(int kind) : kind_(kind) {}
    virtual ~UserPopup() = default;

    // Replaces the list by the items of the text (through the command
    // table: unknown or unavailable names are left out); when the list ends
    // empty and useDefaults is set, the kind's default commands.
    void fromString(const std::string& text, bool useDefaults);
    // The list as text: item by item a "," first when the text is not
    // empty, then "-" for 0, "+" for -1, else the command's name; an id
    // without a name adds nothing after its comma.
    std::string toString() const;

    int getKind() const { return kind_; }
    const std::vector<int>& getCommands() const { return commands_; }
    std::vector<int>& commands() { return commands_; }

private:
    int kind_;
    std::vector<int> commands_;
};
