#include "ui/base/ThumListLayout.h"
#include "ui/base/ThumListSelection.h"

#include <gtest/gtest.h>

namespace {

ThumListLayout grid(bool vertical, int itemSize, int w, int h, int n, int p = 0)
{
    ThumListLayout l;
    l.vertical = vertical;
    l.itemSize = itemSize;
    l.width = w;
    l.height = h;
    l.itemCount = n;
    l.scrollPosition = p;
    return l;
}

} // namespace

TEST(ThumListLayoutTest, FitNCellsOnAVerticalList)
{
    const ThumListLayout l = grid(true, -3, 300, 250, 7, 40);
    EXPECT_EQ(l.itemExtent(), 100);
    EXPECT_EQ(l.cellsPerLine(), 3);
    EXPECT_EQ(l.contentExtent(), (POINT{0, 300}));
    EXPECT_EQ(l.itemRect(4), (RECT{100, 60, 200, 160}));
    EXPECT_EQ(l.hitTest({300, 10}), -1);
    EXPECT_EQ(l.hitTest({150, 80}), 4);
    EXPECT_EQ(l.hitTest({150, 180}), -1);  // item 7 does not exist
    EXPECT_EQ(l.firstVisibleItem(), 0);
}

TEST(ThumListLayoutTest, NothingIsLaidOutWithoutACellEdge)
{
    for (const ThumListLayout& l : {grid(true, 0, 300, 200, 5), grid(true, -4, 3, 200, 5), grid(false, 500, 300, 200, 5)}) {
        EXPECT_EQ(l.hitTest({1, 1}), -1);
        EXPECT_EQ(l.itemRect(0), RECT{});
    }
    EXPECT_EQ(grid(true, 0, 300, 200, 5).contentExtent(), POINT{});
    // A cell wider than the list: one cell edge of extent, nothing per line.
    EXPECT_EQ(grid(false, 500, 300, 200, 5).contentExtent(), (POINT{500, 0}));
}

TEST(ThumListLayoutTest, KeySteps)
{
    using K = ThumListLayout::Key;
    struct Case {
        bool vertical;
        K key;
        int step;
    } cases[] = {
        {true, K::Left, -1},      {true, K::Right, 1},       {true, K::Up, -3},      {true, K::Down, 3},
        {true, K::PageUp, -6},    {true, K::PageDown, 6},    {false, K::Left, -2},   {false, K::Right, 2},
        {false, K::Up, -1},       {false, K::Down, 1},       {false, K::PageUp, -4}, {false, K::PageDown, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid(c.vertical, 100, 300, 250, 50).keyStep(c.key), c.step) << int(c.key) << c.vertical;
    EXPECT_EQ(grid(true, 0, 300, 250, 50).keyStep(K::Down), 0);
}

TEST(ThumListSelectionTest, ToggleMovesTheCurrentItemToANeighbour)
{
    ThumListSelection s;
    EXPECT_FALSE(s.selectItem(-1, false, false));  // nothing to drop
    EXPECT_TRUE(s.selectItem(2, false, true));      // no anchor: plain
    EXPECT_EQ(s.selection(), std::vector<int>{2});
    EXPECT_FALSE(s.selectItem(2, false, false));
    s.selectItem(5, true, false);
    s.selectItem(8, true, false);
    EXPECT_EQ(s.selection(), (std::vector<int>{2, 5, 8}));
    s.selectItem(5, true, false);
    EXPECT_EQ(s.current(), 2);
    EXPECT_EQ(s.anchor(), 2);
    s.selectItem(2, true, false);  // the first: the next one
    EXPECT_EQ(s.current(), 8);
    s.selectItem(8, true, false);  // the only one
    EXPECT_EQ(s.current(), -1);
    EXPECT_TRUE(s.selection().empty());
}

TEST(ThumListSelectionTest, ChangedItemsSincePainted)
{
    ThumListSelection s;
    s.selectItem(1, false, false);
    s.markPainted();
    s.selectItem(4, false, true);  // 1..4, current 4
    EXPECT_EQ(s.changedSincePainted(), (std::vector<int>{1, 4, 2, 3}));
    s.markPainted();
    s.selectItem(3, false, false);
    EXPECT_EQ(s.changedSincePainted(), (std::vector<int>{4, 3, 1, 2}));
    EXPECT_FALSE(s.moveCurrent(5, false, 6));
    EXPECT_TRUE(s.moveCurrent(2, false, 6));
    EXPECT_EQ(s.current(), 5);
}
