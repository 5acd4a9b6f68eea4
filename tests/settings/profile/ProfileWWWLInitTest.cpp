#include "settings/profile/ProfileWWWLInit.h"

#include "ProfileTestSupport.h"
#include "TempDir.h"
#include "image/LUTData.h"
#include "image/LUTDataList.h"
#include "image/OpacityData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace {

TEST(ProfileWWWLInit, AnEmptySectionReadsAsTheDefaults)
{
    const auto p = readPart<ProfileWWWLInit>("");
    EXPECT_FALSE(p.exists);
    EXPECT_EQ(p.wwwlType, 0);
    EXPECT_EQ(p.emptyWwwlType, 0);
    EXPECT_TRUE(p.emptyOptimize);
    EXPECT_EQ(p.autoOptimizeRange, (RealPair{-32768, 65536}));
    EXPECT_EQ(p.autoOptimizeRangeWw, (RealPair{2, 65536}));
    EXPECT_EQ(p.wwwl, (RealPair{0, 50}));
    EXPECT_EQ(p.emptyWwwl, (RealPair{0, 50}));
    EXPECT_FALSE(p.hasBackground);
    EXPECT_EQ(p.background, 0);
    EXPECT_TRUE(p.colorLut.empty());
    EXPECT_EQ(p.opacityKind, 0);
    EXPECT_EQ(p.filter, 0);
    EXPECT_EQ(p.defaultSuv, 6);
    EXPECT_TRUE(p.isFullRange);
    EXPECT_FALSE(p.useTagFull || p.autoOptimize || p.usePadding || p.invert || p.voiLut || p.suvConvert);
    EXPECT_EQ(p.voiLutNTurn, 0);
}

TEST(ProfileWWWLInit, AConstructedPartWrittenAndReadBack)
{
    ProfileWWWLInit constructed;
    IniFileManager ini;
    constructed.write(false, ini, "P");
    EXPECT_EQ(ini.getValue("P", "WWWL", ""), "0,2");
    EXPECT_EQ(ini.getValue("P", "EmptyWWWL", ""), "0,2");
    EXPECT_EQ(ini.getValue("P", "AutoOptimizeRange", ""), "-32768,65536");
    EXPECT_EQ(ini.getValue("P", "DefaultSUV", ""), "0");
    EXPECT_EQ(ini.getValue("P", "EmptyOptimize", ""), "false");
    EXPECT_EQ(ini.getValue("P", "BackGrond", "?"), "");
    EXPECT_EQ(ini.getValue("P", "Opacity", "?"), "");
    EXPECT_EQ(ini.getValue("P", "OpacityValue", "<missing>"), "<missing>");
    EXPECT_EQ(ini.getValue("P", "Filter", ""), "none");
    EXPECT_EQ(ini.getValue("P", "WWWLType", ""), "usetag");
    EXPECT_EQ(ini.getValue("P", "EmptyWWWLType", ""), "optimize");

    ProfileWWWLInit back;
    back.read(false, ini, "P");
    EXPECT_TRUE(back.emptyOptimize);
    EXPECT_EQ(back.wwwl, (RealPair{0, 2}));
    EXPECT_EQ(back.emptyWwwl, (RealPair{0, 2}));
    ProfileWWWLInit expected = constructed;
    expected.emptyOptimize = true;
    EXPECT_EQ(back, expected);
}

TEST(ProfileWWWLInit, EveryReadSetsEmptyOptimize)
{
    for (const char* body : {"", "EmptyOptimize=false\n", "EmptyOptimize=true\n", "EXIST=true\n"}) {
        for (bool isDefault : {false, true})
            EXPECT_TRUE(readPart<ProfileWWWLInit>(body, isDefault).emptyOptimize) << body;
    }
}

TEST(ProfileWWWLInit, RealPairsAreReadWholeOrTakeTheirFailureValue)
{
    struct Case {
        const char* text;
        bool read;
        RealPair value;
    };
    const Case cases[] = {
        {"40,400", true, {40, 400}},
        {"-1.5e2,0.25", true, {-150, 0.25}},
        {"100,-5", true, {100, -5}},  // stored as read, no bound
        {"40", false, {}},
        {"4a,400", false, {}},
        {"40,4b0", false, {}},
        {"40, 400", false, {}},
        {"40,400,1", false, {}},
        {",400", false, {}},
        {"", false, {}},
        {"inf,400", false, {}},
        {"40,nan", false, {}},
        {"1e999,1", false, {}},
    };
    for (const Case& c : cases) {
        const std::string v = c.text;
        const auto p = readPart<ProfileWWWLInit>("AutoOptimizeRange=" + v + "\nAutoOptimizeRangeWW=" + v +
                                                 "\nWWWL=" + v + "\nEmptyWWWL=" + v + "\n");
        EXPECT_EQ(p.autoOptimizeRange, (c.read ? c.value : RealPair{-32768, 65536})) << c.text;
        EXPECT_EQ(p.autoOptimizeRangeWw, (c.read ? c.value : RealPair{2, 65536})) << c.text;
        EXPECT_EQ(p.wwwl, (c.read ? c.value : RealPair{0, 50})) << c.text;
        EXPECT_EQ(p.emptyWwwl, (c.read ? c.value : RealPair{0, 50})) << c.text;
    }
    const auto fine = readPart<ProfileWWWLInit>("WWWL=0.1,1234567.5\n");
    EXPECT_EQ(writtenValue(fine, "WWWL"), "0.1,1234567.5");  // exact, not six digits
}

TEST(ProfileWWWLInit, ToneCurveForms)
{
    struct Case {
        const char* body;
        int kind;
        double level;
        const char* name;
        const char* writtenOpacity;
        const char* writtenValue;  // "<missing>": not written
    };
    const Case cases[] = {
        {"", 0, 0, "", "", "<missing>"},
        {"Opacity=#linear\n", 0, 0, "", "", "<missing>"},
        {"Opacity=#linear\nOpacityValue=2\n", 0, 0, "", "", "<missing>"},
        {"Opacity=#gamma\n", 3, 0, "", "#gamma", "0"},
        {"Opacity=#gamma\nOpacityValue=2.2\n", 3, 2.2, "", "#gamma", "2.2"},
        {"Opacity=#gamma\nOpacityValue=1.5,2\n", 3, 0, "", "#gamma", "0"},
        {"Opacity=#gamma\nOpacityValue=2x\n", 3, 0, "", "#gamma", "0"},
        {"Opacity=#gamma\nOpacityValue=nan\n", 3, 0, "", "#gamma", "0"},
        {"Opacity=#gamma\nOpacityValue=inf\n", 3, 0, "", "#gamma", "0"},
        {"Opacity=#sgamma\nOpacityValue=0.45\n", 4, 0.45, "", "#sgamma", "0.45"},
        {"Opacity=soft\nOpacityValue=3\n", 2, 0, "soft", "soft", "<missing>"},
        {"Opacity=#Gamma\n", 2, 0, "#Gamma", "#Gamma", "<missing>"},
    };
    for (const Case& c : cases) {
        const auto p = readPart<ProfileWWWLInit>(c.body);
        EXPECT_EQ(p.opacityKind, c.kind) << c.body;
        EXPECT_EQ(p.opacityValue, c.level) << c.body;
        EXPECT_EQ(p.opacityName, c.name) << c.body;
        EXPECT_EQ(writtenValue(p, "Opacity"), c.writtenOpacity) << c.body;
        EXPECT_EQ(writtenValue(p, "OpacityValue"), c.writtenValue) << c.body;
    }
    // An older OpacityValue stays in the file when the curve no longer needs it.
    auto ini = iniOf("[P]\nOpacity=#gamma\nOpacityValue=2.2\n");
    ProfileWWWLInit p;
    p.read(false, *ini, "P");
    p.setOpacity(1, 7, "ignored");
    p.write(false, *ini, "P");
    EXPECT_EQ(ini->getValue("P", "Opacity", "?"), "");
    EXPECT_EQ(ini->getValue("P", "OpacityValue", "?"), "2.2");
}

TEST(ProfileWWWLInit, BackgroundAndInitialSuvTakeTheLeadingNumber)
{
    struct Case {
        const char* text;
        bool present;
        double background;
        double suv;
    };
    const Case cases[] = {
        {"", false, 0, 6},          {"12abc", true, 12, 12},   {"abc", true, 0, 0},
        {"-3.5", true, -3.5, -3.5}, {"  7", true, 7, 7},        {"2e1x", true, 20, 20},
        {"+4", true, 4, 4},         {"--4", true, 0, 0},        {"inf", true, 0, 0},
        {"nan", true, 0, 0},        {"1e999", true, 0, 0},      {".5", true, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        const std::string v = c.text;
        const auto p = readPart<ProfileWWWLInit>("BackGrond=" + v + "\nDefaultSUV=" + v + "\n");
        EXPECT_EQ(p.hasBackground, c.present) << c.text;
        EXPECT_EQ(p.background, c.background) << c.text;
        EXPECT_EQ(p.defaultSuv, c.suv) << c.text;
    }
    EXPECT_EQ(writtenValue(readPart<ProfileWWWLInit>("BackGrond=12abc\n"), "BackGrond"), "12");
    EXPECT_EQ(writtenValue(readPart<ProfileWWWLInit>("DefaultSUV=2.5\n"), "DefaultSUV"), "2.5");
}

TEST(ProfileWWWLInit, WordsFlagsAndTheFullRangeDefault)
{
    const WordCase cases[] = {
        {"WWWLType", "custom", 1, "custom"},     {"WWWLType", "optimize", 2, "optimize"},
        {"WWWLType", "usetag", 0, "usetag"},     {"WWWLType", "Custom", 0, "usetag"},
        {"EmptyWWWLType", "custom", 1, "custom"}, {"EmptyWWWLType", "optimize", 0, "optimize"},
        {"EmptyWWWLType", "CUSTOM", 0, "optimize"},
        {"Filter", "median", 1, "median"},       {"Filter", "medianm", 2, "medianm"},
        {"Filter", "medians", 3, "medians"},     {"Filter", "unsharp", 4, "unsharp"},
        {"Filter", "unsharpm", 5, "unsharpm"},   {"Filter", "unsharps", 6, "unsharps"},
        {"Filter", "sharpenl", 7, "sharpenl"},   {"Filter", "sharpen", 8, "sharpen"},
        {"Filter", "sharpens", 9, "sharpens"},   {"Filter", "smoothl", 10, "smoothl"},
        {"Filter", "smooth", 11, "smooth"},      {"Filter", "smooths", 12, "smooths"},
        {"Filter", "Median", 0, "none"},         {"Filter", "none", 0, "none"},
        {"Filter", "", 0, "none"},
        {"ISFULLRANGE", "", 1, "true"},          {"ISFULLRANGE", "true", 1, "true"},
        {"ISFULLRANGE", "no", 1, "true"},        {"ISFULLRANGE", "False", 1, "true"},
        {"ISFULLRANGE", "false", 0, "false"},
        {"Invert", "true", 1, "true"},           {"Invert", "yes", 0, "false"},
        {"VOILUT_NTURN", "3", 3, "3"},           {"VOILUT_NTURN", "3.0", 0, "0"},
    };
    expectWords<ProfileWWWLInit>(cases, [](const ProfileWWWLInit& p, const std::string& key) {
        return key == "WWWLType"        ? p.wwwlType
               : key == "EmptyWWWLType" ? p.emptyWwwlType
               : key == "Filter"        ? p.filter
               : key == "ISFULLRANGE"   ? int{p.isFullRange}
               : key == "Invert"        ? int{p.invert}
                                        : p.voiLutNTurn;
    });
    ProfileWWWLInit odd;
    odd.wwwlType = 3;
    odd.emptyWwwlType = 2;
    odd.filter = 13;
    EXPECT_EQ(writtenValue(odd, "WWWLType"), "usetag");
    EXPECT_EQ(writtenValue(odd, "EmptyWWWLType"), "optimize");
    EXPECT_EQ(writtenValue(odd, "Filter"), "none");
}

class ProfileWWWLInitLut : public TempDirTest {};

TEST_F(ProfileWWWLInitLut, TheColourLutIsFoundLoadedAndOutlivesTheList)
{
    tmp.write("luts/hot.lut", "#000000\n#ff0000\n");
    tmp.write("luts/cool.lut", "#0000ff\n");
    auto list = std::make_unique<LUTDataList>();
    list->loadList(nullptr, (tmp / "luts").string(), false);
    ASSERT_GE(list->findByName("hot"), 0);

    ProfileWWWLInit p = readPart<ProfileWWWLInit>("ColorLUT=hot\n");
    EXPECT_EQ(p.colorLutEntry, nullptr);  // a read does not resolve
    p.resolveColorLut(nullptr, *list);
    ASSERT_NE(p.colorLutEntry, nullptr);
    EXPECT_EQ(p.colorLutEntry.get(), list->getAt(list->findByName("hot")));
    ASSERT_TRUE(p.colorLutEntry->hasTable());
    const std::uint8_t* last = p.colorLutEntry->getColor(255, false);
    EXPECT_EQ((std::array<int, 3>{last[0], last[1], last[2]}), (std::array<int, 3>{0, 0, 255}));

    std::unique_ptr<ProfileWWWLInit> clone = p.clone();
    ProfileWWWLInit copied;
    copied.copy(p);
    EXPECT_EQ(clone->colorLutEntry, p.colorLutEntry);

    // The list is rebuilt, then destroyed: the parts' entries stay valid.
    list->loadList(nullptr, (tmp / "luts").string(), false);
    EXPECT_NE(list->getAt(list->findByName("hot")), p.colorLutEntry.get());
    list.reset();
    for (const ProfileWWWLInit* part : {&p, clone.get(), &copied}) {
        ASSERT_NE(part->colorLutEntry, nullptr);
        EXPECT_EQ(part->colorLutEntry->name(), "hot");
        EXPECT_EQ(part->colorLutEntry->getColor(255, false)[2], 255);
    }
}

TEST_F(ProfileWWWLInitLut, NamesTheListDoesNotHoldOrAnEmptyNameLeaveNoEntry)
{
    LUTDataList list;
    list.addBuiltIn(true);
    ProfileWWWLInit p = readPart<ProfileWWWLInit>("ColorLUT=2 PET\n");
    p.resolveColorLut(nullptr, list);
    ASSERT_NE(p.colorLutEntry, nullptr);
    EXPECT_EQ(p.colorLutEntry->name(), "2 PET");

    p.colorLut = "";
    p.resolveColorLut(nullptr, list);
    EXPECT_EQ(p.colorLutEntry, nullptr);

    for (const std::string& name : {std::string("missing"), std::string("2 pet"), LUTDataList::getRedName()}) {
        p.colorLut = "2 PET";
        p.resolveColorLut(nullptr, list);
        p.colorLut = name;
        p.resolveColorLut(nullptr, list);
        EXPECT_EQ(p.colorLutEntry, nullptr) << name;
    }
}

TEST_F(ProfileWWWLInitLut, TheToneCurveIsBuiltFromKindLevelAndName)
{
    std::string curve;
    char line[8];
    for (int i = 0; i < 256; ++i) {
        std::snprintf(line, sizeof line, "%x\n", 255 - i);  // the curve file holds hex values
        curve += line;
    }
    tmp.write("curves/down.crv", curve);
    const std::string folder = (tmp / "curves").string();

    ProfileWWWLInit p;
    EXPECT_EQ(p.createOpacity(nullptr, folder, true), nullptr);  // linear
    p.setOpacity(1, 0, "");
    EXPECT_EQ(p.createOpacity(nullptr, folder, true), nullptr);
    p.setOpacity(ProfileWWWLInit::opacityGamma, 2, "");
    auto gamma = p.createOpacity(nullptr, folder, true);
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->kind(), OpacityData::Gamma);
    EXPECT_EQ(gamma->gamma(), 2);
    p.setOpacity(ProfileWWWLInit::opacitySymmetricGamma, 0.5, "");
    auto symmetric = p.createOpacity(nullptr, folder, true);
    ASSERT_NE(symmetric, nullptr);
    EXPECT_EQ(symmetric->kind(), OpacityData::SymmetricGamma);
    p.setOpacity(ProfileWWWLInit::opacityCurve, 0, "down");
    auto named = p.createOpacity(nullptr, folder, true);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->kind(), OpacityData::CurveFile);
    EXPECT_EQ(named->lookup8(0), 255);
    p.setOpacity(ProfileWWWLInit::opacityCurve, 0, "absent");
    EXPECT_EQ(p.createOpacity(nullptr, folder, true), nullptr);
    p.setOpacity(ProfileWWWLInit::opacityCurve, 0, "../curves/down");
    EXPECT_EQ(p.createOpacity(nullptr, folder, true), nullptr);
}

} // namespace
