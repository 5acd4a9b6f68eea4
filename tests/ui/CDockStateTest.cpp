// The stored form of a tool-bar layout, read and written without a window.

#include "ui/CDockState.h"

#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace {

using BarInfo = CDockState::BarInfo;

void parseIni(IniFileManager& ini, const std::string& text)
{
    ini.parseText(text.data(), static_cast<int>(text.size()));
}

BarInfo dockBar(int id, std::vector<int> ids)
{
    BarInfo bar;
    bar.barId = id;
    bar.dockBar = true;
    bar.barIds = std::move(ids);
    return bar;
}

BarInfo toolBar(int id)
{
    BarInfo bar;
    bar.barId = id;
    return bar;
}

// A 1920 x 1080 single screen with a 4-pixel small frame and a 20-pixel caption.
CDockState::Environment screen1920(std::set<int> ids = {101, 102, 103, 104})
{
    CDockState::Environment env;
    env.screenCX = 1920;
    env.screenCY = 1080;
    env.virtualScreen = RECT{0, 0, 1920, 1080};
    env.frameCX = 4;
    env.frameCY = 4;
    env.smallCaptionCY = 20;
    env.monitorAt = [](int x, int y) { return x >= 0 && x < 1920 && y >= 0 && y < 1080; };
    env.hasBar = [ids](int id) { return ids.count(id) != 0; };
    return env;
}

// Top: 101 102 | 103, 103 floating and vertical; 102 hidden; bottom and left
// empty; right: the 104 alone.
CDockState sampleState()
{
    CDockState state;
    state.screenCX = 1920;
    state.screenCY = 1080;
    state.bars.push_back(dockBar(CDockState::kDockBarTop, {0, 101, 102, 0, 103 + CDockState::kPlaceholder, 0}));
    state.bars.push_back(dockBar(CDockState::kDockBarBottom, {0}));
    state.bars.push_back(dockBar(CDockState::kDockBarLeft, {0}));
    state.bars.push_back(dockBar(CDockState::kDockBarRight, {0, 104, 0}));
    state.bars.push_back(toolBar(101));
    BarInfo hidden = toolBar(102);
    hidden.visible = false;
    state.bars.push_back(hidden);
    BarInfo floating = toolBar(103);
    floating.floating = true;
    floating.horz = false;
    floating.pos = POINT{300, 200};
    floating.docking = true;
    floating.mruDockId = CDockState::kDockBarTop;
    floating.mruDockPos = RECT{0, 0, 80, 26};
    floating.mruFloatPos = POINT{300, 200};
    state.bars.push_back(floating);
    state.bars.push_back(toolBar(104));
    return state;
}

} // namespace

TEST(CDockStateTest, WritesTheEntriesThatDifferFromPlainDockBarsThenTheSummary)
{
    IniFileManager ini;
    sampleState().save(ini, "Main");
    EXPECT_EQ(ini.toText(),
              "[Main-Bar0]\nBarID=59419\nBars=6\nBar#0=0\nBar#1=101\nBar#2=102\nBar#3=0\nBar#4=65639\nBar#5=0\n"
              "[Main-Bar1]\nBarID=59421\nBars=3\nBar#0=0\nBar#1=104\nBar#2=0\n"
              "[Main-Bar2]\nBarID=101\n"
              "[Main-Bar3]\nBarID=102\nVisible=0\n"
              "[Main-Bar4]\nBarID=103\nHorz=0\nFloating=1\nXPos=300\nYPos=200\nDocking=1\nMRUDockID=59419\n"
              "MRUDockLeftPos=0\nMRUDockTopPos=0\nMRUDockRightPos=80\nMRUDockBottomPos=26\nMRUFloatStyle=0\n"
              "MRUFloatXPos=300\nMRUFloatYPos=200\n"
              "[Main-Bar5]\nBarID=104\n"
              "[Main-Summary]\nBars=6\nScreenCX=1920\nScreenCY=1080\n");
}

TEST(CDockStateTest, ReadsBackWhatItStored)
{
    const CDockState saved = sampleState();
    IniFileManager ini;
    saved.save(ini, "Main");

    CDockState loaded;
    loaded.load(ini, "Main", screen1920());
    std::vector<BarInfo> expected;
    for (const BarInfo& bar : saved.bars)
        if (CDockState::isStored(bar))
            expected.push_back(bar);
    EXPECT_EQ(loaded.bars, expected);
    EXPECT_EQ(loaded.screenCX, 1920);
    EXPECT_EQ(loaded.screenCY, 1080);
}

TEST(CDockStateTest, SavingReplacesOnlyTheProfilesOwnSections)
{
    IniFileManager ini;
    parseIni(ini, "[Main-Bar0]\nBarID=1\n[Main-Bar1]\nBarID=2\n[Main-Bar7]\nBarID=3\n[Main-Bar12]\nBarID=4\n"
               "[Main-Summary]\nBars=4\n[Main-Options]\nX=1\n[Main-Barrel]\nY=2\n"
               "[MainMPR-Bar0]\nBarID=5\n[MainMPR-Summary]\nBars=1\n");
    CDockState state;
    state.bars.push_back(toolBar(101));
    state.save(ini, "Main");

    std::vector<std::string> names;
    ini.getSectionNames(names, "");
    EXPECT_EQ(names, (std::vector<std::string>{"Main-Options", "Main-Barrel", "MainMPR-Bar0", "MainMPR-Summary",
                                               "Main-Bar0", "Main-Summary"}));
    EXPECT_EQ(ini.getInt("Main-Bar0", "BarID", 0, 0, 0), 101);
    EXPECT_EQ(ini.getInt("Main-Summary", "Bars", -1, 0, 0), 1);
}

TEST(CDockStateTest, LoadingDropsBarsTheFrameLacks)
{
    IniFileManager ini;
    parseIni(ini, "[P-Summary]\nBars=5\nScreenCX=1920\nScreenCY=1080\n"
               "[P-Bar0]\nBarID=59419\nBars=9\nBar#0=0\nBar#1=101\nBar#2=999\nBar#3=0\nBar#4=65637\nBar#5=70000\n"
               "Bar#6=-3\nBar#7=0\nBar#8=102\n"
               "[P-Bar1]\nBarID=999\nXPos=10\n"                      // docked, gone: dropped
               "[P-Bar2]\nBarID=998\nFloating=1\nXPos=50\nYPos=60\n"  // floating, kept
               "[P-Bar3]\nBarID=102\nVisible=0\n"
               "[P-Bar4]\nBarID=59423\n");  // the dock bar of a floating frame, docked: none
    CDockState state;
    state.load(ini, "P", screen1920());

    ASSERT_EQ(state.bars.size(), 3u);
    EXPECT_TRUE(state.bars[0].dockBar);
    EXPECT_EQ(state.bars[0].barIds, (std::vector<int>{0, 101, 0, 65637, 0, 102}));
    EXPECT_EQ(state.bars[1].barId, 998);
    EXPECT_TRUE(state.bars[1].floating);
    EXPECT_EQ(state.bars[1].pos, (POINT{50, 60}));
    EXPECT_EQ(state.bars[2].barId, 102);
    EXPECT_FALSE(state.bars[2].visible);
}

TEST(CDockStateTest, PositionsFollowTheScreenSize)
{
    IniFileManager ini;
    parseIni(ini, "[P-Summary]\nBars=2\nScreenCX=1280\nScreenCY=1024\n"
               "[P-Bar0]\nBarID=103\nFloating=1\nXPos=100\nYPos=200\nDocking=1\nMRUDockID=59419\n"
               "MRUDockLeftPos=10\nMRUDockTopPos=20\nMRUDockRightPos=110\nMRUDockBottomPos=70\n"
               "MRUFloatXPos=640\nMRUFloatYPos=512\n"
               "[P-Bar1]\nBarID=101\n");
    CDockState::Environment env = screen1920();
    env.screenCX = 2560;
    env.screenCY = 2048;
    env.virtualScreen = RECT{0, 0, 2560, 2048};
    env.monitorAt = nullptr;
    CDockState state;
    state.load(ini, "P", env);

    ASSERT_EQ(state.bars.size(), 2u);
    EXPECT_EQ(state.bars[0].pos, (POINT{200, 400}));
    EXPECT_EQ(state.bars[0].mruDockPos, (RECT{20, 40, 120, 90}));
    EXPECT_EQ(state.bars[0].mruFloatPos, (POINT{1280, 1024}));
    EXPECT_EQ(state.bars[1].pos, (POINT{-1, -1}));  // no position stays none
}

TEST(CDockStateTest, FloatingBarsStayOnTheScreen)
{
    struct Case {
        POINT stored;
        POINT expected;
    };
    const Case cases[] = {
        {{5000, 500}, {1916, 500}},   // right of the screen: one frame inside its right edge
        {{-50, -50}, {4, 24}},        // left and above: the frame and the caption inside
        {{100, 5000}, {100, 1056}},   // below: frame and caption above the bottom edge
        {{300, 200}, {300, 200}},
    };
    for (const Case& c : cases) {
        IniFileManager ini;
        parseIni(ini, "[P-Summary]\nBars=1\nScreenCX=1920\nScreenCY=1080\n[P-Bar0]\nBarID=101\nFloating=1\nXPos="
                       + std::to_string(c.stored.x) + "\nYPos=" + std::to_string(c.stored.y) + "\n");
        CDockState state;
        state.load(ini, "P", screen1920());
        ASSERT_EQ(state.bars.size(), 1u);
        EXPECT_EQ(state.bars[0].pos, c.expected) << c.stored.x << "," << c.stored.y;
    }

    // No monitor under the adjusted point: the top-left corner.
    CDockState::Environment gap = screen1920();
    gap.monitorAt = [](int x, int) { return x < 1000; };
    EXPECT_EQ(CDockState::keepOnScreen(POINT{1500, 300}, gap), (POINT{4, 24}));
}

TEST(CDockStateTest, HostileLayoutsLoadSafely)
{
    const std::string cases[] = {
        "[P-Summary]\nBars=2147483647\n",
        "[P-Summary]\nBars=-5\n[P-Bar0]\nBarID=101\n",
        "[P-Summary]\nBars=abc\n[P-Bar0]\nBarID=101\n",
        "[P-Bar0]\nBarID=101\n",  // no summary: nothing
        "[P-Summary]\nBars=1\nScreenCX=-1280\nScreenCY=0\n[P-Bar0]\nBarID=101\nFloating=1\nXPos=2147483647\n"
        "YPos=-2147483648\nDocking=1\nMRUDockLeftPos=-2147483648\nMRUDockRightPos=2147483647\n",
        "[P-Summary]\nBars=1\nScreenCX=1\nScreenCY=1\n[P-Bar0]\nBarID=59419\nBars=2147483647\nBar#0=101\n",
        "[P-Summary]\nBars=1\nScreenCX=2147483647\nScreenCY=2147483647\n[P-Bar0]\nBarID=101\nFloating=1\n"
        "XPos=2147483647\nYPos=2147483647\n",
    };
    for (const std::string& text : cases) {
        IniFileManager ini;
        parseIni(ini, text);
        CDockState state;
        state.load(ini, "P", screen1920());
        EXPECT_LE(state.bars.size(), 1u) << text;
        for (const BarInfo& bar : state.bars) {
            EXPECT_LE(bar.barIds.size(), std::size_t(CDockState::kMaxBarList)) << text;
            if (bar.floating) {
                EXPECT_GE(bar.pos.x, 0) << text;
                EXPECT_LT(bar.pos.x, 1920) << text;
                EXPECT_GE(bar.pos.y, 0) << text;
                EXPECT_LT(bar.pos.y, 1080) << text;
            }
        }
    }
}
