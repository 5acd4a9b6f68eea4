#include "ui/base/MultilineGrid.h"

#include <gtest/gtest.h>

namespace {

// Ten pixels a line, five pixels a character.
int measure(const std::string& text, int width)
{
    const int perLine = std::max(1, width / 5);
    return 10 * int((text.size() + perLine - 1) / perLine);
}

struct GridFixture : ::testing::Test {
    MultilineGrid g;
    void SetUp() override
    {
        g.setSize(3, 6);
        for (int r = 0; r < 6; ++r)
            g.setCellText(0, r, std::string(std::size_t(r % 2 ? 38 : 10), 'x'), nullptr);  // 20 or 10 high
        g.computeRowHeights(measure);
    }
};

} // namespace

TEST_F(GridFixture, RowsTakeTheirTallestCell)
{
    EXPECT_EQ(g.rowHeight(0), 15);  // 10 characters in 96 pixels: one line + 5
    EXPECT_EQ(g.rowHeight(1), 25);
    EXPECT_EQ(g.totalHeight(), 3 * 40);
    EXPECT_EQ(g.totalWidth(), 300);
    EXPECT_EQ(g.rowAt(15), 1);
    EXPECT_EQ(g.rowAt(120), -1);
    EXPECT_EQ(g.columnAt(150), 1);
    EXPECT_EQ(g.getColumnWidth(1), 0);  // no record yet

    // A picture row is the box height + 5; a narrower column wraps more.
    static const int picture = 0;
    g.setCellText(2, 0, "p", reinterpret_cast<const QImage*>(&picture));
    g.setColumnWidth(0, 54);  // 10 per line
    g.computeRowHeights(measure);
    EXPECT_EQ(g.rowHeight(0), 105);
    EXPECT_EQ(g.rowHeight(1), 45);
}

TEST_F(GridFixture, SameTextKeepsTheImageAndTheHeight)
{
    static const int a = 0, b = 0;
    g.setCellText(1, 2, "t", reinterpret_cast<const QImage*>(&a));
    EXPECT_FALSE(g.setCellText(1, 2, "t", reinterpret_cast<const QImage*>(&b)));
    EXPECT_EQ(g.cell(1, 2).image, reinterpret_cast<const QImage*>(&a));
    EXPECT_EQ(g.cell(2, 2).text, " ");  // a cell never set
}

TEST_F(GridFixture, ScrollRules)
{
    const int view = 50;
    g.scrollVertical(MultilineGrid::kLineDown, 0, view);  // the row below offset 0 is row 1
    EXPECT_EQ(g.verticalOffset(), 25);
    g.wheel(-120, view);
    EXPECT_EQ(g.verticalOffset(), 40);
    g.wheel(+1, view);  // one row step whatever the delta
    EXPECT_EQ(g.verticalOffset(), 15);
    g.scrollVertical(MultilineGrid::kPageDown, 0, view);
    EXPECT_EQ(g.verticalOffset(), 65);
    g.scrollVertical(MultilineGrid::kPageDown, 0, view);  // less than a page left
    EXPECT_EQ(g.verticalOffset(), 70);
    for (int i = 0; i < 5; ++i)
        g.scrollVertical(MultilineGrid::kLineDown, 0, view);
    EXPECT_EQ(g.verticalOffset(), 70);  // never past total - view
    g.scrollVertical(MultilineGrid::kPageUp, 0, 500);
    EXPECT_EQ(g.verticalOffset(), 0);

    g.scrollHorizontal(MultilineGrid::kLineDown, 0, 260);
    EXPECT_EQ(g.horizontalOffset(), 25);
    g.scrollHorizontal(MultilineGrid::kLineDown, 0, 260);
    EXPECT_EQ(g.horizontalOffset(), 50);
    g.scrollHorizontal(MultilineGrid::kLineDown, 0, 260);  // the rest fits
    EXPECT_EQ(g.horizontalOffset(), 50);
    g.scrollHorizontal(MultilineGrid::kLineUp, 0, 260);
    g.scrollHorizontal(MultilineGrid::kLineUp, 0, 260);
    g.scrollHorizontal(MultilineGrid::kLineUp, 0, 260);
    EXPECT_EQ(g.horizontalOffset(), 0);
}

TEST_F(GridFixture, EnsureVisibleAndShrinking)
{
    EXPECT_FALSE(g.ensureRowVisible(1, 50));
    EXPECT_TRUE(g.ensureRowVisible(3, 50));  // top 55, height 25
    EXPECT_EQ(g.verticalOffset(), 30);
    EXPECT_TRUE(g.ensureRowVisible(0, 50));
    EXPECT_EQ(g.verticalOffset(), 0);

    g.setColumn(2, "T", 1, 20);
    g.setColumnWidth(2, 80);
    g.setSize(2, 4);
    EXPECT_EQ(g.getColumnWidth(2), 0);  // dropped with the column
    EXPECT_EQ(g.cell(0, 5).text, " ");
    g.computeRowHeights(measure);
    EXPECT_EQ(g.totalHeight(), 2 * 40);
}

TEST_F(GridFixture, AutoFitTakesTheLongestMeasuredCell)
{
    g.setColumn(0, "Title", 0, 20);
    const auto width = [](const std::string& t) { return int(t.size()) * 5; };
    g.autoFitColumn(0, width, width);
    EXPECT_EQ(g.getColumnWidth(0), 38 * 5 + 5);
    EXPECT_FALSE(g.isRowMeasured(0));
    g.setColumn(1, "A long column title", 0, 20);
    g.autoFitColumn(1, width, width);  // no cells: the title + 3
    EXPECT_EQ(g.getColumnWidth(1), 19 * 5 + 3);
}
