#include "util/ParseDoubles.h"
#include "util/dPain.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>

namespace {

void expectNear(const dPoint& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-8);
    EXPECT_NEAR(p.y, y, 1e-8);
    EXPECT_NEAR(p.z, z, 1e-8);
}

} // namespace

TEST(dPointTest, RotationIsClockwiseSeenFromTheAxisTip)
{
    dPoint p(1, 0, 0);
    expectNear(p.rotateAroundAxis(90, dPoint(0, 0, 1)), 0, -1, 0);
    // The axis length does not matter; 0 degrees changes nothing.
    dPoint q(1, 0, 0);
    expectNear(q.rotateAroundAxis(90, dPoint(0, 0, 2)), 0, -1, 0);
    dPoint r(0.3, -2, 5);
    expectNear(r.rotateAroundAxis(0, dPoint(1, 1, 0)), 0.3, -2, 5);
    // A vector r turned by 90 about a perpendicular unit c gives r x c.
    dPoint s(0, 1, 0);
    const dPoint c(1, 0, 0);
    const dPoint expected = dPoint(0, 1, 0).cross(c);
    expectNear(s.rotateAroundAxis(90, c), expected.x, expected.y, expected.z);
    dPoint zero;
    EXPECT_EQ(zero.normalize(), dPoint());
    EXPECT_FALSE(zero.set(0, 0, 0));
    EXPECT_TRUE(zero.set(0, 0, 1));
    EXPECT_TRUE(dPoint(1, 2, 3).isInsideBox(1, 1, 0, 2, 3, 4));
    EXPECT_DOUBLE_EQ(dPoint(0, 0, 0).distanceTo(3, 4, 0), 5);
}

TEST(dPainTest, NormalFromTwoAxes)
{
    const dPain plane(dPoint(), dPoint(1, 0, 0), dPoint(0, 1, 0));
    expectNear(plane.n, 0, 0, 1);
    double s = 0, t = 0;
    plane.toPlaneCoords(dPoint(3, 4, 9), s, t);
    EXPECT_DOUBLE_EQ(s, 3);
    EXPECT_DOUBLE_EQ(t, 4);
    expectNear(plane.pointAt(3, 4), 3, 4, 0);
    // The derived normal carries the rounding of the shortened pi; the test
    // of a point on the plane is exact.
    const dPain exact(dPoint(), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1));
    EXPECT_TRUE(exact.containsPoint(dPoint(7, -2, 0)));
    EXPECT_FALSE(exact.containsPoint(dPoint(7, -2, 1e-3)));
    EXPECT_TRUE(dPain().isZero());
    EXPECT_FALSE(plane.isZero());
    EXPECT_TRUE(plane.isEqual(plane));
}

TEST(dPainTest, IntersectionsAndInverse)
{
    const dPain a(dPoint(), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1));
    const dPain b(dPoint(0, 1, 0), dPoint(), dPoint(), dPoint(0, 1, 0));
    dPoint point(9, 9, 9), direction(9, 9, 9);
    ASSERT_TRUE(a.intersectPlane(point, direction, b));
    expectNear(direction, 1, 0, 0);
    expectNear(point, 0, 1, 0);
    const dPain same(dPoint(0, 0, 5), dPoint(), dPoint(), dPoint(0, 0, 1));
    dPoint untouched(7, 7, 7);
    EXPECT_FALSE(a.intersectPlane(untouched, untouched, same));
    expectNear(untouched, 7, 7, 7);

    dPoint hit;
    ASSERT_TRUE(a.intersectSegment(hit, dPoint(1, 1, -1), dPoint(1, 1, 3)));
    expectNear(hit, 1, 1, 0);
    ASSERT_TRUE(a.intersectSegment(hit, dPoint(2, 2, 0), dPoint(5, 5, 4)));
    expectNear(hit, 2, 2, 0);
    ASSERT_TRUE(a.intersectSegment(hit, dPoint(1, 2, 0), dPoint(3, 4, 0)));
    expectNear(hit, 1, 2, 0);
    EXPECT_FALSE(a.intersectSegment(hit, dPoint(0, 0, 1), dPoint(0, 0, 2)));

    const dPain rotated(dPoint(1, 2, 3), dPoint(0, 1, 0), dPoint(0, 0, 1), dPoint(1, 0, 0));
    const dPain inverse = rotated.inverted();
    expectNear(inverse.origin, 0, 0, 0);
    expectNear(inverse.u, 0, 0, 1);
    expectNear(inverse.v, 1, 0, 0);
    expectNear(inverse.n, 0, 1, 0);
}

TEST(dPainTest, TurnsKeepThePointsPlaneCoordinates)
{
    dPain plane(dPoint(10, 20, 30), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1));
    const dPain before = plane;
    plane.rotateAboutAxisAtPoint(dPoint(5, 5, 5), dPoint(0, 0, 1), 0);
    EXPECT_TRUE(plane.isEqual(before));

    const dPoint centre(15, 25, 30);
    plane.rotateAroundPoint(centre, 0, 0, 90);
    double s = 0, t = 0;
    plane.toPlaneCoords(centre, s, t);
    EXPECT_NEAR(s, 5, 1e-8);
    EXPECT_NEAR(t, 5, 1e-8);
    expectNear(plane.u, 0, -1, 0);
    expectNear(plane.v, 1, 0, 0);
    expectNear(plane.n, 0, 0, 1);
    expectNear(plane.pointAt(s, t), 15, 25, 30);

    plane.setAxesKeepingPoint(centre, dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1));
    expectNear(plane.origin, 10, 20, 30);
}

TEST(ParseDoublesTest, PiecesAndFailures)
{
    double out[4] = {9, 9, 9, 9};
    EXPECT_EQ(util::parseDoubles(" 1.5 \\\\-2\\+3e1", "\\", out, 4), 3);
    EXPECT_DOUBLE_EQ(out[0], 1.5);
    EXPECT_DOUBLE_EQ(out[1], -2);
    EXPECT_DOUBLE_EQ(out[2], 30);
    EXPECT_DOUBLE_EQ(out[3], 9);
    for (const char* bad : {"1\\x", "1\\nan", "inf", "1e999", "1,5", "1\\ "})
        EXPECT_THROW(util::parseDoubles(bad, "\\", out, 4), boost::bad_lexical_cast) << bad;
    EXPECT_EQ(util::parseDoubles("", "\\", out, 4), 0);
    EXPECT_EQ(util::parseDoubles("1\\2\\3", "\\", out, 2), 2);
}
