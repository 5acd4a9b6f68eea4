#include "annotation/AntObject.h"

#include "settings/IniFile.h"

#include <vector>

bool AntObject::isShutter() const
{
    return typeName_.rfind("shutter", 0) == 0;
}

bool AntObject::load(const IniFile& ini, const std::string& section)
{
    if (!ini.hasSection(section))
        return false;
    std::vector<std::string> names;
    ini.getKeyNames(names, section, "");
    keys_.clear();
    for (const std::string& key : names) {
        std::string value = ini.getValue(section, key, "");
        if (key == "TYPE")
            typeName_ = value;
        else
            keys_[key] = std::move(value);
    }
    loaded_ = true;
    return true;
}

bool AntObject::save(IniFile& ini, const std::string& section) const
{
    bool ok = ini.setValue(section, "TYPE", typeName_);
    for (const auto& [key, value] : keys_)
        ok = ini.setValue(section, key, value) && ok;
    return ok;
}
