// The span fill against a plain pixel-by-pixel breadth-first fill on shapes
// whose fill keeps many spans pending at once (combs, a spiral of combs).

#include "image/FillUtil.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// A picture of accepted pixels: '#' accepted.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
    bool at(int x, int y) const { return rows[y][x] == '#'; }
};

Picture fromRows(std::vector<std::string> rows)
{
    return {int(rows[0].size()), int(rows.size()), std::move(rows)};
}

// The reference: every pixel 4-connected to the seed through accepted
// pixels, the seed itself included.
std::vector<std::string> referenceFill(const Picture& picture, POINT seed)
{
    std::vector<std::string> out(picture.height, std::string(picture.width, '.'));
    std::deque<POINT> queue{seed};
    out[seed.y][seed.x] = '#';
    while (!queue.empty()) {
        const POINT p = queue.front();
        queue.pop_front();
        for (const POINT d : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}}) {
            const int x = p.x + d.x, y = p.y + d.y;
            if (x >= 0 && y >= 0 && x < picture.width && y < picture.height && out[y][x] != '#' &&
                picture.at(x, y)) {
                out[y][x] = '#';
                queue.push_back({x, y});
            }
        }
    }
    return out;
}

class CountingFill : public FillUtil {
public:
    explicit CountingFill(const Picture& picture) : picture_(picture) {}
    bool isInside(int x, int y) override
    {
        EXPECT_TRUE(x >= 0 && y >= 0 && x < picture_.width && y < picture_.height);
        return picture_.at(x, y);
    }

private:
    const Picture& picture_;
};

std::vector<std::string> spanFill(const Picture& picture, POINT seed)
{
    const SIZE size{picture.width, picture.height};
    std::vector<std::uint8_t> mask(FillUtil::maskBytes(size));
    CountingFill fill(picture);
    EXPECT_TRUE(fill.floodFill(mask, seed, size));
    std::vector<std::string> out(picture.height, std::string(picture.width, '.'));
    const std::size_t rowBytes = FillUtil::maskRowBytes(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            out[y][x] = FillUtil::isMarked(mask.data(), rowBytes, x, y) ? '#' : '.';
    }
    // Nothing is written past the last pixel of a row.
    for (int y = 0; y < picture.height; ++y) {
        for (std::size_t x = picture.width; x < rowBytes * 8; ++x)
            EXPECT_FALSE(FillUtil::isMarked(mask.data(), rowBytes, int(x), y));
    }
    return out;
}

// A bar along the top with teeth one pixel wide hanging from it; the bar's
// row queues one span per tooth. With teeth above and below a middle bar
// when double.
Picture comb(int teeth, int length, bool twoSided)
{
    const int width = teeth * 2 + 1;
    const int height = twoSided ? 2 * length + 1 : length + 1;
    const int bar = twoSided ? length : 0;
    std::vector<std::string> rows(height, std::string(width, '.'));
    rows[bar] = std::string(width, '#');
    for (int y = 0; y < height; ++y) {
        for (int x = 1; x < width; x += 2)
            rows[y][x] = '#';
    }
    return fromRows(rows);
}

// A square spiral corridor whose walls carry comb teeth on the inside.
Picture spiralOfCombs(int size)
{
    std::vector<std::string> rows(size, std::string(size, '#'));
    // Walls: rings at every fourth line, each with a gap that leads inward.
    for (int ring = 0; ring * 4 + 2 < size / 2; ++ring) {
        const int lo = ring * 4 + 2, hi = size - 1 - lo;
        for (int i = lo; i <= hi; ++i) {
            rows[lo][i] = rows[hi][i] = '.';
            rows[i][lo] = rows[i][hi] = '.';
        }
        rows[lo + 1 < hi ? lo + 1 : lo][lo] = '#'; // the gap
        // Teeth: every second pixel of the corridor beside the ring is
        // closed, so each corridor row is a comb.
        for (int i = lo + 2; i < hi - 1; i += 2) {
            if (lo + 1 < size)
                rows[lo + 1][i] = '.';
        }
    }
    return fromRows(rows);
}

TEST(FillUtilTest, MatchesThePixelFillOnManyPendingSpans)
{
    struct Case {
        const char* name;
        Picture picture;
        POINT seed;
    };
    const std::vector<Case> cases = {
        {"comb seeded on the bar", comb(3000, 6, false), {0, 0}},
        {"comb seeded at a tooth's tip", comb(2500, 5, false), {4001, 5}},
        {"two-sided comb", comb(2000, 4, true), {1999, 4}},
        {"spiral of combs", spiralOfCombs(203), {0, 0}},
        {"spiral seeded inside", spiralOfCombs(203), {101, 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spanFill(c.picture, c.seed), referenceFill(c.picture, c.seed));
    }
}

TEST(FillUtilTest, BothArmsOfAU)
{
    const Picture u = fromRows({
        "#...#",
        "#...#",
        "#####",
        ".....",
    });
    EXPECT_EQ(spanFill(u, {0, 0}), (std::vector<std::string>{"#...#", "#...#", "#####", "....."}));
}

TEST(FillUtilTest, RefusedSeedIsMarkedAndGrows)
{
    const Picture p = fromRows({
        "##.##",
        "#####",
        "#....",
    });
    EXPECT_EQ(spanFill(p, {2, 0}), (std::vector<std::string>{"#####", "#####", "#...."}));
}

TEST(FillUtilTest, RefusesBadSeedsAndShortMasks)
{
    FunctionFillUtil fill([](int, int) { return true; });
    const SIZE size{40, 3};
    std::vector<std::uint8_t> mask(FillUtil::maskBytes(size));
    ASSERT_EQ(mask.size(), 24u); // two 32-bit words a row
    for (const POINT seed : {POINT{-1, 0}, POINT{40, 0}, POINT{0, 3}, POINT{0, -1}})
        EXPECT_FALSE(fill.floodFill(mask, seed, size));
    EXPECT_FALSE(fill.floodFill(std::span(mask).first(23), {0, 0}, size));
    EXPECT_FALSE(fill.floodFill(mask, {0, 0}, {0, 3}));
    EXPECT_EQ(mask, std::vector<std::uint8_t>(24, 0));
    EXPECT_TRUE(fill.floodFill(mask, {39, 2}, size));
    EXPECT_EQ(mask[0], 0xFF);
    EXPECT_EQ(mask[4], 0xFF);
    EXPECT_EQ(mask[5], 0x00); // past the last column
}

TEST(FillUtilTest, FillOverAPlainMask)
{
    const SIZE size{9, 2};
    // Row 0: columns 0-2 and 6-8 set; row 1: column 2 to 6.
    std::vector<std::uint8_t> source(FillUtil::maskBytes(size));
    source[0] = 0xE3, source[1] = 0x80;
    source[4] = 0x3E;
    MaskFillUtil fill(source.data(), size.cx);
    std::vector<std::uint8_t> mask(source.size());
    ASSERT_TRUE(fill.floodFill(mask, {0, 0}, size));
    EXPECT_EQ(mask[0], 0xE3);
    EXPECT_EQ(mask[1], 0x80);
    EXPECT_EQ(mask[4], 0x3E);
}

} // namespace
