// Curve samples scaled into a rectangle: the minimum span about the middle,
// x offsets that never reach the right edge, samples near the limits of
// their type, unaligned buffers, NaN samples, short buffers and spans that
// are not positive.
#include "image/draw/CurveToPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

template<typename T>
std::vector<unsigned char> bytesOf(const std::vector<T>& samples, std::size_t shift = 0)
{
    std::vector<unsigned char> out(shift + samples.size() * sizeof(T));
    std::memcpy(out.data() + shift, samples.data(), samples.size() * sizeof(T));
    return out;
}

std::vector<int> xs(const std::vector<POINT>& points)
{
    std::vector<int> out;
    for (const POINT& p : points)
        out.push_back(p.x);
    return out;
}

std::vector<int> ys(const std::vector<POINT>& points)
{
    std::vector<int> out;
    for (const POINT& p : points)
        out.push_back(p.y);
    return out;
}

const RECT kRect{0, 0, 100, 100};

} // namespace

TEST(CurveToPoints, ConstantCurvesSitAtTheMiddleOfTheSpan)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int kind;  // 0 short, 1 ushort, 2 int
        double low, high;
    };
    const Case cases[] = {
        {"signed 500", bytesOf<std::int16_t>({500, 500, 500, 500}), 0, 450, 550},
        {"unsigned 10: below 0 without wrapping", bytesOf<std::uint16_t>({10, 10, 10, 10}), 1, -40, 60},
        {"signed near the top: past 32767", bytesOf<std::int16_t>({32767, 32767, 32767, 32767}), 0, 32717, 32817},
        {"int near the bottom", bytesOf<std::int32_t>({INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}), 2,
         static_cast<double>(INT32_MIN) - 50, static_cast<double>(INT32_MIN) + 50},
    };
    for (const Case& c : cases) {
        std::vector<POINT> points;
        double low = 0, high = 0;
        bool ok = false;
        if (c.kind == 0)
            ok = curveToPointsShort(c.bytes.data(), c.bytes.size(), kRect, 100, points, low, high);
        else if (c.kind == 1)
            ok = curveToPointsUShort(c.bytes.data(), c.bytes.size(), kRect, 100, points, low, high);
        else
            ok = curveToPointsInt(c.bytes.data(), c.bytes.size(), kRect, 100, points, low, high);
        ASSERT_TRUE(ok) << c.name;
        EXPECT_EQ(low, c.low) << c.name;
        EXPECT_EQ(high, c.high) << c.name;
        EXPECT_EQ(ys(points), (std::vector<int>{50, 50, 50, 50})) << c.name;
        EXPECT_EQ(xs(points), (std::vector<int>{0, 25, 50, 75})) << c.name << ": never the right edge";
    }
}

TEST(CurveToPoints, AWideCurveSpansTheRectangle)
{
    // From an odd address: the samples are read whatever the alignment.
    const std::vector<unsigned char> bytes = bytesOf<std::int16_t>({-1000, 0, 3000}, 1);
    std::vector<POINT> points{{7, 7}};  // appended to, not replaced
    double low = 0, high = 0;
    ASSERT_TRUE(curveToPointsShort(bytes.data() + 1, bytes.size() - 1, RECT{10, 20, 40, 220}, 100, points, low,
                                   high));
    EXPECT_EQ(low, -1000);
    EXPECT_EQ(high, 3000);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[1], (POINT{10, 220})) << "the smallest on the bottom edge";
    EXPECT_EQ(points[2], (POINT{20, 170}));
    EXPECT_EQ(points[3], (POINT{30, 20})) << "the largest on the top edge";
}

TEST(CurveToPoints, FloatAndDoubleSpansAndNaNSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<unsigned char> f = bytesOf<float>({nan, 2.0f, 2.0f, nan});
    std::vector<POINT> points;
    double low = 0, high = 0;
    ASSERT_TRUE(curveToPointsFloat(f.data(), f.size(), kRect, 10, points, low, high));
    EXPECT_EQ(low, -3);
    EXPECT_EQ(high, 7);
    EXPECT_EQ(xs(points), (std::vector<int>{25, 50})) << "NaN samples leave no point";
    EXPECT_EQ(ys(points), (std::vector<int>{50, 50}));
    const std::vector<unsigned char> allNan = bytesOf<double>({std::nan(""), std::nan("")});
    points.clear();
    EXPECT_FALSE(curveToPointsDouble(allNan.data(), allNan.size(), kRect, 10, points, low, high));
    EXPECT_TRUE(points.empty());
    const std::vector<unsigned char> d = bytesOf<double>({0.5, 1.5});
    ASSERT_TRUE(curveToPointsDouble(d.data(), d.size(), kRect, 10, points, low, high));
    EXPECT_EQ(low, -4);
    EXPECT_EQ(high, 6);
    EXPECT_EQ(ys(points), (std::vector<int>{55, 45}));
}

TEST(CurveToPoints, ShortBuffersAndSpansThatAreNotPositive)
{
    const std::vector<unsigned char> three = bytesOf<std::int16_t>({5, 6});
    std::vector<POINT> points;
    double low = 0, high = 0;
    EXPECT_TRUE(curveToPointsShort(three.data(), 3, kRect, 100, points, low, high));
    EXPECT_EQ(points.size(), 1u) << "3 bytes hold one sample";
    points.clear();
    EXPECT_FALSE(curveToPointsShort(three.data(), 1, kRect, 100, points, low, high));
    EXPECT_FALSE(curveToPointsInt(three.data(), 3, kRect, 100, points, low, high));
    EXPECT_FALSE(curveToPointsDouble(three.data(), 4, kRect, 10, points, low, high));
    EXPECT_FALSE(curveToPointsShort(nullptr, 4, kRect, 100, points, low, high));
    // A span of 0 or less would divide a flat curve by zero.
    EXPECT_FALSE(curveToPointsShort(three.data(), 4, kRect, 0, points, low, high));
    EXPECT_FALSE(curveToPointsShort(three.data(), 4, kRect, -5, points, low, high));
    EXPECT_FALSE(curveToPointsFloat(three.data(), 4, kRect, std::numeric_limits<float>::quiet_NaN(), points, low,
                                    high));
    EXPECT_FALSE(curveToPointsUShort(three.data(), 4, kRect, 0, points, low, high));
    EXPECT_TRUE(points.empty());
}
