// The menu operations of the outside programs: items on the program commands
// and the pop-up menu of command 32883.
#include "app/base/ExternalProgramList.h"

#include "ui/CCoolMenu.h"
#include "ui/CommandEvent.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QWidget>

#include <algorithm>

int ExternalProgramList::appendMenuItems(QMenu& menu, std::span<const int> ids, bool newColumn) const
{
    const std::size_t n = std::min(ids.size(), programs_.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Qt menus have no column break: the group starts behind a separator.
        if (i == 0 && newColumn && !menu.isEmpty())
            menu.addSeparator();
        QAction* action = menu.addAction(QString::fromStdString(programs_[i]->name()));
        CCoolMenu::setCommandId(action, ids[i]);
    }
    return static_cast<int>(n);
}

int ExternalProgramList::trackPopupMenu(QWidget* owner) const
{
    QMenu menu(owner);
    if (appendMenuItems(menu, commandIds(), false) == 0)
        return 0;
    const QAction* chosen = menu.exec(QCursor::pos());
    const int commandId = CCoolMenu::commandIdOf(chosen);
    if (commandId != 0 && owner)
        QCoreApplication::postEvent(owner, new CommandEvent(commandId));
    return commandId;
}
