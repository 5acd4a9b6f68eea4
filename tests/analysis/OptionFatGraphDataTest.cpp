#include "analysis/OptionFatGraphData.h"

#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void fill(IniFileManager& ini, const std::string& text)
{
    ini.parseText(text.data(), static_cast<int>(text.size()));
}

TEST(OptionFatGraphData, DefaultsWithoutKeys)
{
    const IniFileManager empty;
    OptionFatGraphData screen;
    screen.load(&empty);
    OptionFatGraphDataPrint print;
    print.load(&empty);
    for (const FatGraphSettings* s : {static_cast<const FatGraphSettings*>(&screen),
                                      static_cast<const FatGraphSettings*>(&print)}) {
        EXPECT_EQ(s->addLine, 0);
        EXPECT_TRUE(s->showBmi);
        EXPECT_FALSE(s->showWeight);
        EXPECT_EQ(s->weightColor, makeColorRef(64, 64, 64));
        EXPECT_EQ(s->innerColor, makeColorRef(0, 128, 0));
        EXPECT_DOUBLE_EQ(s->waistMax, 150);
        EXPECT_DOUBLE_EQ(s->bmiBase, 22);
        EXPECT_DOUBLE_EQ(s->subcutMin, 100);
    }
    EXPECT_EQ(print.precount, 2);
}

TEST(OptionFatGraphData, ScreenAndPrintReadTheirOwnKeys)
{
    IniFileManager ini;
    fill(ini, "[FAT]\nSHOW:WEIGHT=true\nFATHIST_SHOW_WEIGHT_PRINT=false\n"
                                     "WEIGHT:COLOR=1,2,3\nWEIGHT:COLOR_PRINT=4,5,6\n"
                                     "SHOW:INNER=true\nFATHIST_SHOW_SUBCUT_PRINT=true\nSHOW:SUBCUT_PRINT=false\n"
                                     "WAIST:MAX=abc\nWAIST:MAX_PRINT=120.5\nPRECOUNT_PRINT=5\nADDLINE=4\n");
    OptionFatGraphData screen;
    screen.load(&ini);
    OptionFatGraphDataPrint print;
    print.load(&ini);
    EXPECT_TRUE(screen.showWeight);
    EXPECT_FALSE(print.showWeight);
    EXPECT_EQ(screen.weightColor, makeColorRef(1, 2, 3));
    EXPECT_EQ(print.weightColor, makeColorRef(4, 5, 6));
    EXPECT_TRUE(screen.showInner);
    EXPECT_FALSE(print.showInner);
    EXPECT_TRUE(print.showSubcut);  // the print switches are FATHIST_SHOW_..._PRINT
    EXPECT_DOUBLE_EQ(screen.waistMax, 150);  // unreadable: the default
    EXPECT_DOUBLE_EQ(print.waistMax, 120.5);
    EXPECT_EQ(print.precount, 5);
    EXPECT_EQ(screen.addLine, 4);
    EXPECT_EQ(print.addLine, 0);
}

TEST(OptionFatGraphData, SavedValuesReadBack)
{
    OptionFatGraphData screen;
    screen.dateLine = true;
    screen.bmiMax = 35.5;
    screen.subcutColor = makeColorRef(9, 8, 7);
    OptionFatGraphDataPrint print;
    print.precount = 7;
    print.waistUnit = true;
    IniFileManager ini;
    screen.save(&ini);
    print.save(&ini);
    EXPECT_EQ(ini.getValue("FAT", "SUBCUT:COLOR", ""), "9,8,7");
    EXPECT_EQ(ini.getValue("FAT", "FATHIST_SHOW_BMI_PRINT", ""), "true");
    std::vector<std::string> keys;
    ini.getKeyNames(keys, "FAT", "");
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), "ADDLINE");
    EXPECT_EQ(keys.back(), "PRECOUNT_PRINT");
    OptionFatGraphData screen2;
    screen2.load(&ini);
    OptionFatGraphDataPrint print2;
    print2.load(&ini);
    EXPECT_TRUE(screen2.dateLine);
    EXPECT_DOUBLE_EQ(screen2.bmiMax, 35.5);
    EXPECT_EQ(screen2.subcutColor, makeColorRef(9, 8, 7));
    EXPECT_EQ(print2.precount, 7);
    EXPECT_TRUE(print2.waistUnit);
    EXPECT_FALSE(screen2.waistUnit);
    screen.load(nullptr);  // a null file changes nothing
    EXPECT_TRUE(screen.dateLine);
}

} // namespace
