#include "ui/MenuCleaner.h"

#include "ui/CCoolMenu.h"

#include <QAction>
#include <QMenu>

unsigned MenuCleaner::commandIdOf(const QAction* action)
{
    return static_cast<unsigned>(CCoolMenu::commandIdOf(action));
}

bool MenuCleaner::clean(QMenu* menu)
{
    if (!menu)
        return false;
    bool changed = false;
    auto isSeparator = [menu](qsizetype p) { return menu->actions().at(p)->isSeparator(); };
    qsizetype p = 0;
    while (p < menu->actions().size()) {
        QAction* action = menu->actions().at(p);
        bool remove = false;
        if (action->isSeparator()) {
            ++p;
            continue;
        }
        if (QMenu* sub = action->menu()) {
            if (!clean(sub)) {
                ++p;
                continue;
            }
            changed = true;
            remove = sub->actions().isEmpty();
        } else {
            remove = shouldRemove(commandIdOf(action));
        }
        if (!remove) {
            ++p;
            continue;
        }
        menu->removeAction(action);
        changed = true;
        const qsizetype n = menu->actions().size();
        if (p == 0) {
            if (n > 0 && isSeparator(0))
                menu->removeAction(menu->actions().at(0));
        } else if (p == n) {
            if (isSeparator(p - 1))
                menu->removeAction(menu->actions().at(p - 1));
        } else if (isSeparator(p - 1) && isSeparator(p)) {
            menu->removeAction(menu->actions().at(p));
        }
        // The item now at p is examined anew.
    }
    return changed;
}
