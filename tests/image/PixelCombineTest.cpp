// Combining stored values: the worked cases of running averages, shifts,
// synthesis, fat fraction and percentages, and the refused inputs.

#include "image/PixelCombine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

template<typename T>
util::SampleRows<T> rows(std::vector<T>& v, int width, double scale = 1, double offset = 0)
{
    return {v.data(), width, 1, 1, std::ptrdiff_t(v.size()), scale, offset};
}

template<typename T>
util::SampleRows<const T> constRows(const std::vector<T>& v, int width, double scale = 1, double offset = 0)
{
    return {v.data(), width, 1, 1, std::ptrdiff_t(v.size()), scale, offset};
}

TEST(PixelCombineTest, RunningAverageMaximumAndShift)
{
    std::vector<std::uint8_t> here = {100, 250};
    const std::vector<std::uint8_t> other = {200, 255};
    ASSERT_TRUE(util::accumulateRows(rows(here, 2), constRows(other, 2), 3, AccumulateMode::Average, 0));
    EXPECT_EQ(here, (std::vector<std::uint8_t>{125, 251}));

    std::vector<std::uint8_t> a = {1, 1, 1, 1, 1};
    const std::vector<std::uint8_t> b = {10, 20, 30, 40, 50};
    ASSERT_TRUE(util::accumulateRows(rows(a, 5), constRows(b, 5), 0, AccumulateMode::Maximum, 2));
    EXPECT_EQ(a, (std::vector<std::uint8_t>{30, 40, 50, 1, 1}));
    std::vector<std::uint8_t> c = {1, 1, 1, 1, 1};
    ASSERT_TRUE(util::accumulateRows(rows(c, 5), constRows(b, 5), 0, AccumulateMode::Maximum, -2));
    EXPECT_EQ(c, (std::vector<std::uint8_t>{1, 1, 10, 20, 30}));
    EXPECT_TRUE(util::accumulateRows(rows(c, 5), constRows(b, 5), 0, static_cast<AccumulateMode>(7), 0));
    EXPECT_FALSE(util::accumulateRows(rows(c, 5), constRows(b, 4), 0, AccumulateMode::Maximum, 0));
}

TEST(PixelCombineTest, DifferentScalesCombineRealValues)
{
    // Real values: here 100 × 1 = 100, other 60 × 2 = 120: the maximum is
    // the other's, stored in this image's units.
    std::vector<std::int16_t> here = {100};
    const std::vector<std::int16_t> other = {60};
    ASSERT_TRUE(util::accumulateRows(rows(here, 1, 1.0), constRows(other, 1, 2.0), 0, AccumulateMode::Maximum, 0));
    EXPECT_EQ(here[0], 120);
    std::vector<std::uint16_t> big = {60000};
    const std::vector<std::uint16_t> bigger = {60000};
    ASSERT_TRUE(util::accumulateRows(rows(big, 1, 1.0), constRows(bigger, 1, 2.0), 0, AccumulateMode::Maximum, 0));
    EXPECT_EQ(big[0], 65535); // clamped to the element range
}

TEST(PixelCombineTest, SynthesisOfTwoAcquisitions)
{
    const std::vector<std::int16_t> a = {20, 0, 1};
    const std::vector<std::int16_t> b = {10, 0, 1};
    struct Case {
        double limit;
        std::int16_t first;
    };
    for (const Case c : {Case{0, 14}, Case{800, 0}, Case{600, 14}}) {
        std::vector<std::int16_t> out(3, -1);
        ASSERT_TRUE(util::synthesizeRows(rows(out, 3), constRows(a, 3), constRows(b, 3), 0, 1, 0.5, c.limit));
        EXPECT_EQ(out[0], c.first) << c.limit;
    }
    // Real values below 1 take the logarithm 0: e = 1.
    const std::vector<std::int16_t> half = {1};
    std::vector<std::int16_t> out(1);
    ASSERT_TRUE(util::synthesizeRows(rows(out, 1), constRows(half, 1, 0.5), constRows(half, 1, 0.5), 0, 1, 0.5, 0));
    EXPECT_EQ(out[0], 2); // (0 + 1) / 0.5
    // Equal parameters have no rate; a negative offset result is clamped.
    EXPECT_FALSE(util::synthesizeRows(rows(out, 1), constRows(a, 1), constRows(b, 1), 1, 1, 0.5, 0));
    std::vector<std::uint16_t> unsignedOut(1, 7);
    // a: real 1000 in units offset by -1000; b: real 1. e = √1000, stored
    // (−1000 + 31.6) would be negative.
    const std::vector<std::uint16_t> ua = {0}, ub = {1};
    ASSERT_TRUE(util::synthesizeRows(rows(unsignedOut, 1), constRows(ua, 1, 1, -1000), constRows(ub, 1), 0, 1, 0.5,
                                     0));
    EXPECT_EQ(unsignedOut[0], 0);
}

TEST(PixelCombineTest, FatFractionInHundredthsOfAPercent)
{
    const std::vector<std::uint16_t> a = {200, 0};
    const std::vector<std::int16_t> b = {100, 5};
    std::vector<std::int16_t> out(2, -1);
    ASSERT_TRUE(util::fatFractionRows(rows(out, 2), {a.data(), false, 1, 0}, {b.data(), true, 1, 0}));
    EXPECT_EQ(out, (std::vector<std::int16_t>{2500, 0}));
}

TEST(PixelCombineTest, PercentOfAReference)
{
    std::vector<std::uint16_t> v = {50, 100, 20};
    double slope = 0;
    ASSERT_TRUE(util::percentRows(rows(v, 3), 12, 1, 1, slope));
    EXPECT_EQ(v[0], 2048);
    EXPECT_EQ(v[1], 4095); // 100 % stays inside 12 bits
    EXPECT_EQ(v[2], 819);
    EXPECT_DOUBLE_EQ(slope, 100.0 / 4096);
    std::vector<std::uint16_t> full = {100};
    ASSERT_TRUE(util::percentRows(rows(full, 1), 16, 1, 1, slope));
    EXPECT_EQ(full[0], 65535); // not wrapped to 0
    std::vector<std::int16_t> s = {100};
    ASSERT_TRUE(util::percentRows(rows(s, 1), 16, 1, 1, slope));
    EXPECT_EQ(s[0], 32767);
    EXPECT_FALSE(util::percentRows(rows(s, 1), 12, 1, 0, slope));
}

} // namespace
