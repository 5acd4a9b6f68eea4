#include "ui/UserMenu.h"

#include "ui/CommandActions.h"
#include "ui/base/CommandTable.h"
#include "util/AppContext.h"
#include "util/Logger.h"

#include <QMenu>
#include <QMenuBar>

#include <vector>

std::string UserMenu::groupText(int group)
{
    const int textId = CommandTable::getGroupTextId(group);
    if (IAppContext* context = util::appContext(); context && textId != 0) {
        const std::string text = context->getCommandText(textId);
        const std::string prompt = text.substr(0, text.find('\n'));
        if (!prompt.empty())
            return prompt;
    }
    return "Group " + std::to_string(group);
}

bool UserMenu::load(QMenuBar& bar, const std::string& name, int defaultMenu, CommandActions& actions)
{
    if (!name.empty() || defaultMenu != kDefaultMenu) {
        // User menu files come with the menu editor.
        if (Logger* logger = util::appLogger())
            logger->write(Logger::kWarning, "user menu \"" + name + "\" cannot be loaded");
        return false;
    }
    std::vector<std::vector<int>> groups(static_cast<std::size_t>(CommandTable::getGroupCount()));
    for (const CommandEntry& entry : CommandTable::entries())
        if (entry.group >= 0 && entry.group < CommandTable::getGroupCount())
            CommandTable::appendCommand(groups[static_cast<std::size_t>(entry.group)], entry.id);
    bar.clear();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].empty())
            continue;
        QMenu* menu = bar.addMenu(QString::fromStdString(groupText(static_cast<int>(g))));
        menu->setObjectName(QStringLiteral("group%1").arg(g));
        actions.appendTo(*menu, groups[g]);
    }
    return true;
}
