#include "settings/profile/LayoutPresetCtrl.h"

#include "settings/IniFile.h"

void LayoutPresetCtrl::load(const IniFile* ini)
{
    entries_.clear();
    std::vector<std::string> keys;
    if (!ini || !ini->getKeyNames(keys, kSection, ""))
        return;
    for (const std::string& key : keys)
        entries_.emplace_back(key, ini->getValue(kSection, key, ""));
}

void LayoutPresetCtrl::save(IniFile* ini) const
{
    if (!ini)
        return;
    for (const auto& [key, value] : entries_)
        ini->setValue(kSection, key, value);
}
