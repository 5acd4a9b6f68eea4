// The conversions of the MPR drawing context between window pixels, plane
// coordinates and 3-D points.
#include "mpr/MPRDrawContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MPRDrawContextTest, RecordsStartEmpty)
{
    const MPRDrawContext context;
    EXPECT_EQ(context.window, nullptr);
    EXPECT_EQ(context.scale, 0);
    EXPECT_EQ(context.rect.right, 0);
    EXPECT_TRUE(context.plane.isZero());
    const MPRDrawParam param;
    EXPECT_EQ(param.kind, 0);
    EXPECT_EQ(param.point.x, 0);
}

TEST(MPRDrawContextTest, PlaneToWindowScalesThenMovesToTheOrigin)
{
    MPRDrawContext context;
    context.scale = 2;
    context.originX = 10;
    context.originY = 20;
    EXPECT_EQ(context.planeToWindow(3, 4), (std::pair<double, double>{16, 28}));
    EXPECT_EQ(context.planeToWindow(-1.25, 0.5), (std::pair<double, double>{7.5, 21}));
}

TEST(MPRDrawContextTest, PointsAndPlaneCoordinatesRoundTrip)
{
    MPRDrawContext context;
    // A tilted plane: u along x, v between y and z.
    const double h = std::sqrt(0.5);
    context.plane = dPain(dPoint(5, 6, 7), dPoint(1, 0, 0), dPoint(0, h, h));
    const dPoint p = context.pointAt(3, 4);
    EXPECT_NEAR(p.x, 8, 1e-12);
    EXPECT_NEAR(p.y, 6 + 4 * h, 1e-12);
    EXPECT_NEAR(p.z, 7 + 4 * h, 1e-12);
    const auto [u, v] = context.toPlaneCoords(p);
    EXPECT_NEAR(u, 3, 1e-12);
    EXPECT_NEAR(v, 4, 1e-12);
}

} // namespace
