#include "image/InterpolationModes.h"

#include <gtest/gtest.h>

namespace {

TEST(InterpolationModes, EachIndexMapsToItselfLessOneAndAnUnknownOneIsAddedAsDefault)
{
    const std::map<int, int>& modes = DrawUtil::interpolationModes();
    ASSERT_EQ(modes.size(), 9u);
    EXPECT_EQ(DrawUtil::interpolationMode(0), DrawUtil::kInterpolationInvalid);
    EXPECT_EQ(DrawUtil::interpolationMode(1), DrawUtil::kInterpolationDefault);
    EXPECT_EQ(DrawUtil::interpolationMode(6), DrawUtil::kInterpolationNearestNeighbour);
    EXPECT_EQ(DrawUtil::interpolationMode(8), 7);
    EXPECT_EQ(DrawUtil::interpolationMode(12), 0);
    EXPECT_EQ(modes.size(), 10u);
    EXPECT_EQ(modes.at(12), 0);
}

} // namespace
