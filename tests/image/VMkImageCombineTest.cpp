// Combining images (projections, synthesis, fat fraction, percentages) and
// the value-bounded seed fill on the image classes.

#include "image/VMkImage16.h"
#include "image/VMkImage16u.h"
#include "image/VMkImage8.h"
#include "image/VMkImageFillUtil.h"

#include "ImageSamples.h"

#include <gtest/gtest.h>

#include <limits>

TEST(VMkImageCombineTest, AccumulateAveragesAndProjectsWithAShift)
{
    auto a = makeImage<VMkImage8>(1, 1, 1, 8, std::vector<std::uint8_t>{100});
    auto b = makeImage<VMkImage8>(1, 1, 1, 8, std::vector<std::uint8_t>{200});
    ASSERT_TRUE(a->accumulate(b.get(), 3, AccumulateMode::Average, 0));
    EXPECT_EQ(a->getStoredValue(0, 0, 0), 125);

    const std::vector<std::uint8_t> zeros(5, 0), ramp = {1, 2, 3, 4, 5};
    const struct {
        int shift;
        std::vector<int> row;
    } shifts[] = {{2, {3, 4, 5, 0, 0}}, {-2, {0, 0, 1, 2, 3}}};
    for (const auto& c : shifts) {
        auto target = makeImage<VMkImage8>(5, 1, 1, 8, zeros);
        auto source = makeImage<VMkImage8>(5, 1, 1, 8, ramp);
        ASSERT_TRUE(target->accumulate(source.get(), 0, AccumulateMode::Maximum, c.shift));
        std::vector<int> row;
        for (int x = 0; x < 5; ++x)
            row.push_back(target->getStoredValue(x, 0, 0));
        EXPECT_EQ(row, c.row) << c.shift;
    }

    // Different scales: the larger real value, stored in this image's units.
    auto here = makeImage<VMkImage16>(2, 1, 1, 12, std::vector<std::int16_t>{100, 100});
    auto there = makeImage<VMkImage16>(2, 1, 1, 12, std::vector<std::int16_t>{30, 70});
    there->setRescaleSlope(3);  // real 90 and 210
    ASSERT_TRUE(here->accumulate(there.get(), 1, AccumulateMode::Maximum, 0));
    EXPECT_EQ(here->getStoredValue(0, 0, 0), 100);
    EXPECT_EQ(here->getStoredValue(1, 0, 0), 210);

    auto other = makeImage<VMkImage16u>(2, 1, 1, 12, std::vector<std::uint16_t>{1, 1});
    EXPECT_FALSE(here->accumulate(other.get(), 1, AccumulateMode::Maximum, 0));
    EXPECT_FALSE(here->accumulate(nullptr, 1, AccumulateMode::Maximum, 0));
}

TEST(VMkImageCombineTest, SynthesisInterpolatesLogLinearlyFromAKeptPair)
{
    const struct {
        double limit;
        int stored;
    } cases[] = {{0, 14}, {800, 0}, {600, 14}};
    for (const auto& c : cases) {
        auto a = makeImage<VMkImage16>(1, 1, 1, 12, std::vector<std::int16_t>{20});
        auto b = makeImage<VMkImage16>(1, 1, 1, 12, std::vector<std::int16_t>{10});
        auto target = makeImage<VMkImage16>(1, 1, 1, 12, std::vector<std::int16_t>{0});
        ASSERT_TRUE(target->synthesize(a.get(), b.get(), 0, 1, 0.5, c.limit));
        EXPECT_EQ(target->getStoredValue(0, 0, 0), c.stored) << c.limit;
    }
    auto a = makeImage<VMkImage16>(1, 1, 1, 12, std::vector<std::int16_t>{20});
    auto b = makeImage<VMkImage16>(1, 1, 1, 12, std::vector<std::int16_t>{10});
    EXPECT_FALSE(a->synthesizeFromPair(0, 1, 0.5, 0));
    ASSERT_TRUE(a->setSourcePair(b.get()));
    for (int repeat = 0; repeat < 2; ++repeat) {
        ASSERT_TRUE(a->synthesizeFromPair(0, 1, 0.5, 0));
        EXPECT_EQ(a->getStoredValue(0, 0, 0), 14);
    }
    ASSERT_TRUE(a->synthesizeFromPair(0, 1, 2, 0));
    EXPECT_EQ(a->getStoredValue(0, 0, 0), 5);  // 20 / 2^2
    // Equal parameters have no rate; results below the range are clamped.
    EXPECT_FALSE(a->synthesize(a.get(), b.get(), 1, 1, 0.5, 0));
    a->setValueOffset(-40000);
    ASSERT_TRUE(a->synthesize(a.get(), b.get(), 0, 1, 0.5, 0));
    EXPECT_EQ(a->getStoredValue(0, 0, 0), -32768);
}

TEST(VMkImageCombineTest, FatFractionAndPercentages)
{
    auto a = makeImage<VMkImage16>(1, 1, 1, 12, std::vector<std::int16_t>{200});
    auto b = makeImage<VMkImage16u>(1, 1, 1, 12, std::vector<std::uint16_t>{100});
    auto target = makeImage<VMkImage16>(1, 1, 1, 12, std::vector<std::int16_t>{0});
    ASSERT_TRUE(target->computeFatFraction(a.get(), true, b.get(), false));
    EXPECT_EQ(target->getStoredValue(0, 0, 0), 2500);
    EXPECT_DOUBLE_EQ(target->getRescaleSlope(), 0.01);
    auto unsignedTarget = makeImage<VMkImage16u>(1, 1, 1, 12, std::vector<std::uint16_t>{0});
    EXPECT_FALSE(unsignedTarget->computeFatFraction(a.get(), true, b.get(), false));

    auto p = makeImage<VMkImage16>(1, 1, 1, 12, std::vector<std::int16_t>{50});
    ASSERT_TRUE(p->toPercent(1, 1));
    EXPECT_EQ(p->getStoredValue(0, 0, 0), 2048);
    EXPECT_DOUBLE_EQ(p->getRescaleSlope(), 100.0 / 4096);
    // 100 % of a 16-bit depth keeps to the element range.
    auto full = makeImage<VMkImage16u>(1, 1, 1, 16, std::vector<std::uint16_t>{100});
    ASSERT_TRUE(full->toPercent(1, 1));
    EXPECT_EQ(full->getStoredValue(0, 0, 0), 65535);
    EXPECT_FALSE(full->toPercent(1, 0));
    auto bytes = makeImage<VMkImage8>(1, 1, 1, 8, std::vector<std::uint8_t>{50});
    EXPECT_FALSE(bytes->toPercent(1, 1));
}

TEST(VMkImageCombineTest, SeedFillGrowsOverValuesWithinTheBounds)
{
    // A ring of 50 around a hole of 200 inside a field of 0, real values
    // stored × 2.
    const int width = 8, height = 7;
    std::vector<std::uint8_t> data(std::size_t(width) * height, 0);
    for (int y = 1; y <= 5; ++y)
        for (int x = 2; x <= 6; ++x)
            data[std::size_t(y) * width + x] = (y == 3 && x == 4) ? 200 : 50;
    auto image = makeImage<VMkImage8>(width, height, 1, 8, data);
    image->setRescaleSlope(2);
    VMkImageFillUtil fill(image.get(), 90, 110, true, true);
    std::vector<std::uint8_t> mask(FillUtil::maskBytes({width, height}), 0);
    ASSERT_TRUE(fill.fill(mask, {2, 1}, {width, height}));
    EXPECT_EQ(fill.getCount(), 24);
    EXPECT_EQ(fill.getMinX(), 2);
    EXPECT_EQ(fill.getMinY(), 1);
    EXPECT_EQ(fill.getMaxX(), 6);
    EXPECT_EQ(fill.getMaxY(), 5);
    const std::size_t rowBytes = FillUtil::maskRowBytes(width);
    EXPECT_TRUE(FillUtil::isMarked(mask.data(), rowBytes, 6, 5));
    EXPECT_FALSE(FillUtil::isMarked(mask.data(), rowBytes, 4, 3));
    EXPECT_FALSE(FillUtil::isMarked(mask.data(), rowBytes, 1, 1));

    VMkImageFillUtil open(image.get(), 90, 0, true, false);
    std::vector<std::uint8_t> all(mask.size(), 0);
    ASSERT_TRUE(open.fill(all, {4, 3}, {width, height}));
    EXPECT_EQ(open.getCount(), 25);
}
