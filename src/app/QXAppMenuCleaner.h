#pragma once

// The application object's menu operations: a menu cleaned of the commands
// the application reports as disabled, and one command taken out of a menu
// with the separator it leaves alone.

#include "ui/MenuCleaner.h"

class IAppContext;
class QMenu;

class QXAppMenuCleaner : public MenuCleaner {
public:
    QXAppMenuCleaner(IAppContext& app, int context) : app(app), context(context) {}
    bool shouldRemove(unsigned commandId) override;

    // Removes every item whose command the application reports disabled for
    // the context (see MenuCleaner::clean); true when anything went.
    static bool removeOptionMenu(IAppContext& app, QMenu* menu, int context);
    // Removes the command's item, and a separator next to it that would
    // otherwise stand at an end or beside another: the separator after an
    // item that starts the menu or follows a separator, else the one before
    // a last item (unless it is the menu's first item).
    static void removeCommandFromMenu(QMenu* menu, unsigned commandId);

private:
    IAppContext& app;
    int context;
};
