#include "image/draw/LineSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(LineSegmentTest, LengthAndWithLength)
{
    const LineSegment s(0, 0, 3, 4);
    EXPECT_DOUBLE_EQ(s.length(), 5.0);
    EXPECT_DOUBLE_EQ(s.length(2.0, 1.0), std::hypot(6.0, 4.0));
    EXPECT_EQ(s.withLength(10), LineSegment(0, 0, 6, 8));
    // 0.5 steps round away from zero.
    EXPECT_EQ(LineSegment(0, 0, -2, 0).withLength(1.5), LineSegment(0, 0, -2, 0));
    EXPECT_EQ(LineSegment(0, 0, 2, 0).withLength(2.5), LineSegment(0, 0, 3, 0));
    EXPECT_EQ(LineSegment(4, 4, 4, 4).withLength(7), LineSegment(4, 4, 4, 4));
}

TEST(LineSegmentTest, ArrowWingsAtStartAndEnd)
{
    const LineSegment s(0, 0, 100, 0);
    const auto [w1, w2] = s.arrowWings(true, 20, 90);
    EXPECT_EQ(w1, QPoint(0, 20));   // +90 degrees turns right-pointing to down
    EXPECT_EQ(w2, QPoint(0, -20));
    const auto [e1, e2] = s.arrowWings(false, 10, 30);
    // Base (90, 0) rotated about (100, 0): (-10 cos 30, -10 sin 30), truncated
    // toward zero (sin 30 degrees is a hair below 0.5 in doubles).
    EXPECT_EQ(e1, QPoint(91, -4));
    EXPECT_EQ(e2, QPoint(91, 4));
    const LineSegment dot(5, 5, 5, 5);
    EXPECT_EQ(dot.arrowWings(true, 10, 30), std::make_pair(QPoint(5, 5), QPoint(5, 5)));
}

TEST(LineSegmentTest, OffsetPerpendicularAndWedgeBase)
{
    const LineSegment s(0, 0, 10, 0);
    EXPECT_EQ(s.offsetPerpendicular(3, false), LineSegment(0, -3, 10, -3));
    EXPECT_EQ(s.offsetPerpendicular(3, true), LineSegment(0, 3, 10, 3));
    const auto [b1, b2] = s.wedgeBase(QPoint(10, 0), 15);
    EXPECT_EQ(b1, QPoint(10, -7));
    EXPECT_EQ(b2, QPoint(10, 8));
    EXPECT_EQ(LineSegment(1, 1, 1, 1).wedgeBase(QPoint(4, 4), 15), std::make_pair(QPoint(0, 0), QPoint(0, 0)));
}

TEST(LineSegmentTest, Intersections)
{
    QPoint out(-1, -1);
    EXPECT_TRUE(LineSegment(0, 0, 10, 10).lineIntersection(LineSegment(0, 10, 10, 0), out));
    EXPECT_EQ(out, QPoint(5, 5));
    EXPECT_FALSE(LineSegment(0, 0, 10, 0).lineIntersection(LineSegment(0, 5, 10, 5), out));
    EXPECT_FALSE(LineSegment(3, 3, 3, 3).lineIntersection(LineSegment(0, 5, 10, 0), out));

    bool beyondThis = false, beyondOther = false;
    QPoint nearThis, nearOther;
    ASSERT_TRUE(LineSegment(0, 0, 4, 0).intersect(LineSegment(8, -2, 8, 2), out, beyondThis, nearThis, beyondOther,
                                                  nearOther));
    EXPECT_EQ(out, QPoint(8, 0));
    EXPECT_TRUE(beyondThis);
    EXPECT_EQ(nearThis, QPoint(4, 0));
    EXPECT_FALSE(beyondOther);
    // Parallel lines leave the outputs alone.
    out = QPoint(-7, -7);
    EXPECT_FALSE(LineSegment(0, 0, 4, 0).intersect(LineSegment(0, 1, 4, 1), out, beyondThis, nearThis, beyondOther,
                                                   nearOther));
    EXPECT_EQ(out, QPoint(-7, -7));
}

TEST(LineSegmentTest, ClipToRect)
{
    const RECT r{10, 10, 20, 20};
    LineSegment inside(12, 12, 18, 18);
    EXPECT_TRUE(inside.clipToRect(r));
    EXPECT_EQ(inside, LineSegment(12, 12, 18, 18));
    LineSegment fromLeft(0, 15, 15, 15);
    EXPECT_TRUE(fromLeft.clipToRect(r));
    EXPECT_EQ(fromLeft, LineSegment(10, 15, 15, 15));
    LineSegment through(15, 0, 15, 30);
    EXPECT_TRUE(through.clipToRect(r));
    EXPECT_EQ(through, LineSegment(15, 10, 15, 20));
    LineSegment apart(0, 0, 5, 5);
    EXPECT_FALSE(apart.clipToRect(r));
}

TEST(LineSegmentTest, DirectionRadians)
{
    EXPECT_EQ(LineSegment(0, 0, 0, 5).directionRadians(), std::numbers::pi / 2);
    EXPECT_EQ(LineSegment(0, 5, 0, 0).directionRadians(), -std::numbers::pi / 2);
    EXPECT_EQ(LineSegment(0, 0, 5, 0).directionRadians(), 0.0);
    EXPECT_EQ(LineSegment(5, 0, 0, 0).directionRadians(), std::numbers::pi);
}
