// The grid the division rules of a display profile give for a number of
// new stacks, and the bounds on zero or huge settings.
#include "settings/profile/ProfileLayout.h"
#include "view/layouts/LayoutFitter.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    int rule;
    POINT per;
    int maxDivide;
    int newStacks;
    int split;
    bool change;
    int columns;
    int rows;
};

class LayoutFitterTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(LayoutFitterTable, GivesTheGridOfTheRule)
{
    const FitCase& c = GetParam();
    ProfileLayout p;
    p.divideRule = c.rule;
    p.perDivide = c.per;
    p.maxDivide = c.maxDivide;
    LayoutFitter::Input in;
    in.monitorSplit = c.split;
    in.newStacks = c.newStacks;
    const LayoutFitter::Result r = LayoutFitter::fit(p, in);
    EXPECT_EQ(r.change, c.change) << c.name;
    if (c.change) {
        EXPECT_EQ(r.columns, c.columns) << c.name;
        EXPECT_EQ(r.rows, c.rows) << c.name;
    }
}

const FitCase kCases[] = {
    {"per 3x2 with 10 stacks: 3 rows of 4", ProfileLayout::rulePer, {3, 2}, 0, 10, 1, true, 4, 3},
    {"per 2x3 grows the other way", ProfileLayout::rulePer, {2, 3}, 0, 10, 1, true, 3, 4},
    {"per that already holds them", ProfileLayout::rulePer, {3, 2}, 0, 5, 1, true, 3, 2},
    {"square_horz with 6", ProfileLayout::ruleSquareHorz, {0, 0}, 0, 6, 1, true, 3, 2},
    {"square_vert with 6", ProfileLayout::ruleSquareVert, {0, 0}, 0, 6, 1, true, 2, 3},
    {"no rule with 6", ProfileLayout::ruleSquare, {0, 0}, 0, 6, 1, true, 3, 3},
    {"MaxDivide 4 with 9", ProfileLayout::ruleSquare, {0, 0}, 4, 9, 1, true, 2, 2},
    {"horz with 5", ProfileLayout::ruleHorz, {0, 0}, 0, 5, 1, true, 5, 1},
    {"vert with 5", ProfileLayout::ruleVert, {0, 0}, 0, 5, 1, true, 1, 5},
    {"none changes nothing", ProfileLayout::ruleNone, {0, 0}, 0, 6, 1, false, 0, 0},
    {"MONITOR_SPLIT 0 counts as 1", ProfileLayout::ruleSquare, {0, 0}, 0, 4, 0, true, 2, 2},
    {"MONITOR_SPLIT 2 halves the share", ProfileLayout::ruleSquare, {0, 0}, 0, 8, 2, true, 2, 2},
    {"no stacks gives one pane", ProfileLayout::ruleSquare, {0, 0}, 0, 0, 1, true, 1, 1},
    {"a huge count is bounded", ProfileLayout::ruleHorz, {0, 0}, 0, 100000, 1, true, 32, 1},
    {"a huge square is bounded to 256 panes", ProfileLayout::ruleSquare, {0, 0}, 0, 100000, 1, true, 16, 16},
};

INSTANTIATE_TEST_SUITE_P(Rules, LayoutFitterTable, ::testing::ValuesIn(kCases));

TEST(LayoutFitterTest, CountsTheShownAndFreeStacks)
{
    ProfileLayout p;
    p.divideRule = ProfileLayout::ruleSquare;
    LayoutFitter::Input in;
    in.lastShown = 4;  // stacks 0..3, one of them free
    in.freeBefore = 1;
    in.newStacks = 2;
    const LayoutFitter::Result r = LayoutFitter::fit(p, in);
    EXPECT_EQ(r.columns * r.rows, 9);  // total 5: a 3 x 3 square
}

TEST(LayoutFitterTest, JoinedMonitorsStackRowsOnOneColumn)
{
    ProfileLayout p;
    p.joinMonitor = true;
    LayoutFitter::Input in;
    in.monitorColumns = 2;
    in.newStacks = 3;
    in.lastShown = 0;
    LayoutFitter::Result r = LayoutFitter::fit(p, in);
    EXPECT_TRUE(r.join);
    EXPECT_EQ(r.columns, 1);
    EXPECT_EQ(r.rows, 3);
    // With stacks shown the rows do not shrink.
    in.lastShown = 1;
    in.newStacks = 0;
    in.currentRows = 4;
    r = LayoutFitter::fit(p, in);
    EXPECT_EQ(r.rows, 4);
    // One monitor column never joins; a single monitor neither.
    in.monitorColumns = 1;
    EXPECT_FALSE(LayoutFitter::fit(p, in).join);
    p.singleMonitor = true;
    in.monitorColumns = 2;
    EXPECT_FALSE(LayoutFitter::fit(p, in).join);
}

TEST(LayoutFitterTest, AutoAddsRowsWhileCellsAreTallerThanWide)
{
    ProfileLayout p;
    p.divideRule = ProfileLayout::ruleAuto;
    LayoutFitter::Input in;
    in.newStacks = 3;
    in.clientWidth = 1200;
    in.clientHeight = 400;
    LayoutFitter::Result r = LayoutFitter::fit(p, in);
    EXPECT_EQ(r.columns, 3);
    EXPECT_EQ(r.rows, 1);
    in.clientWidth = 400;
    in.clientHeight = 1200;
    r = LayoutFitter::fit(p, in);
    EXPECT_EQ(r.columns, 1);
    EXPECT_EQ(r.rows, 3);
}

TEST(LayoutFitterTest, BoundKeepsSidesAndPaneCount)
{
    int c = 0, r = -3;
    LayoutFitter::bound(c, r);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
    c = 1000;
    r = 1000;
    LayoutFitter::bound(c, r);
    EXPECT_LE(c, LayoutFitter::kMaxSide);
    EXPECT_LE(r, LayoutFitter::kMaxSide);
    EXPECT_LE(c * r, LayoutFitter::kMaxPanes);
}

} // namespace
