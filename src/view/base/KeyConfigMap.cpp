#include "view/base/KeyConfigMap.h"

KeyConfigMap& KeyConfigMap::operator=(const KeyConfigMap& other)
{
    if (this == &other)
        return *this;
    items.clear();
    for (const auto& [key, item] : other.items)
        items.emplace(key, std::make_unique<KeyConfigItem>(*item));
    return *this;
}

const KeyConfigItem* KeyConfigMap::findCommand(unsigned key) const
{
    auto it = items.find(key);
    return it == items.end() ? nullptr : it->second.get();
}

void KeyConfigMap::setCommand(unsigned key, unsigned command, bool global)
{
    auto it = items.find(key);
    if (command == 0) {
        if (it != items.end())
            items.erase(it);
        return;
    }
    if (it == items.end())
        it = items.emplace(key, std::make_unique<KeyConfigItem>()).first;
    it->second->command = command;
    it->second->global = global;
}

bool KeyConfigMap::operator==(const KeyConfigMap& other) const
{
    if (items.size() != other.items.size())
        return false;
    for (auto a = items.begin(), b = other.items.begin(); a != items.end(); ++a, ++b) {
        if (a->first != b->first || a->second->command != b->second->command ||
            a->second->global != b->second->global)
            return false;
    }
    return true;
}
