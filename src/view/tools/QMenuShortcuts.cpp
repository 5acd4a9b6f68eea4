#include "view/tools/QMenuShortcuts.h"

#include "ui/CCoolMenu.h"

#include <QAction>
#include <QMenu>

QMenuShortcuts::QMenuShortcuts(QMenu* target) : menu(target)
{
    if (menu)
        subMenus.resize(static_cast<std::size_t>(menu->actions().size()));
}

QMenuShortcuts::~QMenuShortcuts() = default;

QAction* QMenuShortcuts::actionAt(int index) const
{
    const auto actions = menu ? menu->actions() : QList<QAction*>();
    return index >= 0 && index < actions.size() ? actions.at(index) : nullptr;
}

int QMenuShortcuts::itemCount() const
{
    return static_cast<int>(subMenus.size());
}

std::string QMenuShortcuts::itemText(int index) const
{
    const QAction* action = actionAt(index);
    return action ? action->text().toStdString() : std::string();
}

void QMenuShortcuts::setItemText(int index, const std::string& text)
{
    if (QAction* action = actionAt(index))
        action->setText(QString::fromStdString(text));
}

unsigned QMenuShortcuts::itemCommand(int index) const
{
    const QAction* action = actionAt(index);
    const int id = action && !action->isSeparator() ? CCoolMenu::commandIdOf(action) : 0;
    return id > 0 ? static_cast<unsigned>(id) : 0;
}

IShortcutMenu* QMenuShortcuts::subMenu(int index)
{
    QAction* action = actionAt(index);
    if (!action || !action->menu())
        return nullptr;
    auto& sub = subMenus[static_cast<std::size_t>(index)];
    if (!sub)
        sub = std::make_unique<QMenuShortcuts>(action->menu());
    return sub.get();
}
