#include "settings/profile/ProfileLayout.h"

#include "ProfileTestSupport.h"
#include "TempDir.h"
#include "settings/IniFileManager.h"
#include "util/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

std::string protocolText(const std::string& section, const std::string& title, bool single)
{
    std::string text = "[" + section + "]\nTITLE=" + title + "\n";
    text += single ? "SINGLE=true\nDIVIDE=1,1\n" : "MONITOR=1\nDIVIDE=2,1\n";
    text += "LASTMACRO=4\n";
    text += "[" + section + ":1]\nTARGET=this\n";
    if (!single)
        text += "[" + section + ":2]\nTARGET=copy\nSRCSTACK=0\n";
    return text;
}

std::vector<std::string> sectionsBelow(const IniFile& ini, const std::string& prefix)
{
    std::vector<std::string> names;
    ini.getSectionNames(names, prefix);
    return names;
}

TEST(ProfileLayout, AnEmptySectionReadsAsTheReadDefaults)
{
    for (bool isDefault : {false, true}) {
        const auto p = readPart<ProfileLayout>("", isDefault);
        EXPECT_EQ(p.exists, isDefault);
        EXPECT_EQ(p.layoutType, 2);
        EXPECT_EQ(p.autoDivide, 1);
        EXPECT_EQ(p.fixDivide, (POINT{3, 2}));
        EXPECT_EQ(p.panelDivide, (POINT{1, 1}));
        EXPECT_EQ(p.perDivide, (POINT{1, 1}));
        EXPECT_EQ(p.listModeDivide, 1);
        EXPECT_EQ(p.listModeDivideMin, (POINT{1, 1}));
        EXPECT_TRUE(p.sortOrder && p.secondOrder);
        EXPECT_EQ(p.sortSeriesTimeOrder, 1);
        EXPECT_EQ(p.skipSeries + p.topImageType + p.topImageOffset + p.thumbImageType + p.thumbImageOffset +
                      p.panelDivideType + p.panelDivideMax + p.lastMacro + p.pushbackSeriesTarget +
                      p.pushbackSeriesMethod + p.sortKey + p.secondKey + p.divideRule + p.maxDivide + p.minDivide +
                      p.listModeLimitStudyCount,
                  0);
        EXPECT_FALSE(p.allStack || p.joinMonitor || p.singleMonitor || p.selThumbImage || p.sortSeriesTime ||
                     p.pushbackSeries || p.sortNoSeries || p.dblClickToSubWindowThum || p.dblClickToSubWindow ||
                     p.autoPagingSkip || p.dbClickTileMoniSize);
        EXPECT_EQ(p.baseOffsetLocation + p.baseOffsetX + p.baseOffsetY + p.baseOffsetZ, 0);
        EXPECT_TRUE(p.pushbackSeriesKeyword.empty());
        EXPECT_TRUE(p.protocols.empty());
    }
    // The constructed part differs from a read one in the pairs.
    ProfileLayout constructed;
    EXPECT_EQ(constructed.fixDivide, (POINT{0, 0}));
    EXPECT_EQ(constructed.perDivide, (POINT{0, 0}));
    EXPECT_FALSE(constructed.sortOrder);
}

TEST(ProfileLayout, TheDefaultProfileStoresNoPresenceKey)
{
    ProfileLayout p = readPart<ProfileLayout>("EXIST=false\n", true);
    EXPECT_TRUE(p.exists);
    EXPECT_EQ(writtenValue(p, "EXIST", true), "<missing>");
    EXPECT_EQ(writtenValue(p, "EXIST", false), "true");
    EXPECT_TRUE(readPart<ProfileLayout>("EXIST=true\n").exists);
    EXPECT_FALSE(readPart<ProfileLayout>("EXIST=TRUE\n").exists);
}

TEST(ProfileLayout, ThumbnailDoubleClickFollowsTheOptionSection)
{
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"[P]\n", false},
        {"[OPTION]\nTHUMB_OPENSUBWINDOW=true\n[P]\n", true},
        {"[OPTION]\nTHUMB_OPENSUBWINDOW=true\n[P]\nDblClickToSubWindowThum=false\n", false},
        {"[OPTION]\nTHUMB_OPENSUBWINDOW=true\n[P]\nDblClickToSubWindowThum=x\n", true},
        {"[OPTION]\nTHUMB_OPENSUBWINDOW=yes\n[P]\n", false},
        {"[P]\nDblClickToSubWindowThum=true\n", true},
    };
    for (const Case& c : cases) {
        auto ini = iniOf(c.text);
        ProfileLayout p;
        p.read(false, *ini, "P");
        EXPECT_EQ(p.dblClickToSubWindowThum, c.expected) << c.text;
    }
}

TEST(ProfileLayout, WordsReadExactlyAndWriteBackFromTheSameTable)
{
    const WordCase cases[] = {
        {"LayoutType", "dont", 0, "dont"},
        {"LayoutType", "study", 1, "study"},
        {"LayoutType", "custom", 3, "custom"},
        {"LayoutType", "Custom", 2, "series"},
        {"LayoutType", "", 2, "series"},
        {"AutoDivide", "dont", 0, "dont"},
        {"AutoDivide", "auto", 2, "auto"},
        {"AutoDivide", "fix", 1, "fix"},
        {"AutoDivide", "Fix", 1, "fix"},
        {"AutoDivide", "Auto", 1, "fix"},
        {"TopImageType", "bottom", 1, "bottom"},
        {"TopImageType", "center", 2, "center"},
        {"TopImageType", "imgno", 3, "imgno"},
        {"TopImageType", "Bottom", 0, "top"},
        {"ThumbImageType", "imgno", 3, "imgno"},
        {"ThumbImageType", "none", 0, "top"},
        {"PanelDivideType", "auto", 2, "auto"},
        {"PanelDivideType", "fix", 1, "fix"},
        {"PanelDivideType", "FIX", 0, "dont"},
        {"SortKey", "locate", 1, "locate"},
        {"SortKey", "position", 2, "position"},
        {"SortKey", "time", 3, "time"},
        {"SortKey", "instance", 4, "instance"},
        {"SortKey", "Time", 0, "no"},
        {"SecondKey", "time", 3, "time"},
        {"SecondKey", "instance", 4, "instance"},
        {"SecondKey", "locate", 0, "no"},
        {"SecondKey", "position", 0, "no"},
        {"DivideRule", "square_horz", 1, "square_horz"},
        {"DivideRule", "square_vert", 2, "square_vert"},
        {"DivideRule", "horz", 3, "horz"},
        {"DivideRule", "vert", 4, "vert"},
        {"DivideRule", "per", 5, "per"},
        {"DivideRule", "auto", 6, "auto"},
        {"DivideRule", "none", 7, "none"},
        {"DivideRule", "Per", 0, "square"},
        {"SortSeriesTimeOrder", "desc", 0, "desc"},
        {"SortSeriesTimeOrder", "DESC", 1, "asc"},
        {"SortOrder", "asc", 1, "asc"},
        {"SortOrder", "ASC", 1, "asc"},
        {"SortOrder", "", 1, "asc"},
        {"SortOrder", "desc", 0, "desc"},
        {"SecondOrder", "desc", 0, "desc"},
        {"SecondOrder", "Desc", 1, "asc"},
    };
    expectWords<ProfileLayout>(cases, [](const ProfileLayout& p, const std::string& key) {
        const std::pair<const char*, int> members[] = {
            {"LayoutType", p.layoutType},
            {"AutoDivide", p.autoDivide},
            {"TopImageType", p.topImageType},
            {"ThumbImageType", p.thumbImageType},
            {"PanelDivideType", p.panelDivideType},
            {"SortKey", p.sortKey},
            {"SecondKey", p.secondKey},
            {"DivideRule", p.divideRule},
            {"SortSeriesTimeOrder", p.sortSeriesTimeOrder},
            {"SortOrder", p.sortOrder ? 1 : 0},
            {"SecondOrder", p.secondOrder ? 1 : 0},
        };
        for (const auto& [name, value] : members)
            if (key == name)
                return value;
        ADD_FAILURE() << key;
        return -1;
    });
}

TEST(ProfileLayout, NumbersOutsideAWordSetWriteItsOtherwiseWord)
{
    ProfileLayout p;
    p.layoutType = 9;
    p.autoDivide = -1;
    p.topImageType = 4;
    p.thumbImageType = -2;
    p.panelDivideType = 3;
    p.sortKey = 5;
    p.secondKey = 1;
    p.divideRule = 8;
    IniFileManager ini;
    p.write(false, ini, "P");
    EXPECT_EQ(ini.getValue("P", "LayoutType", "?"), "series");
    EXPECT_EQ(ini.getValue("P", "AutoDivide", "?"), "fix");
    EXPECT_EQ(ini.getValue("P", "TopImageType", "?"), "");
    EXPECT_EQ(ini.getValue("P", "ThumbImageType", "?"), "");
    EXPECT_EQ(ini.getValue("P", "PanelDivideType", "?"), "");
    EXPECT_EQ(ini.getValue("P", "SortKey", "?"), "no");
    EXPECT_EQ(ini.getValue("P", "SecondKey", "?"), "no");
    EXPECT_EQ(ini.getValue("P", "DivideRule", "?"), "square");
}

TEST(ProfileLayout, PairsTakeTheirFailureValueOrAreRaisedToOne)
{
    struct Case {
        const char* text;
        POINT fix, panel, per;
    };
    const Case cases[] = {
        {"4,0", {4, 1}, {4, 1}, {4, 1}},
        {"0,-2", {1, 1}, {1, 1}, {1, 1}},
        {"6,5", {6, 5}, {6, 5}, {6, 5}},
        {"+2,3", {2, 3}, {2, 3}, {2, 3}},
        {"5", {3, 2}, {1, 1}, {1, 1}},
        {"a,2", {3, 2}, {1, 1}, {1, 1}},
        {"3, 2", {3, 2}, {1, 1}, {1, 1}},
        {"3,2,1", {3, 2}, {1, 1}, {1, 1}},
        {"2.5,2", {3, 2}, {1, 1}, {1, 1}},
        {"99999999999,2", {3, 2}, {1, 1}, {1, 1}},
        {"", {3, 2}, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        const std::string v = c.text;
        const auto p =
            readPart<ProfileLayout>("FixDivide=" + v + "\nPanelDivide=" + v + "\nPerDivide=" + v + "\n");
        EXPECT_EQ(p.fixDivide, c.fix) << c.text;
        EXPECT_EQ(p.panelDivide, c.panel) << c.text;
        EXPECT_EQ(p.perDivide, c.per) << c.text;
    }
    // The list-mode minimum is a point without a lower bound.
    EXPECT_EQ(readPart<ProfileLayout>("ListModeDivideMin=0,-3\n").listModeDivideMin, (POINT{0, -3}));
    EXPECT_EQ(writtenValue(readPart<ProfileLayout>("FixDivide=4,0\n"), "FixDivide"), "4,1");
}

TEST(ProfileLayout, IntegersAndRealsThatDoNotReadTakeTheirDefaults)
{
    struct Case {
        const char* text;
        int listModeDivide;
        double offset;
    };
    const Case cases[] = {
        {"7", 7, 7},     {"-2", -2, -2},     {"2.5", 1, 2.5}, {"1e3", 1, 1000}, {"0x10", 1, 0},
        {"7x", 1, 0},    {"inf", 1, 0},      {"nan", 1, 0},   {"-infinity", 1, 0}, {"1e999", 1, 0},
    };
    for (const Case& c : cases) {
        const std::string v = c.text;
        const auto p = readPart<ProfileLayout>("ListModeDivide=" + v + "\nBaseOffset:Location=" + v +
                                               "\nBaseOffset:X=" + v + "\nBaseOffset:Y=" + v + "\nBaseOffset:Z=" + v +
                                               "\n");
        EXPECT_EQ(p.listModeDivide, c.listModeDivide) << c.text;
        for (double offset : {p.baseOffsetLocation, p.baseOffsetX, p.baseOffsetY, p.baseOffsetZ})
            EXPECT_EQ(offset, c.offset) << c.text;
    }
}

TEST(ProfileLayout, PushbackKeywordsAreTheNonEmptyPartsBetweenBars)
{
    EXPECT_EQ(readPart<ProfileLayout>("PushbackSeriesKeyword=|scout||LOC  |x|\n").getPushbackKeywords(),
              (std::vector<std::string>{"scout", "LOC  ", "x"}));
    EXPECT_TRUE(readPart<ProfileLayout>("PushbackSeriesKeyword=||\n").getPushbackKeywords().empty());
    EXPECT_TRUE(ProfileLayout().getPushbackKeywords().empty());
}

TEST(LayoutProtocol, UsableProtocolsNeedMonitorsOrSingleAndAPositiveDivision)
{
    struct Case {
        const char* body;
        bool usable;
        int monitors, columns, rows, panes;
    };
    const Case cases[] = {
        {"DIVIDE=2,2\n", false, 0, 0, 0, 0},
        {"MONITOR=0\nDIVIDE=2,2\n", false, 0, 0, 0, 0},
        {"MONITOR=x\nDIVIDE=2,2\n", false, 0, 0, 0, 0},
        {"SINGLE=true\nDIVIDE=2,2\n", true, 1, 2, 2, 4},
        {"SINGLE=true\nMONITOR=3\nJOIN=true\nDIVIDE=2,2\n", true, 1, 2, 2, 4},
        {"MONITOR=2\nDIVIDE=3,1\n", true, 2, 3, 1, 6},
        {"MONITOR=2\nJOIN=true\nDIVIDE=3,2\n", true, 2, 1, 2, 2},
        {"MONITOR=2\n", false, 0, 0, 0, 0},
        {"MONITOR=2\nDIVIDE=3,0\n", false, 0, 0, 0, 0},
        {"MONITOR=2\nDIVIDE=-1,2\n", false, 0, 0, 0, 0},
        {"MONITOR=100\nDIVIDE=100,100\n", false, 0, 0, 0, 0},
        {"MONITOR=2147483647\nDIVIDE=2147483647,2147483647\n", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto ini = iniOf(std::string("[L]\n") + c.body);
        LayoutProtocol protocol;
        ASSERT_EQ(protocol.read(*ini, "L"), c.usable) << c.body;
        if (!c.usable)
            continue;
        EXPECT_EQ(protocol.monitorCount, c.monitors) << c.body;
        EXPECT_EQ(protocol.divideColumns, c.columns) << c.body;
        EXPECT_EQ(protocol.divideRows, c.rows) << c.body;
        EXPECT_EQ(protocol.paneCount(), c.panes) << c.body;
        EXPECT_EQ(static_cast<int>(protocol.ruleSections.size()), c.panes) << c.body;
    }
}

TEST(LayoutProtocol, KeepsItsOtherKeysAndRuleSectionsAsStored)
{
    const std::string text = "[L]\nTITLE=Chest 2x1\nDATEGROUP=true\nMONITOR=1\nDIVIDE=2,1\nFUSIONWND=1\n"
                             "[L:1]\nTARGET=this\nMODALITY=CT\n[L:2]\nTARGET=pre\nTARGET_PRE=2\n[L:3]\nTARGET=stale\n";
    auto ini = iniOf(text);
    LayoutProtocol protocol;
    ASSERT_TRUE(protocol.read(*ini, "L"));
    EXPECT_EQ(protocol.title, "Chest 2x1");
    EXPECT_EQ(protocol.otherKeys,
              (LayoutProtocol::KeyValues{{"DATEGROUP", "true"}, {"FUSIONWND", "1"}}));
    ASSERT_EQ(protocol.ruleSections.size(), 2u);  // only the panes' rules
    EXPECT_EQ(protocol.ruleSections[1], (LayoutProtocol::KeyValues{{"TARGET", "pre"}, {"TARGET_PRE", "2"}}));

    IniFileManager out;
    protocol.write(out, "X:4");
    EXPECT_EQ(out.getValue("X:4", "DATEGROUP", ""), "true");
    EXPECT_EQ(out.getValue("X:4", "DIVIDE", ""), "2,1");
    EXPECT_EQ(out.getValue("X:4:1", "MODALITY", ""), "CT");
    EXPECT_FALSE(out.hasSection("X:4:3"));
    LayoutProtocol back;
    ASSERT_TRUE(back.read(out, "X:4"));
    EXPECT_EQ(back, protocol);

    // A clone is deep: changing it leaves the original alone.
    auto copy = protocol.clone();
    copy->ruleSections[0].clear();
    EXPECT_EQ(protocol.ruleSections[0].size(), 2u);
}

TEST(ProfileLayout, ProtocolsReadUpToTheFirstUnusableSection)
{
    std::string text = "[P]\nLayoutType=custom\n";
    text += protocolText("P:1", "one", false) + protocolText("P:2", "two", true);
    text += "[P:3]\nTITLE=broken\nDIVIDE=1,1\n" + protocolText("P:4", "four", true);
    auto ini = iniOf(text);
    ProfileLayout p;
    p.protocols.push_back(std::make_unique<LayoutProtocol>());  // replaced by the read
    p.read(false, *ini, "P");
    ASSERT_EQ(p.protocols.size(), 2u);
    EXPECT_EQ(p.protocols[0]->title, "one");
    EXPECT_EQ(p.protocols[0]->ruleSections.size(), 2u);
    EXPECT_EQ(p.protocols[1]->title, "two");
    EXPECT_TRUE(p.protocols[1]->single);

    // Read whatever LayoutType says.
    ini->setValue("P", "LayoutType", "dont");
    p.read(false, *ini, "P");
    EXPECT_EQ(p.protocols.size(), 2u);
}

TEST(ProfileLayout, WritingFewerProtocolsRemovesTheOlderSections)
{
    std::string text = "[OTHER:1]\nkeep=1\n[P]\n[P:x]\nkeep=1\n[P:0]\nkeep=1\n[P1:2]\nkeep=1\n";
    for (int n = 1; n <= 5; ++n)
        text += protocolText("P:" + std::to_string(n), "old" + std::to_string(n), n == 4);
    auto ini = iniOf(text);
    ProfileLayout five;
    five.read(false, *ini, "P");
    ASSERT_EQ(five.protocols.size(), 5u);

    ProfileLayout three = five;
    three.protocols.resize(3);
    three.protocols[0]->title = "new1";
    three.write(false, *ini, "P");

    ProfileLayout back;
    back.read(false, *ini, "P");
    ASSERT_EQ(back.protocols.size(), 3u);  // section 4 set SINGLE, yet it is gone
    EXPECT_EQ(back.protocols[0]->title, "new1");
    EXPECT_EQ(back, three);
    for (const std::string& name : sectionsBelow(*ini, "P:"))
        EXPECT_TRUE(name.rfind("P:1", 0) == 0 || name.rfind("P:2", 0) == 0 || name.rfind("P:3", 0) == 0 ||
                    name == "P:x" || name == "P:0")
            << name;
    EXPECT_FALSE(ini->hasSection("P:4"));
    EXPECT_FALSE(ini->hasSection("P:5:1"));
    // Sections that only share the prefix stay.
    for (const char* kept : {"OTHER:1", "P:x", "P:0", "P1:2"})
        EXPECT_TRUE(ini->hasSection(kept)) << kept;

    // No protocols at all: none is read back.
    ProfileLayout none;
    none.write(false, *ini, "P");
    back.read(false, *ini, "P");
    EXPECT_TRUE(back.protocols.empty());
    EXPECT_TRUE(sectionsBelow(*ini, "P:1").empty());
}

class ProfileLayoutLimit : public TempDirTest {};

TEST_F(ProfileLayoutLimit, AtMostAThousandProtocolsAreReadAndTheRestIsLogged)
{
    std::string text = "[P]\n";
    for (int n = 1; n <= ProfileLayout::kMaxProtocols + 2; ++n)
        text += "[P:" + std::to_string(n) + "]\nSINGLE=true\nDIVIDE=1,1\n";
    auto ini = iniOf(text);
    Logger logger(Logger::kDebug, tmp.path().c_str(), "profile", 0);
    IniFile::setLogger(&logger);
    ProfileLayout p;
    p.read(false, *ini, "P");
    IniFile::setLogger(nullptr);
    EXPECT_EQ(static_cast<int>(p.protocols.size()), ProfileLayout::kMaxProtocols);
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
        log += TempDir::read(entry.path());
    EXPECT_NE(log.find("more than 1000 layout protocols"), std::string::npos) << log;
}

TEST(ProfileLayout, CopyAndCloneCopyTheProtocolsDeeply)
{
    std::string text = "[P]\nEXIST=true\nSkipSeries=2\n" + protocolText("P:1", "one", false);
    auto ini = iniOf(text);
    ProfileLayout original;
    original.read(false, *ini, "P");
    ASSERT_EQ(original.protocols.size(), 1u);

    std::unique_ptr<ProfileLayout> clone = original.clone();
    ProfileLayout copied;
    copied.protocols.push_back(std::make_unique<LayoutProtocol>());
    copied.protocols.push_back(std::make_unique<LayoutProtocol>());
    copied.copy(original);
    for (const ProfileLayout* p : {clone.get(), &copied}) {
        EXPECT_EQ(*p, original);
        ASSERT_EQ(p->protocols.size(), 1u);
        EXPECT_NE(p->protocols[0].get(), original.protocols[0].get());
    }
    clone->protocols[0]->title = "changed";
    EXPECT_EQ(original.protocols[0]->title, "one");
    EXPECT_FALSE(*clone == original);

    copied.copy(copied);  // onto itself
    EXPECT_EQ(copied, original);
}

} // namespace
