// Which images a displayed-area item applies to, and where its area sits
// in a tile.
#include "dicom/document/GSPSDisplayArea.h"

#include <gtest/gtest.h>

#include <climits>

TEST(GSPSDisplayArea, AppliesToItsReferencesOrToEveryImage)
{
    GSPSDisplayArea all;
    EXPECT_TRUE(all.appliesTo("1.2.3", "1"));
    GSPSDisplayArea some;
    some.references = {{"1.2.3", ""}, {"1.2.4", "2"}};
    EXPECT_TRUE(some.appliesTo("1.2.3", "7"));
    EXPECT_TRUE(some.appliesTo("1.2.4", "2"));
    EXPECT_FALSE(some.appliesTo("1.2.4", "1"));
    EXPECT_FALSE(some.appliesTo("1.2.5", "1"));
}

TEST(GSPSDisplayArea, PlacementFitsTheAreaAndCentresIt)
{
    struct Case {
        const char* name;
        long left, top, right, bottom;
        int width, height;
        bool placed;
        double scale;
        long panX, panY;
    };
    const Case cases[] = {
        // 200 x 100 in 400 x 400: min(400/200, 400/100).
        {"a 200 x 100 area in a 400 x 400 tile", 0, 0, 200, 100, 400, 400, true, 2.0, 0, -100},
        {"an offset area", 100, 50, 300, 150, 400, 400, true, 2.0, 200, 0},
        // Centre (0 + 3) / 2 = 1 in whole pixels; 1 * 100 / 3 - 50 = -16.67.
        {"the centre in whole pixels, the pan rounded", 0, 0, 3, 3, 100, 100, true, 100.0 / 3, -17, -17},
        // Centre 1: 1 * 1 - 1.5 = -0.5 rounds away from zero.
        {"a half rounds away from zero", 0, 0, 3, 3, 3, 3, true, 1.0, -1, -1},
        {"an empty area", 10, 10, 10, 40, 400, 400, false, 0, 0, 0},
        {"an inverted area", 0, 0, -5, 10, 400, 400, false, 0, 0, 0},
        {"a tile of no size", 0, 0, 200, 100, 0, 400, false, 0, 0, 0},
        {"a hostile area of the whole range", LONG_MIN, LONG_MIN, LONG_MAX, LONG_MAX, 400, 400, true,
         400.0 / (2.0 * 9223372036854775808.0), -200, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GSPSDisplayArea area;
        area.left = c.left, area.top = c.top, area.right = c.right, area.bottom = c.bottom;
        GSPSDisplayArea::Placement placement;
        ASSERT_EQ(area.placeIn(c.width, c.height, placement), c.placed);
        if (!c.placed)
            continue;
        EXPECT_DOUBLE_EQ(placement.scale, c.scale);
        EXPECT_EQ(placement.panX, c.panX);
        EXPECT_EQ(placement.panY, c.panY);
    }
}
