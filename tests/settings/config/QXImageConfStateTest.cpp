#include "settings/config/QXImageConf.h"
#include "settings/config/QXImageConfNames.h"

#include "TempDir.h"
#include "settings/IniFileManager.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

namespace {

TEST(QXImageConfMouseModes, FlagsOverrideTheDragAssignment)
{
    QXImageConf c;
    c.configuredDrag[QXImageConf::kLeft] = 6;
    c.resetMouseModes();
    EXPECT_TRUE(c.isMouseModeOn(6));
    EXPECT_FALSE(c.isMouseModeOn(23));
    EXPECT_TRUE(c.setMouseModeFlag(24, true));
    EXPECT_FALSE(c.setMouseModeFlag(24, true));  // already on
    EXPECT_TRUE(c.getMouseModeFlag(-1));
    EXPECT_TRUE(c.isMouseModeOn(24));
    EXPECT_FALSE(c.isMouseModeOn(6));
    EXPECT_TRUE(c.setMouseModeFlag(11, true));
    EXPECT_TRUE(c.setMouseModeFlag(24, false));
    EXPECT_TRUE(c.getMouseModeFlag(-1));  // 11 is still on
    EXPECT_TRUE(c.setMouseModeFlag(11, false));
    EXPECT_FALSE(c.getMouseModeFlag(-1));
    EXPECT_TRUE(c.isMouseModeOn(6));
    EXPECT_FALSE(c.setMouseModeFlag(-1, false));  // all off already
    EXPECT_FALSE(c.getMouseModeFlag(-1));
    EXPECT_TRUE(c.setMouseModeFlag(-1, true));
    EXPECT_TRUE(c.getMouseModeFlag(39));
    EXPECT_TRUE(c.setMouseModeFlag(-1, false));
    EXPECT_FALSE(c.setMouseModeFlag(40, true));  // outside the modes
    EXPECT_FALSE(c.getMouseModeFlag(40));
}

TEST(QXImageConfMouseModes, ButtonsChooseTheirCombination)
{
    QXImageConf c;
    c.currentDrag = {1, 2, 3, 4, 5};  // left, right, both, centre, centre and right
    c.subWindowDrag = {33368, 33373, 0, 33374, 33363};
    struct Case {
        bool left, right, centre;
        int mode;
        int function;
    };
    const Case cases[] = {
        {true, false, false, 1, 33368}, {false, true, false, 2, 33373}, {true, true, false, 3, 0},
        {false, false, true, 4, 33374}, {false, true, true, 5, 33363},  {true, true, true, 5, 33363},
        {true, false, true, 4, 33374},
    };
    for (const Case& k : cases) {
        for (int mode = 0; mode < QXImageConf::kMouseModeCount; ++mode)
            EXPECT_EQ(c.isButtonMouseMode(k.left, k.right, k.centre, mode), mode == k.mode) << mode;
        EXPECT_TRUE(c.isSubWindowButtonMode(k.left, k.right, k.centre, k.function));
        EXPECT_FALSE(c.isSubWindowButtonMode(k.left, k.right, k.centre, 1));
    }
    EXPECT_FALSE(c.isButtonMouseMode(false, false, false, 0));
    EXPECT_FALSE(c.isSubWindowButtonMode(false, false, false, 0));
    c.bothClickSelect = true;
    for (int mode = 0; mode < QXImageConf::kMouseModeCount; ++mode)
        EXPECT_FALSE(c.isButtonMouseMode(true, true, false, mode));
    EXPECT_TRUE(c.isSubWindowButtonMode(true, true, false, 0));  // no select rule there
    c.setMouseModeFlag(9, true);
    EXPECT_TRUE(c.isButtonMouseMode(true, true, false, 9));
    EXPECT_FALSE(c.isButtonMouseMode(true, false, false, 1));
}

TEST(QXImageConfMouseModes, DisplayTests)
{
    QXImageConf c;
    c.currentDrag[QXImageConf::kLeft] = 13;
    EXPECT_TRUE(c.isDrawingMode());
    c.currentDrag[QXImageConf::kLeft] = 0;
    EXPECT_FALSE(c.isDrawingMode());
    c.showAnnotation = true;
    EXPECT_TRUE(c.isDrawingMode());
    EXPECT_FALSE(c.isShutterShown());
    c.currentDrag[QXImageConf::kCentre] = 10;
    EXPECT_TRUE(c.isShutterShown());
    c.currentDrag[QXImageConf::kCentre] = 0;
    c.currentDrag[QXImageConf::kBoth] = 10;  // not one of the three
    EXPECT_FALSE(c.isShutterShown());
    EXPECT_FALSE(c.isPerfusionRoiShown());
    c.setMouseModeFlag(36, true);
    EXPECT_TRUE(c.isPerfusionRoiShown());
    c.setMouseModeFlag(-1, false);
    c.showPerfusionRoi = true;
    EXPECT_TRUE(c.isPerfusionRoiShown());
}

TEST(QXImageConfNames, EveryRowReadsBackAndVariantsFallBack)
{
    struct Table {
        SettingWords words;
        std::string (*name)(int);
        int (*parse)(const std::string&, int);
        bool commands;  // the command tables fall back to 0
    };
    auto dbl = [](const std::string& t, int) { return QXImageConf::dblClickActionFromName(t); };
    auto drag = [](const std::string& t, int) { return QXImageConf::dragFunctionFromName(t); };
    const Table tables[] = {
        {ConfNames::measureTools(), QXImageConf::measureToolName, QXImageConf::measureToolFromName, false},
        {ConfNames::showStates(), QXImageConf::showStateName, QXImageConf::showStateFromName, false},
        {ConfNames::mouseModes(), QXImageConf::mouseModeName, QXImageConf::mouseModeFromName, false},
        {ConfNames::positions(), QXImageConf::positionName, QXImageConf::positionFromName, false},
        {ConfNames::dblClickActions(), QXImageConf::dblClickActionName, dbl, true},
        {ConfNames::dragFunctions(), QXImageConf::dragFunctionName, drag, true},
    };
    for (const Table& t : tables) {
        for (const SettingWord& w : t.words) {
            EXPECT_EQ(t.name(w.number), w.word);
            EXPECT_EQ(t.parse(w.word, -99), w.number) << w.word;
            std::string upper = w.word;
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            const int fallback = t.commands ? 0 : -7;
            if (upper != w.word) {
                EXPECT_EQ(t.parse(upper, -7), fallback) << upper;
            }
            EXPECT_EQ(t.parse(std::string(" ") + w.word, -7), fallback) << w.word;
            EXPECT_EQ(t.parse(std::string(w.word) + " ", -7), fallback) << w.word;
        }
        EXPECT_EQ(t.parse("", -7), t.commands ? 0 : -7);
    }
    EXPECT_EQ(ConfNames::measureTools().size(), 58u);
    EXPECT_EQ(QXImageConf::measureToolName(27), "density");
    EXPECT_EQ(QXImageConf::mouseModeName(15), "dispmeas");
    for (int n : {1, 9, 14, 31, 32, 34, 41, 51, 53, 57, 60, 69, 71, 73, 82, 84, 100})
        EXPECT_EQ(QXImageConf::measureToolName(n), "") << n;
    for (int n = 28; n < 40; ++n)
        EXPECT_EQ(QXImageConf::mouseModeName(n), "") << n;
    EXPECT_EQ(QXImageConf::mouseModeName(10), "");
    EXPECT_EQ(QXImageConf::mouseModeFromName("WWWL", 6), 6);
    EXPECT_EQ(QXImageConf::mouseModeFromName(" wwwl", 0), 0);
    EXPECT_EQ(QXImageConf::dragFunctionName(33364), "");
    EXPECT_EQ(QXImageConf::dblClickActionFromName(""), 0);
}

TEST(QXImageConfAccessors, MonitorGrid)
{
    struct Case {
        bool single, join;
        QXImageConf::MonitorGrid grid;
    };
    const Case cases[] = {
        {false, false, {4, 1, 2, 3, 2}},
        {false, true, {1, 1, 1, 1, 2}},
        {true, false, {1, 1, 1, 3, 2}},
    };
    for (const Case& k : cases) {
        QXImageConf c;
        c.monitorRowCol = POINT{1, 2};
        c.monitorSplit = 2;
        c.panelColumns = 3;
        c.panelRows = 2;
        c.layoutSingleMonitor = k.single;
        c.layoutJoinMonitor = k.join;
        QXImageConf::MonitorGrid g;
        c.getMonitorGrid(g);
        EXPECT_EQ(g.gridColumns, k.grid.gridColumns);
        EXPECT_EQ(g.gridRows, k.grid.gridRows);
        EXPECT_EQ(g.monitorSplit, k.grid.monitorSplit);
        EXPECT_EQ(g.panelColumns, k.grid.panelColumns);
        EXPECT_EQ(g.panelRows, k.grid.panelRows);
    }
}

TEST(QXImageConfAccessors, InsetMacrosAreasAndSizes)
{
    QXImageConf c;
    c.subImageRect = RECT{10, 10, 160, 160};
    const std::pair<int, RECT> placements[] = {{0, {0, 0, 0, 0}},         {1, {0, 0, 0, 0}},
                                               {2, {10, 10, 160, 160}},   {3, {840, 10, 990, 160}},
                                               {4, {10, 640, 160, 790}},  {5, {840, 640, 990, 790}}};
    for (const auto& [where, rect] : placements) {
        c.sendImageSubWindow = where;
        EXPECT_EQ(c.getSubImageRect(1000, 800), rect) << where;
    }

    util::initMessageTable("en");
    c.macros[0].label = "Mine";
    c.macros[0].commands = {33368};
    EXPECT_EQ(c.getMacroLabel(0), "Mine");
    EXPECT_EQ(c.getMacroLabel(4), "Command 5");
    EXPECT_EQ(c.getMacroLabel(99), "");
    EXPECT_EQ(c.getMacroLabel(-1), "");
    EXPECT_TRUE(c.hasMacroCommands(0));
    EXPECT_FALSE(c.hasMacroCommands(1));
    EXPECT_FALSE(c.hasMacroCommands(99));

    const std::pair<int, int> areas[] = {{0, 1}, {1, 2}, {2, 4}, {3, 1}, {-1, 1}};
    for (const auto& [mode, count] : areas) {
        c.selAreaMode = mode;
        EXPECT_EQ(c.getSelAreaCount(), count) << mode;
    }

    c.dispMeasureSizes = {1, 2, 3, 4, 5};
    const std::pair<int, double> sizes[] = {{0, 1}, {4, 5}, {5, 5}, {-3, 1}, {1000000, 5}};
    for (const auto& [index, size] : sizes) {
        c.dispMeasureIndex = index;
        EXPECT_EQ(c.getDispMeasureSize(), size) << index;
        EXPECT_EQ(c.dispMeasureIndex, index);  // the stored index stays
    }
    c.dispMeasureIndex = 4;
    c.stepDispMeasureIndex(1);
    EXPECT_EQ(c.dispMeasureIndex, 0);
    c.dispMeasureIndex = 9;
    c.stepDispMeasureIndex(1);
    EXPECT_EQ(c.dispMeasureIndex, 0);
}

TEST(QXImageConfAccessors, TinyMeasureTargets)
{
    QXImageConf c;
    IniFileManager ini;
    ini.setValue("TINYMEASURE", "MODALITY", "CT,,MR");
    ini.setValue("TINYMEASURE:MR", "TARGET:POSITION", "true");
    c.loadTinyMeasureTargets(&ini);
    ASSERT_EQ(c.tinyMeasureTargets.size(), 2u);
    EXPECT_TRUE(c.isTinyMeasurePosition("MR"));
    EXPECT_TRUE(c.isTinyMeasureDensity("MR"));
    EXPECT_FALSE(c.isTinyMeasurePosition("CT"));

    IniFileManager twice;
    twice.setValue("TINYMEASURE", "MODALITY", "CT,CT");
    twice.setValue("TINYMEASURE:CT", "TARGET:DENSITY", "false");
    c.tinyMeasureDensity = true;
    c.loadTinyMeasureTargets(&twice);
    ASSERT_EQ(c.tinyMeasureTargets.size(), 1u);
    EXPECT_FALSE(c.isTinyMeasureDensity("CT"));
    EXPECT_TRUE(c.isTinyMeasureDensity("MR"));  // the general flag
    EXPECT_TRUE(c.isTinyMeasureDensity("ct"));  // byte comparison
    c.loadTinyMeasureTargets(nullptr);
    EXPECT_TRUE(c.tinyMeasureTargets.empty());
}

TEST(QXImageConfAccessors, RoundDigitsAndSavedProfiles)
{
    QXImageConf c;
    const std::pair<int, int> digits[] = {{3, 1000}, {0, 1}, {-2, 1}, {9, 1000000000}, {12, 1000000000}};
    for (const auto& [d, factor] : digits) {
        c.setRoundDigits(d);
        EXPECT_EQ(c.roundDigits, d);
        EXPECT_EQ(c.roundFactor, factor) << d;
    }

    c.listIniFiles();
    EXPECT_EQ(c.getIniFileCount(), 0u);
    TempDir dir;
    dir.write("b.INI", "");
    dir.write("a.ini", "");
    dir.write("c.txt", "");
    dir.write("d.ini/x", "");  // a folder
    c.saveProfileFolder = dir.path().string() + "/";
    c.listIniFiles();
    ASSERT_EQ(c.getIniFileCount(), 2u);
    EXPECT_EQ(c.getIniFileName(0), "a");
    EXPECT_EQ(c.getIniFileName(1), "b");
    EXPECT_EQ(c.getIniFileName(-1), "");
    EXPECT_EQ(c.getIniFileName(2), "");
}

} // namespace
