// The stack settings read from a settings file: the synchronisation key of
// each SYNCKEY text (scan positions only when enabled), the draw margin that
// defaults to the frame width, and defaults for missing keys.
#include "model/document/ImageModelSettings.h"

#include "settings/IniFileMap.h"

#include <gtest/gtest.h>

TEST(StackSettingsTest, SyncKeyTexts)
{
    struct Case {
        const char* text;
        bool scan;
        int expected;
    } cases[] = {
        {"none", true, 0},      {"location", true, 1}, {"", true, 1},          {"anything", true, 1},
        {"imagepos", true, 2},  {"landmark", true, 2}, {"topimage", true, 3},  {"topimage2", true, 4},
        {"topimage", false, 1}, {"topimage2", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ImageModelSettings::syncKeyOf(c.text, c.scan), c.expected);
        IniFileMap ini;
        ini.setString("STATE", "SYNCKEY", c.text);
        ImageModelSettings settings;
        settings.read(ini, c.scan);
        EXPECT_EQ(settings.syncKey, c.expected);
    }
}

TEST(StackSettingsTest, KeysAndDefaults)
{
    IniFileMap empty;
    ImageModelSettings settings;
    settings.monitorJoin = true;  // runtime: kept
    settings.keepZoomAndPos = true;
    settings.read(empty, true);
    EXPECT_TRUE(settings.monitorJoin);
    EXPECT_FALSE(settings.keepZoomAndPos);
    EXPECT_TRUE(settings.viewNonImageAlert);
    EXPECT_TRUE(settings.gspsStackConventional);
    EXPECT_EQ(settings.drawMargin, 2);
    EXPECT_EQ(settings.syncKey, 1);

    IniFileMap ini;
    ini.setInt("STATE", "MONITOR_SPLIT", 2);
    ini.setInt("ZURUROZUVOREV", "SELECT_FRAMEWIDTH", 4);
    ini.setBool("PAGING", "RANGEOUTCONTROL", true);
    ini.setBool("OPTION", "KEEP_ZOOMANDPOS", true);
    ini.setBool("OPTION", "VIEW_NON_IMAGE_ALERT", false);
    ini.setBool("OPTION", "GUESTSAVEANT", true);
    ini.setBool("GSPS", "USE_GSPS_AUTO", true);
    ini.setBool("SR", "ANT_DEFAULT_SHOW", false);
    settings.read(ini, true);
    EXPECT_EQ(settings.monitorSplit, 2);
    EXPECT_EQ(settings.drawMargin, 4);  // the frame width without DRAWMARGIN
    EXPECT_TRUE(settings.rangeOutControl);
    EXPECT_TRUE(settings.keepZoomAndPos);
    EXPECT_FALSE(settings.viewNonImageAlert);
    EXPECT_TRUE(settings.guestSaveAnnotations);
    EXPECT_TRUE(settings.useGspsAuto);
    EXPECT_FALSE(settings.srDefaultShow);
    ini.setInt("ZURUROZUVOREV", "DRAWMARGIN", 0);
    settings.read(ini, true);
    EXPECT_EQ(settings.drawMargin, 0);
}
