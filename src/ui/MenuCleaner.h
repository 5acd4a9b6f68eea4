#pragma once

// Strips a menu of the commands a subclass rejects, then tidies what is left:
// no leading, trailing or doubled separators, and no submenu that the
// cleaning emptied. Actions are only taken out of the menu, never deleted
// (one action serves every menu of its command).

class QAction;
class QMenu;

class MenuCleaner {
public:
    virtual ~MenuCleaner() = default;
    // True when the item of the command should go.
    virtual bool shouldRemove(unsigned commandId) = 0;

    // True when the menu or one of its submenus changed; false for null.
    bool clean(QMenu* menu);

    // The command id of an action, as the menus keep it (0 for none).
    static unsigned commandIdOf(const QAction* action);
};
