#pragma once

// The frame's menu bar from a user menu. A user menu names its drop-downs
// and their commands; the built-in menu (the empty name) has one drop-down
// per command group, titled with the group's text, holding the group's
// commands that are available, each as its command action.

#include <string>

class CommandActions;
class QMenuBar;

class UserMenu {
public:
    // The resource number of the built-in menu.
    static constexpr int kDefaultMenu = 128;

    // Fills the bar (emptied first) with the menu of the name; an empty name
    // gives the built-in menu. False when the named menu cannot be loaded;
    // the bar is then left as it was.
    static bool load(QMenuBar& bar, const std::string& name, int defaultMenu, CommandActions& actions);
    // The drop-down title of a command group: the group's text, else
    // "Group <number>".
    static std::string groupText(int group);
};
