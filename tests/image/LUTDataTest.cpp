#include "image/ILineRequester.h"
#include "image/LUTData.h"
#include "image/LUTDataList.h"
#include "util/Messages.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

std::array<int, 4> bgra(const std::uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }

std::string hexLine(int r, int g, int b)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

// The server's side of the profile requests, as the tests want it.
class ProfileServer : public ILineRequester {
public:
    void requestLines(const std::string& command, const std::string& params, std::vector<std::string>& lines,
                      bool) override
    {
        requests.push_back(command + "?" + params);
        if (fail)
            throw std::runtime_error("no server");
        lines = replies[command];
    }
    std::map<std::string, std::vector<std::string>> replies;
    std::vector<std::string> requests;
    bool fail = false;
};

class LUTDataTest : public TempDirTest {
protected:
    LUTData& loadFile(const std::string& text)
    {
        lut = std::make_unique<LUTData>("x", LUTData::LocalFile, tmp.write("x.lut", text).string());
        lut->load(nullptr);
        return *lut;
    }
    std::unique_ptr<LUTData> lut;
};

TEST_F(LUTDataTest, FullTableIsTakenUnchanged)
{
    std::string text;
    for (int i = 0; i < 256; ++i)
        text += hexLine(i, 255 - i, i / 2) + "\n";
    LUTData& l = loadFile(text);
    for (int i : {0, 1, 100, 255})
        EXPECT_EQ(bgra(l.getColor(i, false)), (std::array<int, 4>{i / 2, 255 - i, i, 0})) << i;
    EXPECT_EQ(bgra(l.getColor(0, true)), bgra(l.getColor(255, false)));
    EXPECT_EQ(bgra(l.getColor(255, true)), bgra(l.getColor(0, false)));
}

TEST_F(LUTDataTest, TwoEntriesBecomeARamp)
{
    LUTData& l = loadFile("#000000\r\n#ff0000\r\n");
    for (int k = 0; k < 128; ++k)
        ASSERT_EQ(l.getColor(k, false)[2], static_cast<int>(std::fmod(k, 128.0) * 255 / 128)) << k;
    // The last segment holds the last entry.
    EXPECT_EQ(bgra(l.getColor(200, false)), (std::array<int, 4>{0, 0, 255, 0}));
    EXPECT_EQ(bgra(l.getColor(255, false)), (std::array<int, 4>{0, 0, 255, 0}));
}

TEST_F(LUTDataTest, ReadsTheLineFormsOfTheFormat)
{
    // Every entry line is held 64 times over the four entries.
    LUTData& l = loadFile("#0A0B0C\nno hash\n\n#102030 \n#80ff0001\n#zz0000\n");
    EXPECT_EQ(bgra(l.getColor(0, false)), (std::array<int, 4>{0x0c, 0x0b, 0x0a, 0}));
    EXPECT_EQ(bgra(l.getColor(64, false)), (std::array<int, 4>{0, 0, 0, 0}));    // 8 characters: black
    EXPECT_EQ(bgra(l.getColor(128, false)), (std::array<int, 4>{1, 0, 255, 0x80}));  // alpha first
    EXPECT_EQ(bgra(l.getColor(255, false)), (std::array<int, 4>{0, 0, 0, 0}));   // not hexadecimal: 0
}

TEST_F(LUTDataTest, AMissingFileGivesABlackTable)
{
    LUTData l("gone", LUTData::LocalFile, (tmp / "gone.lut").string());
    l.load(nullptr);
    ASSERT_TRUE(l.hasTable());
    EXPECT_EQ(bgra(l.getColor(77, false)), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(LUTDataTest, ServerProfilesAreAskedByEncodedName)
{
    ProfileServer server;
    server.replies["getProfile"] = {"#ffffff", ""};
    LUTData l("my map", LUTData::ServerProfile, "");
    l.load(&server);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0], "getProfile?TYPE=ColorMap&NAME=my+map.lut");
    EXPECT_EQ(bgra(l.getColor(10, false)), (std::array<int, 4>{255, 255, 255, 0}));
    // Filled once: a later load asks nobody.
    l.load(&server);
    EXPECT_EQ(server.requests.size(), 1u);
}

class LUTDataListTest : public TempDirTest {
protected:
    void SetUp() override
    {
        util::initMessageTable("en");
        LUTDataList::initChannelNames();
    }
};

TEST_F(LUTDataListTest, ListsFilesThenServerProfilesOfOtherNames)
{
    tmp.write("b.lut", "#ff0000\n");
    tmp.write("a.LUT", "#00ff00\n");
    tmp.write("notes.txt", "");
    ProfileServer server;
    server.replies["getProfileList"] = {"b", "server"};
    LUTDataList list;
    list.loadList(&server, tmp.path().string(), false);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.getName(0), "a");
    list.getAt(0)->load(nullptr);
    EXPECT_EQ(bgra(list.getAt(0)->getColor(0, false)), (std::array<int, 4>{0, 255, 0, 0}));
    EXPECT_EQ(list.getName(1), "b");
    EXPECT_EQ(list.getAt(1)->type(), LUTData::LocalFile);
    EXPECT_EQ(list.getAt(2)->type(), LUTData::ServerProfile);
    EXPECT_EQ(server.requests[0], "getProfileList?TYPE=ColorMap&EXT=lut");
    EXPECT_EQ(list.getName(3), util::getMessage(277));
    EXPECT_EQ(list.getAt(3), nullptr);
    EXPECT_EQ(list.getAt(-1), nullptr);

    server.fail = true;
    list.loadList(&server, tmp.path().string(), false);
    EXPECT_EQ(list.size(), 2);
}

TEST_F(LUTDataListTest, BuiltInMapsHoldTheirTables)
{
    LUTDataList list;
    list.addBuiltIn(false);
    ASSERT_EQ(list.size(), 2);
    LUTData* rainbow = list.getAt(0);
    EXPECT_EQ(rainbow->name(), "1 RAINBOW");
    EXPECT_EQ(bgra(rainbow->getColor(0, false)), (std::array<int, 4>{6, 0, 0, 0}));
    EXPECT_EQ(bgra(rainbow->getColor(5, false)), (std::array<int, 4>{38, 0, 0, 0}));
    EXPECT_EQ(bgra(rainbow->getColor(13, false)), (std::array<int, 4>{72, 0, 0, 0}));
    EXPECT_EQ(bgra(rainbow->getColor(143, false)), (std::array<int, 4>{0, 230, 180, 0}));
    EXPECT_EQ(bgra(rainbow->getColor(255, false)), (std::array<int, 4>{180, 130, 255, 0}));
    LUTData* pet = list.getAt(1);
    EXPECT_EQ(pet->name(), "2 PET");
    struct Case { int i, r, g, b; };
    for (Case c : {Case{0, 0, 0, 0}, Case{127, 254, 0, 0}, Case{129, 255, 4, 0}, Case{130, 255, 12, 0},
                   Case{191, 255, 255, 0}, Case{192, 255, 255, 4}, Case{254, 255, 255, 250}, Case{255, 255, 255, 255}})
        EXPECT_EQ(bgra(pet->getColor(c.i, false)), (std::array<int, 4>{c.b, c.g, c.r, 0})) << c.i;
}

TEST_F(LUTDataListTest, RampsAreNumberedAfterTheEntries)
{
    LUTDataList list;
    list.addBuiltIn(true);
    ASSERT_NE(list.getGreenLut(), nullptr);
    EXPECT_EQ(list.getGreenLut()->name(), util::getMessage(274));
    EXPECT_EQ(bgra(list.getGreenLut()->getColor(9, false)), (std::array<int, 4>{0, 9, 0, 0}));
    EXPECT_EQ(bgra(list.getRedLut()->getColor(9, false)), (std::array<int, 4>{0, 0, 9, 0}));
    EXPECT_EQ(list.findByName("2 PET"), 1);
    EXPECT_EQ(list.findByName(LUTDataList::getRedName()), 2);
    EXPECT_EQ(list.findByName(LUTDataList::getBlueName()), 4);
    EXPECT_EQ(list.findByName("2 pet"), -1);
    // Reloading keeps the ramps.
    list.loadList(nullptr, "", false);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.findByName(LUTDataList::getRedName()), 0);
}

TEST_F(LUTDataListTest, MenuMarksTheCurrentLut)
{
    LUTDataList list;
    std::vector<LUTMenuItem> menu;
    const int ids[10] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    EXPECT_EQ(list.buildMenu(menu, nullptr, ids, 10, false), 0);
    list.addBuiltIn(true);

    EXPECT_EQ(list.buildMenu(menu, nullptr, ids, 10, true), 6);
    ASSERT_EQ(menu.size(), 6u);
    EXPECT_EQ(menu[0].text, util::getMessage(276));
    EXPECT_TRUE(menu[0].newColumn);
    EXPECT_TRUE(menu[0].checked);
    EXPECT_EQ(menu[2].commandId, 102);
    EXPECT_EQ(menu[3].commandId, 107);
    EXPECT_EQ(menu[5].commandId, 109);

    menu = {LUTMenuItem{"before", 1}};
    EXPECT_EQ(list.buildMenu(menu, list.getGreenLut(), ids, 10, false), 6);
    EXPECT_FALSE(menu[1].checked);
    EXPECT_TRUE(menu[5].checked);
    EXPECT_EQ(menu[5].text, LUTDataList::getGreenName());

    // Too few ids for the ramps: they are left out instead of reading before
    // the array.
    menu.clear();
    EXPECT_EQ(list.buildMenu(menu, list.getAt(0), ids, 2, false), 3);
    EXPECT_TRUE(menu[1].checked);
    EXPECT_EQ(menu[2].commandId, 101);
}

} // namespace
