#include "ui/base/UserPopup.h"

#include "ui/base/CommandTable.h"
#include "util/TextUtil.h"

void UserPopup::fromString(const std::string& text, bool useDefaults)
{
    commands_.clear();
    for (const std::string& item : util::splitString(text, ","))
        CommandTable::appendCommandByName(commands_, item);
    if (commands_.empty() && useDefaults)
        CommandTable::getDefaultCommands(commands_, 0, kind_);
}

std::string UserPopup::toString() const
{
    std::string text;
    for (int id : commands_) {
        if (!text.empty())
            text += ',';
        if (id == 0) {
            text += '-';
        } else if (id == -1) {
            text += '+';
        } else if (const CommandEntry* entry = CommandTable::findById(id)) {
            text += entry->name;
        }
    }
    return text;
}
