#include "model/document/StackProfileSettings.h"

#include "settings/IniFile.h"

void StackProfileSettings::read(const IniFile& ini, bool biplaneAllowed)
{
    const StackProfileSettings defaults;
    useBiplane = biplaneAllowed && ini.getBool("BIPLANE", "USE_BIPLANE", true);
    keepBiplaneState = biplaneAllowed && ini.getBool("BIPLANE", "KEEP_BIPLANE_STATE", true);
    seriesMenuShowItems = ini.getString("STUDY_SERIES_LISTMENU", "SERIESMENU_SHOWITEM", defaults.seriesMenuShowItems);
    seriesMenuSameLocation =
        ini.getBool("STUDY_SERIES_LISTMENU", "SERIESDRAW_MN_SAME_LOCATION", defaults.seriesMenuSameLocation);
}
