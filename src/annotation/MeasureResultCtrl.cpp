#include "annotation/MeasureResultCtrl.h"

bool MeasureResultCtrl::isOwnKey(const std::string& key)
{
    if (key == "RESULTTYPE")
        return true;
    for (const char* prefix : {"DRAW:", "BEAM:", "ROUND:", "UNIT:", "CAPTION:"}) {
        if (key.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

void MeasureResultCtrl::loadSettings(const IniFile* ini, const std::string& section)
{
    kept_.read(ini, section, &MeasureResultCtrl::isOwnKey);
}

void MeasureResultCtrl::saveSettings(IniFile* ini, const std::string& section) const
{
    kept_.write(ini, section);
}
