// The stack of each cell: panel by panel, inside a panel row by row, from
// the first shown stack, with each coordinate mirrored where the monitors
// are set up so.

#include "ViewFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(StackLayout, CellOffsetsWithAndWithoutMirroring)
{
    const CellGrid grid{2, 1, 2, 3};  // two panels side by side, 2 columns x 3 rows each
    struct Case {
        const char* name;
        StackLayout::Mirror mirror;
        int pc, pr, c, r;
        int offset;
    };
    const Case cases[] = {
        {"first cell", {}, 0, 0, 0, 0, 0},
        {"row by row inside a panel", {}, 0, 0, 1, 2, 5},
        {"the next panel follows the last cell", {}, 1, 0, 0, 0, 6},
        {"panel columns mirrored", {true, false, false, false}, 1, 0, 0, 0, 0},
        {"cell columns mirrored", {false, false, true, false}, 0, 0, 0, 1, 3},
        {"cell rows mirrored", {false, false, false, true}, 0, 0, 0, 0, 4},
        {"panel rows mirrored in one row change nothing", {false, true, false, false}, 1, 0, 1, 1, 9},
    };
    for (const Case& c : cases) {
        StackLayout layout;
        layout.setMirror(c.mirror);
        EXPECT_EQ(layout.cellOffset(grid, c.pc, c.pr, c.c, c.r), c.offset) << c.name;
    }
}

TEST(StackLayout, ModelForCellCountsFromTheFirstShownStack)
{
    QXImageDoc doc;
    for (int i = 0; i < 6; ++i)
        view_test::fill(doc.getModelAt(i, true), 100);
    ASSERT_TRUE(doc.setFirstStackIndex(2));
    StackLayout layout;
    const CellGrid grid{1, 1, 2, 2};
    EXPECT_EQ(layout.getModelForCell(&doc, grid, 0, 0, 1, 1), doc.getModelAt(5, false));
    EXPECT_EQ(layout.getModelForCell(nullptr, grid, 0, 0, 0, 0), nullptr);
}

TEST(StackLayout, GridIndicesRoundTrip)
{
    const CellGrid grid{2, 2, 3, 2};
    for (int i = 0; i < grid.cellCount(); ++i) {
        const StackLayout::Cell cell = StackLayout::cellOf(grid, i);
        EXPECT_EQ(StackLayout::indexOf(grid, cell.globalColumn, cell.globalRow), i) << i;
        EXPECT_EQ(cell.panel, i / 6) << i;
    }
    // Panel 1 lies right of panel 0; panel 2 below it.
    EXPECT_EQ(StackLayout::cellOf(grid, 6).globalColumn, 3);
    EXPECT_EQ(StackLayout::cellOf(grid, 12).globalRow, 2);
}

} // namespace
