#include "settings/KeptSection.h"

#include "settings/IniFile.h"

void KeptSection::read(const IniFile* ini, const std::string& section, Filter own)
{
    entries_.clear();
    std::vector<std::string> keys;
    if (!ini || !ini->getKeyNames(keys, section, ""))
        return;
    for (const std::string& key : keys) {
        if (!own || own(key))
            entries_.emplace_back(key, ini->getValue(section, key, ""));
    }
}

void KeptSection::write(IniFile* ini, const std::string& section) const
{
    if (!ini)
        return;
    for (const auto& [key, value] : entries_)
        ini->setValue(section, key, value);
}
