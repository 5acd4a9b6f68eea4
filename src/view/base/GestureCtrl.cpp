#include "view/base/GestureCtrl.h"

#include "settings/IniFile.h"
#include "ui/base/CommandTable.h"

#include <vector>

void GestureCtrl::load(const IniFile* file, const std::string& section)
{
    std::vector<std::string> keys;
    if (!file || !file->getKeyNames(keys, section, ""))
        return;
    for (const std::string& key : keys) {
        if (const CommandEntry* command = CommandTable::findByName(file->getValue(section, key, "")))
            table[key] = command->id;
    }
}

void GestureCtrl::save(IniFile* file, const std::string& section) const
{
    if (!file)
        return;
    file->removeSection(section, false);
    for (const auto& [gesture, command] : table) {
        if (const CommandEntry* entry = CommandTable::findById(command))
            file->setValue(section, gesture, entry->name);
    }
}

void GestureCtrl::registerFactory()
{
    ConfTableFactories::set(ConfTableId::gestures, [] { return std::make_unique<GestureCtrl>(); });
}

unsigned GestureCtrl::findCommand(const std::string& gesture) const
{
    auto it = table.find(gesture);
    return it == table.end() ? 0 : it->second;
}
