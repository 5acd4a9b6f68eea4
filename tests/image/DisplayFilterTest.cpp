// The display filter hook: without installed filters no kind applies; an
// installed set is called for the known kinds only.

#include "image/DisplayFilter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

bool invert8(const std::uint8_t* source, std::uint8_t* destination, int width, int height, int samples, int)
{
    const int row = (samples * width + 3) / 4 * 4;
    for (int i = 0; i < row * height; ++i)
        destination[i] = static_cast<std::uint8_t>(255 - source[i]);
    return true;
}

TEST(DisplayFilterTest, KnownKindsRunTheInstalledFilter)
{
    const std::uint8_t source[4] = {0, 10, 200, 255};
    std::uint8_t destination[4] = {};
    util::setDisplayFilters(nullptr);
    EXPECT_FALSE(util::applyFilter8(source, destination, 4, 1, 1, 1));

    util::DisplayFilters filters;
    filters.filter8 = invert8;
    util::setDisplayFilters(&filters);
    EXPECT_TRUE(util::applyFilter8(source, destination, 4, 1, 1, 12));
    EXPECT_EQ(destination[1], 245);
    EXPECT_FALSE(util::applyFilter8(source, destination, 4, 1, 1, 0));
    EXPECT_FALSE(util::applyFilter8(source, destination, 4, 1, 1, 13));
    const std::int16_t s16[4] = {};
    std::int16_t d16[4] = {};
    EXPECT_FALSE(util::applyFilter16s(s16, d16, 4, 1, 1, 1));
    util::setDisplayFilters(nullptr);
}

} // namespace
