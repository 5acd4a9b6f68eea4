#include "settings/profile/LayoutPresetCtrl.h"

void LayoutPresetCtrl::load(const IniFile* ini)
{
    kept_.read(ini, kSection);
}

void LayoutPresetCtrl::save(IniFile* ini) const
{
    kept_.write(ini, kSection);
}
