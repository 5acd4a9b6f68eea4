#include "image/ColorMapData.h"
#include "image/Tolerance.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

std::array<int, 3> paint(const ColorMapData& map, int x, int y, int width, double value, bool* painted = nullptr)
{
    std::uint8_t bgr[3] = {1, 2, 3};
    bool result = map.apply(bgr, x, y, width, 1, value);
    if (painted)
        *painted = result;
    return {bgr[0], bgr[1], bgr[2]};
}

TEST(ColorMapDataTest, FallingRangePaintsItsGradient)
{
    ColorMapData map;
    ASSERT_TRUE(map.setSize(1));
    *map.getEntry(0) = ColorMapRange{true, makeColorRef(200, 100, 0), makeColorRef(0, 20, 40), 100, 0, nullptr};
    bool painted = false;
    EXPECT_EQ(paint(map, 0, 0, 1, 100, &painted), (std::array<int, 3>{0, 100, 200}));
    EXPECT_TRUE(painted);
    EXPECT_EQ(paint(map, 0, 0, 1, 0), (std::array<int, 3>{40, 20, 0}));
    // A quarter of the way from color2 toward color1: 40-10, 20+20, 0+50.
    EXPECT_EQ(paint(map, 0, 0, 1, 25), (std::array<int, 3>{30, 40, 50}));
    EXPECT_EQ(paint(map, 0, 0, 1, 100.5, &painted), (std::array<int, 3>{1, 2, 3}));
    EXPECT_FALSE(painted);
}

TEST(ColorMapDataTest, LaterRangesWinAndMasksLimitThem)
{
    // 40 pixels wide: rows of 8 bytes; pixel (33, 1) is byte 12, bit 0x40.
    std::array<std::uint8_t, 16> mask{};
    mask[12] = 0x40;
    ColorMapData map;
    map.setSize(3);
    *map.getEntry(0) = ColorMapRange{true, makeColorRef(10, 10, 10), makeColorRef(10, 10, 10), 0, 10, nullptr};
    *map.getEntry(1) = ColorMapRange{true, makeColorRef(99, 0, 0), makeColorRef(99, 0, 0), 0, 10, mask.data()};
    *map.getEntry(2) = ColorMapRange{false, makeColorRef(0, 0, 7), makeColorRef(0, 0, 7), 0, 10, nullptr};
    EXPECT_EQ(paint(map, 33, 1, 40, 5), (std::array<int, 3>{0, 0, 99}));
    EXPECT_EQ(paint(map, 32, 1, 40, 5), (std::array<int, 3>{10, 10, 10}));
    // Rising ranges round half away from zero: 10 + 0.5 * 5 = 12.5 -> 13.
    *map.getEntry(0) = ColorMapRange{true, makeColorRef(10, 10, 10), makeColorRef(15, 15, 15), 0, 10, nullptr};
    EXPECT_EQ(paint(map, 0, 0, 40, 5), (std::array<int, 3>{13, 13, 13}));
}

TEST(ColorMapDataTest, ClonesAreEqualCopies)
{
    std::uint8_t mask[4] = {};
    ColorMapData map;
    map.setSize(2);
    *map.getEntry(0) = ColorMapRange{true, 1, 2, 3, 4, mask};
    *map.getEntry(1) = ColorMapRange{false, 5, 6, 7, 8, nullptr};
    std::unique_ptr<ColorMapData> copy(map.clone());
    EXPECT_TRUE(copy->equals(&map));
    EXPECT_EQ(copy->getEntry(0)->mask, mask);
    copy->getEntry(1)->value2 = 8.0000001;
    EXPECT_FALSE(copy->equals(&map));
    EXPECT_FALSE(map.equals(nullptr));
    ColorMapData empty;
    EXPECT_FALSE(empty.equals(&map));
}

TEST(ToleranceTest, ComparesAndRoundsWithTheGivenTolerance)
{
    EXPECT_EQ(util::compare(1.0, 1.0005, 0.001), 0);
    EXPECT_EQ(util::compare(1.0, 1.002, 0.001), -1);
    EXPECT_EQ(util::compare(1.002, 1.0, 0.001), 1);
    EXPECT_TRUE(util::isEqual(2.0, 2.0, 1e-9));
    EXPECT_FALSE(util::isZero(0.001, 0.001));
    struct Case { double a, eps; int expected; };
    for (Case c : {Case{-2.5, 0.001, -3}, Case{2.4, 0.001, 2}, Case{0.0005, 0.001, 0}, Case{2.5 - 0.0005, 0.001, 3},
                   Case{2.49, 0.001, 2}, Case{-2.49, 0.001, -2}, Case{2.6, 0.001, 3}, Case{-0.7, 0.001, -1}})
        EXPECT_EQ(util::roundEps(c.a, c.eps), c.expected) << c.a;
}

} // namespace
