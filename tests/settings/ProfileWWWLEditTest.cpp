#include "settings/ProfileWWWLEdit.h"

#include "TempDir.h"
#include "settings/IniFileManager.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const std::string kSection = "PROFILE:Chest:WWWLEDIT";

TEST(WindowingPresetData, PresetTextsParseStrictly)
{
    struct Case {
        const char* text;
        bool valid;
        double level, width;
        int filter, kind;
        double opacityLevel;
        const char* opacityText;
    };
    const Case cases[] = {
        {"Lung,-700,1000", true, -700, 1000, 0, 0, 0, ""},
        {"Lung,-700,1000,3", true, -700, 1000, 3, 0, 0, ""},
        {"Lung,-700,1000,3,2,gray", true, -700, 1000, 3, 2, 0, "gray"},
        {"Lung,-700,1000,3,2,a,b", true, -700, 1000, 3, 2, 0, "a,b"},
        {"Lung,-700,1000,3,1,0.5", true, -700, 1000, 3, 1, 0.5, ""},
        {",1.5e2,2", true, 150, 2, 0, 0, 0, ""},
        {"Lung,-700,1000,3,2", false, 0, 0, 0, 0, 0, ""},
        {"Lung, -700, 1000", false, 0, 0, 0, 0, 0, ""},
        {"Lung,-700", false, 0, 0, 0, 0, 0, ""},
        {"", false, 0, 0, 0, 0, 0, ""},
        {"Lung,-700,1000,", false, 0, 0, 0, 0, 0, ""},
        {"Lung,-700,1000,3.5", false, 0, 0, 0, 0, 0, ""},
        {"Lung,-700,1000,3,1,x", false, 0, 0, 0, 0, 0, ""},
        {"Lung,-700,1000,3,1,0.5,7", false, 0, 0, 0, 0, 0, ""},
        {"Lung,nan,1000", false, 0, 0, 0, 0, 0, ""},
        {"Lung,1e999,1000", false, 0, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        WindowingPresetData p;
        p.assign(true, "stale", 1, 2, 3, 4, true, true, 5, 6, 7, "stale");
        p.parse(c.text);
        EXPECT_EQ(p.valid, c.valid) << c.text;
        EXPECT_EQ(p.name, c.valid ? std::string(c.text).substr(0, std::string(c.text).find(',')) : "") << c.text;
        EXPECT_EQ(p.level, c.level) << c.text;
        EXPECT_EQ(p.width, c.width) << c.text;
        EXPECT_EQ(p.filter, c.filter) << c.text;
        EXPECT_EQ(p.opacityKind, c.kind) << c.text;
        EXPECT_EQ(p.opacityLevel, c.opacityLevel) << c.text;
        EXPECT_EQ(p.opacityText, c.opacityText) << c.text;
        EXPECT_FALSE(p.apply || p.percent || p.lower != 0 || p.upper != 0) << c.text;
    }
}

TEST(WindowingPresetData, PresetTextsWriteBack)
{
    const char* texts[] = {"Lung,-700,1000,0", "Lung,-700,1000,3,2,gray,dark", "Lung,-700,1000,3,4,0.25",
                           "Fine,123456,0.5,1"};
    for (const char* text : texts) {
        WindowingPresetData p;
        p.parse(text);
        EXPECT_EQ(p.toText(), text);
    }
    WindowingPresetData big;
    big.assign(true, "Big", 1234567, 40, 0, 0, true, false, 0, 0, 0, "");
    EXPECT_EQ(big.toText(), "Big,1.23457e+06,40,0");  // six significant digits
}

TEST(WindowingPresetData, BarPresetsParseStrictly)
{
    struct Case {
        const char* text;
        bool valid;
        const char* label;
        double minimum, maximum;
    };
    const Case cases[] = {
        {"Soft,-100,300", true, "Soft", -100, 300},
        {",0,1", true, "", 0, 1},
        {"Soft,-100", false, "", 0, 0},
        {"Soft,-100,300,4", false, "", 0, 0},
        {"Soft, -100,300", false, "", 0, 0},
    };
    for (const auto& c : cases) {
        BarPresetData b;
        b.parse(c.text);
        EXPECT_EQ(b.valid, c.valid) << c.text;
        EXPECT_EQ(b.label, c.label) << c.text;
        EXPECT_EQ(b.minimum, c.minimum) << c.text;
        EXPECT_EQ(b.maximum, c.maximum) << c.text;
        if (c.valid) {
            EXPECT_EQ(b.toText(), c.text);
        }
    }
}

class ProfileWWWLEditTest : public TempDirTest {
protected:
    void SetUp() override
    {
        util::initMessageTable("en");
        util::setLanguageIndex(1);
    }
    void TearDown() override
    {
        util::initMessageTable("ja");
        util::setLanguageIndex(0);
    }

    // A profile loaded from a section of ini text.
    static ProfileWWWLEdit loaded(const std::string& text, bool isDefault, const std::string& section = kSection)
    {
        IniFileManager ini;
        ini.parseText(text.data(), static_cast<int>(text.size()));
        ProfileWWWLEdit p;
        p.load(isDefault, &ini, section);
        return p;
    }
};

TEST_F(ProfileWWWLEditTest, ANewProfileHoldsTheStartingValues)
{
    ProfileWWWLEdit p;
    for (const auto& preset : p.presets)
        EXPECT_FALSE(preset.valid);
    EXPECT_EQ(p.inversionTarget, 1);
    EXPECT_TRUE(p.inversionAnySeries);
    EXPECT_EQ(p.barRatio, 100);
    EXPECT_EQ(p.barDragUnit, 1.0);
    EXPECT_EQ(p.optimizeLower, 5);
    EXPECT_EQ(p.optimizeUpper, 95);
    EXPECT_EQ(p.optimizeSlope, 100);
    EXPECT_FALSE(p.exists || p.dragFixed || p.windowAnySeries);
    EXPECT_EQ(p.barMaximum, 0);
}

TEST_F(ProfileWWWLEditTest, MissingKeysTakeTheirDefaults)
{
    ProfileWWWLEdit p = loaded("", false);
    EXPECT_FALSE(p.exists);
    EXPECT_FALSE(p.presets[0].valid);
    EXPECT_TRUE(p.presets[0].apply);  // PRESET_APPLYWWWL defaults to true
    EXPECT_EQ(p.windowingTarget, 0);
    EXPECT_EQ(p.inversionTarget, 1);
    EXPECT_TRUE(p.inversionAnySeries);
    EXPECT_EQ(p.dragMethod, 0);
    EXPECT_TRUE(p.dragFixed);
    EXPECT_TRUE(p.altDragFixed);
    EXPECT_EQ(p.dragLevelFactor, 1);
    EXPECT_EQ(p.dragWidthFactor, 1);
    EXPECT_EQ(p.altDragLevelFactor, 10);
    EXPECT_EQ(p.altDragWidthFactor, 10);
    EXPECT_EQ(p.keyLevelFactor, 1);
    EXPECT_EQ(p.barMaximum, 30);
    EXPECT_EQ(p.barRatio, 120);
    EXPECT_EQ(p.barDragUnit, 1);
    EXPECT_EQ(p.optimizeLower, 5);
    EXPECT_EQ(p.optimizeUpper, 95);
    EXPECT_EQ(p.optimizeSlope, 100);
    EXPECT_EQ(p.optimizeOffset, 0);
}

TEST_F(ProfileWWWLEditTest, TheDefaultProfileGetsStandardPresetsOnlyWhenItNamesNone)
{
    ProfileWWWLEdit p = loaded("[PROFILE:DEFAULT:WWWLEDIT]\nEXIST=false\n", true, "PROFILE:DEFAULT:WWWLEDIT");
    EXPECT_TRUE(p.exists);  // not read for the default profile
    const char* names[] = {"Lung window", "Mediastinal window", "Bone window", "Abdominal angiography",
                           "Plain abdominal", "Bronchial window"};
    const double windows[][2] = {{-700, 1000}, {30, 400}, {300, 3000}, {80, 350}, {45, 290}, {-550, 1500}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(p.presets[i].valid);
        EXPECT_EQ(p.presets[i].name, names[i]);
        EXPECT_EQ(p.presets[i].level, windows[i][0]);
        EXPECT_EQ(p.presets[i].width, windows[i][1]);
        EXPECT_TRUE(p.presets[i].apply);
        EXPECT_FALSE(p.presets[i].percent);
    }
    EXPECT_FALSE(p.presets[6].valid);

    ProfileWWWLEdit one = loaded("[D]\nPRESET:9=Mine,1,2\n", true, "D");
    EXPECT_FALSE(one.presets[0].valid);
    EXPECT_TRUE(one.presets[8].valid);

    // A preset text that does not parse still counts as named.
    ProfileWWWLEdit bad = loaded("[D]\nPRESET:2=broken\n", true, "D");
    EXPECT_FALSE(bad.presets[0].valid);

    ProfileWWWLEdit named = loaded("[" + kSection + "]\nEXIST=true\n", false);
    EXPECT_TRUE(named.exists);
    EXPECT_FALSE(named.presets[0].valid);
}

TEST_F(ProfileWWWLEditTest, KeysReadByTheirRules)
{
    struct Case {
        const char* body;  // the lines of the profile section
        const char* mouse; // the lines of [MOUSEWWWL]
        std::function<bool(const ProfileWWWLEdit&)> check;
    };
    const Case cases[] = {
        {"WWWLTARGET=\n", "WWWLTARGET=series\n", [](auto& p) { return p.windowingTarget == 0; }},
        {"", "WWWLTARGET=study\n", [](auto& p) { return p.windowingTarget == 3 && p.presetTarget == 3; }},
        {"WWWLTARGET=once\n", "WWWLTARGET=study\n", [](auto& p) { return p.windowingTarget == 2 && p.presetTarget == 2; }},
        {"WWWLTARGET=Study\n", "", [](auto& p) { return p.windowingTarget == 0; }},
        {"WWWLTARGET=any\nWWWLPRESETTARGET=study\n", "", [](auto& p) { return p.windowingTarget == 1 && p.presetTarget == 3; }},
        {"INVERSIONDIBTARGET=once\n", "", [](auto& p) { return p.inversionTarget == 2; }},
        {"INVERSIONDIBTARGET=Once\n", "", [](auto& p) { return p.inversionTarget == 1; }},
        {"", "WWWLANYSERIES=true\n", [](auto& p) { return p.windowAnySeries && p.presetAnySeries; }},
        {"WWWLANYSERIES=TRUE\n", "WWWLANYSERIES=true\n", [](auto& p) { return !p.windowAnySeries; }},
        {"WWWLANYSERIES=true\nWWWLPRESETANYSERIES=no\n", "", [](auto& p) { return p.windowAnySeries && !p.presetAnySeries; }},
        {"INVERSIONANYSERIES=yes\n", "", [](auto& p) { return !p.inversionAnySeries; }},
        {"DragWindowingType=high\n", "", [](auto& p) { return p.dragMethod == 1; }},
        {"DragWindowingType=low\n", "", [](auto& p) { return p.dragMethod == 2; }},
        {"DragWindowingType=High\n", "", [](auto& p) { return p.dragMethod == 0; }},
        {"DragWindowing=2.5,0.5\n", "", [](auto& p) { return p.dragLevelFactor == 2.5 && p.dragWidthFactor == 0.5; }},
        {"DragWindowing=3\n", "", [](auto& p) { return p.dragLevelFactor == 1 && p.dragWidthFactor == 1; }},
        {"KeyWindowing=2,x\n", "", [](auto& p) { return p.keyLevelFactor == 1 && p.keyWidthFactor == 1; }},
        {"WWWLRound=0\n", "", [](auto& p) { return p.barDragUnit == 1; }},
        {"WWWLRound=0.5mm\n", "", [](auto& p) { return p.barDragUnit == 0.5; }},
        {"WWWLRound=none\n", "", [](auto& p) { return p.barDragUnit == 1; }},
        {"OptimizeParam:Range=10,90\n", "", [](auto& p) { return p.optimizeLower == 10 && p.optimizeUpper == 90; }},
        {"OptimizeParam:Range=10\n", "", [](auto& p) { return p.optimizeLower == 5 && p.optimizeUpper == 95; }},
        {"OptimizeParam:Offset=-2.5x\n", "", [](auto& p) { return p.optimizeOffset == -2.5; }},
        {"OptimizeParam:Slope=-20\n", "", [](auto& p) { return p.optimizeSlope == -20; }},
        {"PRESET:1=A,1,2\nPRESET_APPLYWWWL:1=false\nPRESET_PERCENTWWWL:1=true\nPRESET_MINWWWL:1=5\nPRESET_MAXWWWL:1=95\n",
         "", [](auto& p) {
             const auto& q = p.presets[0];
             return q.valid && !q.apply && q.percent && q.lower == 5 && q.upper == 95;
         }},
        {"WWWLBarPreset:8=Bone,200,2000\n", "", [](auto& p) { return p.barPresets[7].valid && p.barPresets[7].maximum == 2000; }},
    };
    for (const auto& c : cases) {
        ProfileWWWLEdit p = loaded("[MOUSEWWWL]\n" + std::string(c.mouse) + "[" + kSection + "]\n" + c.body, false);
        EXPECT_TRUE(c.check(p)) << c.body << "| " << c.mouse;
    }
}

TEST_F(ProfileWWWLEditTest, ProfilesLoadEditAndSaveRoundTrip)
{
    auto path = tmp.write("profiles.ini", "[" + kSection + "]\n"
                                          "EXIST=true\nPRESET:1=Lung,-700,1000,3,2,gray\nPRESET_PERCENTWWWL:1=true\n"
                                          "PRESET_MINWWWL:1=2.5\nPRESET_MAXWWWL:1=97.5\nPRESET:4=Bone,300,3000\n"
                                          "WWWLTARGET=study\nINVERSIONDIBTARGET=any\nDragWindowingType=low\n"
                                          "DragWindowing=2,3\nWWWLBarPreset:2=Soft,-100,300\nWWWLRound=0.5\n"
                                          "OptimizeParam:Range=1,99\nOptimizeParam:Offset=-1.5\n");
    ProfileWWWLEdit p;
    {
        IniFileManager ini;
        ASSERT_TRUE(ini.openFile(path.c_str(), 0));
        p.load(false, &ini, kSection);
    }
    ASSERT_TRUE(p.presets[0].valid);
    EXPECT_EQ(p.presets[0].opacityText, "gray");

    // Edit a copy, as the profile editor does.
    auto edited = ProfileWWWLEdit::clone(p);
    edited->presets[3] = WindowingPresetData();                       // removed
    edited->presets[15].assign(true, "Brain", 40, 80, 0, 0, false, false, 2, 3, 0.75, "");
    edited->barPresets[1].assign(false, "", 0, 0);
    edited->barPresets[0].assign(true, "Wide", -1000, 2000);
    edited->windowSameProportion = true;
    edited->optimizeSlope = 80;
    {
        IniFileManager ini;
        ASSERT_TRUE(ini.openFile(path.c_str(), 0));
        edited->save(false, &ini, kSection);
        ASSERT_TRUE(ini.save(path.c_str(), 0, 0));
    }
    IniFileManager reread;
    ASSERT_TRUE(reread.openFile(path.c_str(), 0));
    EXPECT_EQ(reread.getValue(kSection, "PRESET:4", "<none>"), "");
    EXPECT_EQ(reread.getValue(kSection, "PRESET:16", ""), "Brain,40,80,2,3,0.75");
    EXPECT_EQ(reread.getValue(kSection, "WWWLTARGET", ""), "study");
    EXPECT_EQ(reread.getValue(kSection, "DragWindowingType", ""), "low");
    EXPECT_EQ(reread.getValue(kSection, "OptimizeParam:Range", ""), "1,99");
    EXPECT_EQ(reread.getValue(kSection, "WWWLBarPreset:2", "<none>"), "");

    ProfileWWWLEdit back;
    back.load(false, &reread, kSection);
    for (std::size_t i = 0; i < ProfileWWWLEdit::kPresetCount; ++i) {
        const auto& a = edited->presets[i];
        const auto& b = back.presets[i];
        EXPECT_EQ(b.valid, a.valid) << i;
        if (!a.valid)
            continue;
        EXPECT_EQ(b.toText(), a.toText()) << i;
        EXPECT_EQ(b.apply, a.apply) << i;
        EXPECT_EQ(b.percent, a.percent) << i;
        EXPECT_EQ(b.lower, a.lower) << i;
        EXPECT_EQ(b.upper, a.upper) << i;
    }
    for (std::size_t i = 0; i < ProfileWWWLEdit::kBarPresetCount; ++i) {
        EXPECT_EQ(back.barPresets[i].valid, edited->barPresets[i].valid) << i;
        EXPECT_EQ(back.barPresets[i].label, edited->barPresets[i].label) << i;
    }
    EXPECT_EQ(back.exists, edited->exists);
    EXPECT_EQ(back.windowingTarget, 3);
    EXPECT_EQ(back.presetTarget, 3);
    EXPECT_EQ(back.inversionTarget, 1);
    EXPECT_TRUE(back.windowSameProportion);
    EXPECT_EQ(back.dragMethod, 2);
    EXPECT_EQ(back.dragLevelFactor, 2);
    EXPECT_EQ(back.dragWidthFactor, 3);
    EXPECT_EQ(back.barDragUnit, 0.5);
    EXPECT_EQ(back.optimizeLower, 1);
    EXPECT_EQ(back.optimizeUpper, 99);
    EXPECT_EQ(back.optimizeSlope, 80);
    EXPECT_EQ(back.optimizeOffset, -1.5);
    EXPECT_EQ(back.barMaximum, edited->barMaximum);
    EXPECT_EQ(back.barRatio, edited->barRatio);
}

TEST_F(ProfileWWWLEditTest, TheDefaultProfileIsSavedWithoutExist)
{
    ProfileWWWLEdit p;
    p.exists = true;
    IniFileManager ini;
    p.save(true, &ini, "D");
    EXPECT_FALSE(ini.hasKey("D", "EXIST"));
    EXPECT_EQ(ini.getValue("D", "EXTEND", ""), "false");
    p.save(false, &ini, "N");
    EXPECT_EQ(ini.getValue("N", "EXIST", ""), "true");
}

TEST_F(ProfileWWWLEditTest, OnlySomeKeysAreCopied)
{
    IniFileManager source, target;
    source.setValue(kSection, "EXIST", "true");
    source.setValue(kSection, "PRESET:3", "A,1,2");
    source.setValue(kSection, "PRESET:4", "");
    source.setValue(kSection, "KeyWindowing", "2,2");
    source.setValue(kSection, "OptimizeParam:Slope", "90");
    source.setValue(kSection, "WWWLTARGET", "study");
    source.setValue(kSection, "PRESET_APPLYWWWL:3", "false");
    target.setValue(kSection, "PRESET:4", "Kept,1,2");
    ProfileWWWLEdit::copyKeys(&target, &source, kSection);
    EXPECT_EQ(target.getValue(kSection, "EXIST", ""), "true");
    EXPECT_EQ(target.getValue(kSection, "PRESET:3", ""), "A,1,2");
    EXPECT_EQ(target.getValue(kSection, "PRESET:4", ""), "Kept,1,2");
    EXPECT_EQ(target.getValue(kSection, "KeyWindowing", ""), "2,2");
    EXPECT_EQ(target.getValue(kSection, "OptimizeParam:Slope", ""), "90");
    EXPECT_FALSE(target.hasKey(kSection, "WWWLTARGET"));
    EXPECT_FALSE(target.hasKey(kSection, "PRESET_APPLYWWWL:3"));
}

} // namespace
