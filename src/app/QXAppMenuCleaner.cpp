#include "app/QXAppMenuCleaner.h"

#include "ui/CCoolMenu.h"
#include "util/AppContext.h"

#include <QAction>
#include <QMenu>

bool QXAppMenuCleaner::shouldRemove(unsigned commandId)
{
    return app.isCommandDisabled(static_cast<int>(commandId), context);
}

bool QXAppMenuCleaner::removeOptionMenu(IAppContext& app, QMenu* menu, int context)
{
    QXAppMenuCleaner cleaner(app, context);
    return cleaner.clean(menu);
}

void QXAppMenuCleaner::removeCommandFromMenu(QMenu* menu, unsigned commandId)
{
    if (!menu || commandId == 0)
        return;
    const QList<QAction*> items = menu->actions();
    const qsizetype count = items.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (items[i]->isSeparator() || commandIdOf(items[i]) != commandId)
            continue;
        const bool startsGroup = i == 0 || items[i - 1]->isSeparator();
        if (startsGroup && i + 1 < count && items[i + 1]->isSeparator())
            menu->removeAction(items[i + 1]);
        else if (i == count - 1 && i > 1 && items[i - 1]->isSeparator())
            menu->removeAction(items[i - 1]);
        break;
    }
    // The command goes by its id, also when the scan did not find it first.
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && commandIdOf(action) == commandId) {
            menu->removeAction(action);
            return;
        }
    }
}
