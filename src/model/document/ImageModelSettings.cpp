#include "model/document/ImageModelSettings.h"

#include "settings/IniFile.h"

int ImageModelSettings::syncKeyOf(const std::string& text, bool scanPositionsEnabled)
{
    if (text == "none")
        return 0;
    if (text == "imagepos" || text == "landmark")
        return 2;
    if (text == "topimage")
        return scanPositionsEnabled ? 3 : 1;
    if (text == "topimage2")
        return scanPositionsEnabled ? 4 : 1;
    return 1;
}

void ImageModelSettings::read(const IniFile& ini, bool scanPositionsEnabled)
{
    const ImageModelSettings defaults;
    monitorSplit = ini.getInt("STATE", "MONITOR_SPLIT", defaults.monitorSplit, 1, 16);
    syncKey = syncKeyOf(ini.getString("STATE", "SYNCKEY", "location"), scanPositionsEnabled);
    const int frameWidth = ini.getInt("ZURUROZUVOREV", "SELECT_FRAMEWIDTH", defaults.drawMargin, 0, 100);
    drawMargin = ini.getInt("ZURUROZUVOREV", "DRAWMARGIN", frameWidth, 0, 100);
    rangeOutControl = ini.getBool("PAGING", "RANGEOUTCONTROL", defaults.rangeOutControl);
    studyStackSortNone = ini.getBool("OPTION", "STUDYSTACK_SORTNONE", defaults.studyStackSortNone);
    keepZoomAndPos = ini.getBool("OPTION", "KEEP_ZOOMANDPOS", defaults.keepZoomAndPos);
    viewNonImageAlert = ini.getBool("OPTION", "VIEW_NON_IMAGE_ALERT", defaults.viewNonImageAlert);
    gspsStackConventional = ini.getBool("OPTION", "GSPSSTACK_CONVENTIONAL", defaults.gspsStackConventional);
    guestSaveAnnotations = ini.getBool("OPTION", "GUESTSAVEANT", defaults.guestSaveAnnotations);
    stereoOffsetSync = ini.getBool("OPTION", "STEREO_OFFSET_SYNC", defaults.stereoOffsetSync);
    useGspsAuto = ini.getBool("GSPS", "USE_GSPS_AUTO", defaults.useGspsAuto);
    gspsDefaultShow = ini.getBool("GSPS", "ANT_DEFAULT_SHOW", defaults.gspsDefaultShow);
    useSrAuto = ini.getBool("SR", "USE_SR_AUTO", defaults.useSrAuto);
    srDefaultShow = ini.getBool("SR", "ANT_DEFAULT_SHOW", defaults.srDefaultShow);
}
