#include "image/CursorStack.h"
#include "image/PaletteManager.h"
#include "settings/IniFileManager.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <array>
#include <sstream>

namespace {

struct PaletteCase {
    const char* ini;
    int displayBits;
    bool grayscale;
    int smdType;
    bool paletteMode;
};

class PaletteManagerTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteManagerTest, ReadsTheMonitorKind)
{
    IniFileManager ini;
    std::istringstream text(GetParam().ini);
    ASSERT_TRUE(ini.parseFile(text));
    PaletteManager& palette = PaletteManager::instance();
    palette.setup(&ini, 32);
    EXPECT_EQ(palette.displayBits(), GetParam().displayBits);
    EXPECT_EQ(palette.isGrayscale(), GetParam().grayscale);
    EXPECT_EQ(palette.smdType(), GetParam().smdType);
    EXPECT_EQ(palette.paletteMode(), GetParam().paletteMode);
    EXPECT_FALSE(palette.realize());
    std::array<std::uint8_t, 1024> table;
    table.fill(7);
    palette.getEntries(table.data(), true);
    if (GetParam().displayBits == 12) {
        EXPECT_EQ(table[0], 7);  // no table: untouched
    } else {
        EXPECT_EQ((std::array<int, 4>{table[0], table[1], table[2], table[3]}), (std::array<int, 4>{255, 255, 255, 0}));
        EXPECT_EQ(table[1020], 0);
        palette.getEntries(table.data(), false);
        EXPECT_EQ(table[128 * 4], 128);
        EXPECT_EQ(table[128 * 4 + 3], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PaletteManagerTest,
    ::testing::Values(PaletteCase{"", 8, false, 0, false},
                      PaletteCase{"[QXClient]\nSMD=true\n", 12, false, 0, false},
                      PaletteCase{"[MONITOR]\nMONITOR_TYPE=Grayscale\n[QXClient]\nSMD=true\n", 8, false, 0, false},
                      PaletteCase{"[QXClient]\nUSE_256_PALETTE=true\n", 8, true, 0, false},
                      PaletteCase{"[MONITOR]\nMONITOR_TYPE=grayscale\nSMD_TYPE=multiShade\nPALETTEMODE=true\n", 8, true, 2,
                                  true},
                      PaletteCase{"[MONITOR]\nMONITOR_TYPE=smd10bit\nSMD_TYPE=both\n", 12, false, 3, false}));

TEST(PaletteManagerPlainTest, WithoutSettingsIsAnOrdinaryDisplay)
{
    PaletteManager& palette = PaletteManager::instance();
    palette.setup(nullptr);
    EXPECT_EQ(palette.displayBits(), 8);
    EXPECT_FALSE(palette.hasPalette());
    std::array<std::uint8_t, 1024> table{};
    palette.getEntries(table.data(), false);
    EXPECT_EQ(table[255 * 4], 255);
    // A 16-colour display keeps 8 system entries at each end.
    palette.setup(nullptr, 4);
    EXPECT_EQ(palette.reservedEntries(), 8);
    EXPECT_EQ(palette.greyLevels(), 240);
    palette.getEntries(table.data(), false);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[8 * 4], 0);
    EXPECT_EQ(table[247 * 4], 255);
    EXPECT_LT(table[100 * 4], table[101 * 4]);
    palette.getEntries(table.data(), true);
    EXPECT_EQ(table[0], 255);
    EXPECT_EQ(table[255 * 4], 0);
    palette.clear();
    table.fill(9);
    palette.getEntries(table.data(), false);
    EXPECT_EQ(table[0], 9);
}

class CursorStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stack.locked = false;
        stack.reset();
    }
    void TearDown() override
    {
        stack.locked = false;
        stack.reset();
    }
    static Qt::CursorShape shape()
    {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? c->shape() : Qt::BlankCursor;  // blank here: no override
    }
    CursorStack& stack = CursorStack::instance();
};

TEST_F(CursorStackTest, PopRestoresInOrder)
{
    stack.registerCursor(200, QCursor(Qt::CrossCursor));
    EXPECT_TRUE(stack.push(200));
    EXPECT_EQ(shape(), Qt::CrossCursor);
    EXPECT_TRUE(stack.pushSystem(CursorStack::kWait));
    EXPECT_EQ(shape(), Qt::WaitCursor);
    const QCursor hand(Qt::PointingHandCursor);
    EXPECT_TRUE(stack.pushHandle(&hand));
    EXPECT_EQ(stack.savedCount(), 3u);
    EXPECT_TRUE(stack.pop());
    EXPECT_EQ(shape(), Qt::WaitCursor);
    EXPECT_TRUE(stack.pop());
    EXPECT_EQ(shape(), Qt::CrossCursor);
    EXPECT_TRUE(stack.pop());
    EXPECT_EQ(shape(), Qt::BlankCursor);
    // Empty: the windows' own cursor, and false.
    EXPECT_FALSE(stack.pop());
    EXPECT_EQ(shape(), Qt::BlankCursor);
}

TEST_F(CursorStackTest, LockKeepsTheCursorAndResetIgnoresIt)
{
    EXPECT_FALSE(stack.push(999));  // unknown id
    EXPECT_FALSE(stack.pushHandle(nullptr));
    EXPECT_TRUE(stack.pushSystem(CursorStack::kArrow));
    EXPECT_TRUE(stack.pushSystem(CursorStack::kWait));
    stack.locked = true;
    const QCursor cross(Qt::CrossCursor);
    EXPECT_FALSE(stack.pushHandle(&cross));
    EXPECT_FALSE(stack.pop());
    EXPECT_EQ(shape(), Qt::WaitCursor);
    // Back to what was shown before the first push.
    EXPECT_TRUE(stack.reset());
    EXPECT_EQ(shape(), Qt::BlankCursor);
    EXPECT_EQ(stack.savedCount(), 0u);
    EXPECT_FALSE(stack.reset());
}

} // namespace
