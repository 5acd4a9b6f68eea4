#include "image/draw/DrawUtil.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

struct PlusStarted : ::testing::Test {
    void SetUp() override { DrawUtil::startupGdiplus(true); }
    void TearDown() override { DrawUtil::shutdownGdiplus(); }
};

void line(QImage& image, bool plus, LineSegment s, COLORREF c, int width, int kind, COLORREF shadow,
          int penStyle = DrawUtil::kPenSolid, int angle = 0, QPoint centre = {})
{
    QPainter p(&image);
    DrawUtil::drawLine({&p, plus, angle, centre}, s, false, {c, width, kind, shadow, penStyle});
}

}  // namespace

struct GdiLineCase {
    LineSegment segment;
    QPoint firstDrawn, lastDrawn, leftOut;
};

std::string directionName(const ::testing::TestParamInfo<GdiLineCase>& info)
{
    static const char* const names[] = {"Right", "Left", "Up", "Diagonal"};
    return names[info.index];
}

class GdiLineEnds : public ::testing::TestWithParam<GdiLineCase> {};

TEST_P(GdiLineEnds, StartIsDrawnEndIsLeftOut)
{
    const GdiLineCase& c = GetParam();
    QImage image = whiteImage(16, 16);
    line(image, false, c.segment, kBlack, 1, DrawUtil::kPlain, kBlack);
    EXPECT_TRUE(isColour(image, c.firstDrawn.x(), c.firstDrawn.y(), kBlack));
    EXPECT_TRUE(isColour(image, c.lastDrawn.x(), c.lastDrawn.y(), kBlack));
    EXPECT_TRUE(isColour(image, c.leftOut.x(), c.leftOut.y(), kWhite));
}

INSTANTIATE_TEST_SUITE_P(Directions, GdiLineEnds,
                         ::testing::Values(GdiLineCase{{2, 5, 10, 5}, {2, 5}, {9, 5}, {10, 5}},
                                           GdiLineCase{{10, 5, 2, 5}, {10, 5}, {3, 5}, {2, 5}},
                                           GdiLineCase{{4, 12, 4, 3}, {4, 12}, {4, 4}, {4, 3}},
                                           GdiLineCase{{1, 1, 9, 9}, {1, 1}, {8, 8}, {9, 9}}),
                         directionName);

TEST(DrawLineTest, PolylineClosedCoversEveryCorner)
{
    QImage image = whiteImage(12, 12);
    {
        QPainter p(&image);
        DrawUtil::drawPolyline({&p, false, 0, {}}, {{1, 1}, {8, 1}, {8, 6}, {1, 6}}, true, false,
                               {kBlack, 1, 0, kBlack, 0});
    }
    EXPECT_EQ(inkBox(image), QRect(QPoint(1, 1), QPoint(8, 6)));
}

TEST(DrawLineTest, ZeroLengthOrTooFewPointsDrawNothing)
{
    QImage image = whiteImage(12, 12);
    {
        QPainter p(&image);
        DrawUtil::drawLine({&p, false, 0, {}}, {5, 5, 5, 5}, true, {kBlack, 3, DrawUtil::kShadow, kRed, 0});
        DrawUtil::drawSegments({&p, false, 0, {}}, {{2, 2}}, {kBlack, 1, DrawUtil::kShadow, kRed});
        DrawUtil::drawPolyline({&p, false, 0, {}}, {{2, 2}}, false, true, {kBlack, 1, DrawUtil::kOutline, kRed, 0});
        DrawUtil::drawCurve({&p, false, 0, {}}, {}, false, true, {kBlack, 1, DrawUtil::kOutline, kRed, 0});
        DrawUtil::drawLine({nullptr, false, 0, {}}, {1, 1, 5, 5}, false, {kBlack, 1, 0, kRed, 0});
    }
    EXPECT_TRUE(inkBox(image).isEmpty());
}

TEST(DrawLineTest, ShadowLiesOnePixelRightAndDown)
{
    QImage image = whiteImage(16, 16);
    line(image, false, {2, 5, 10, 5}, kBlack, 1, DrawUtil::kShadow, kRed);
    for (int x = 2; x < 10; ++x) {
        EXPECT_TRUE(isColour(image, x, 5, kBlack)) << x;
        EXPECT_TRUE(isColour(image, x + 1, 6, kRed)) << x;
        EXPECT_TRUE(isColour(image, x, 4, kWhite)) << x;
    }
}

TEST(DrawLineTest, OutlineIsThreePixelsUnderTheLine)
{
    QImage image = whiteImage(20, 16);
    line(image, false, {4, 8, 14, 8}, kBlack, 1, DrawUtil::kOutline, kRed);
    for (int x = 6; x < 12; ++x) {
        EXPECT_TRUE(isColour(image, x, 7, kRed)) << x;
        EXPECT_TRUE(isColour(image, x, 8, kBlack)) << x;
        EXPECT_TRUE(isColour(image, x, 9, kRed)) << x;
        EXPECT_TRUE(isColour(image, x, 6, kWhite)) << x;
        EXPECT_TRUE(isColour(image, x, 10, kWhite)) << x;
    }
}

TEST(DrawLineTest, InvertingTwiceRestoresTheImage)
{
    QImage image(24, 24, QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 10, (x * y) % 256));
    const QImage before = image.copy();
    line(image, false, {1, 2, 20, 17}, kRed, 1, DrawUtil::kInverted, kBlack);
    EXPECT_NE(image, before);
    const QRgb inverted = image.pixel(1, 2);
    EXPECT_EQ(inverted & 0xFFFFFF, ~before.pixel(1, 2) & 0xFFFFFF);
    line(image, false, {1, 2, 20, 17}, kRed, 1, DrawUtil::kInverted, kBlack);
    EXPECT_EQ(image, before);
    {
        QPainter p(&image);
        for (int pass = 0; pass < 2; ++pass)
            DrawUtil::drawPolyline({&p, false, 0, {}}, {{2, 2}, {20, 3}, {11, 21}}, true, false,
                                   {kRed, 3, DrawUtil::kInverted, kBlack, 0});
    }
    EXPECT_EQ(image, before);
}

TEST(DrawLineTest, GdiDashTableAndRotationIgnored)
{
    QImage image = whiteImage(40, 8);
    line(image, false, {0, 3, 40, 3}, kBlack, 1, DrawUtil::kPlain, kBlack, DrawUtil::kPenDash, 45, {20, 3});
    // 18 on, 6 off, unrotated in GDI mode.
    for (int x = 0; x < 18; ++x)
        EXPECT_TRUE(isColour(image, x, 3, kBlack)) << x;
    for (int x = 18; x < 24; ++x)
        EXPECT_TRUE(isColour(image, x, 3, kWhite)) << x;
    EXPECT_TRUE(isColour(image, 24, 3, kBlack));
}

TEST_F(PlusStarted, OnePixelLinesStayCrisp)
{
    QImage image = whiteImage(16, 8);
    line(image, true, {2, 4, 12, 4}, kBlack, 1, DrawUtil::kPlain, kBlack);
    for (int x = 3; x < 12; ++x) {
        EXPECT_TRUE(isColour(image, x, 4, kBlack)) << x;
        EXPECT_TRUE(isColour(image, x, 3, kWhite)) << x;
        EXPECT_TRUE(isColour(image, x, 5, kWhite)) << x;
    }
}

TEST_F(PlusStarted, RotationTurnsTheLineAboutTheCentre)
{
    QImage image = whiteImage(21, 21);
    line(image, true, {4, 10, 16, 10}, kBlack, 1, DrawUtil::kPlain, kBlack, 0, 90, {10, 10});
    EXPECT_TRUE(isColour(image, 10, 6, kBlack));
    EXPECT_TRUE(isColour(image, 10, 14, kBlack));
    EXPECT_TRUE(isColour(image, 6, 10, kWhite));
}

TEST_F(PlusStarted, DashedLineDashPositions)
{
    QImage image = whiteImage(50, 20);
    {
        QPainter p(&image);
        DrawUtil::drawDashedLine(&p, {0, 10, 40, 10}, kBlack, 2, 0, {});
    }
    // Dashes 0-8, 16-24, 32-40 (round caps add one pixel at each end).
    for (int x : {1, 4, 7, 17, 20, 23, 33, 36, 39})
        EXPECT_TRUE(isColour(image, x, 10, kBlack)) << x;
    for (int x : {11, 12, 13, 27, 28, 29, 43, 45})
        EXPECT_TRUE(isColour(image, x, 10, kWhite)) << x;
}

TEST(DrawLineTest, DashedLineWidthZeroEndsAndNeedsGdiplus)
{
    QImage image = whiteImage(30, 6);
    {
        QPainter p(&image);
        DrawUtil::drawDashedLine(&p, {0, 2, 20, 2}, kBlack, 1, 0, {});
    }
    EXPECT_TRUE(inkBox(image).isEmpty());
    DrawUtil::startupGdiplus(true);
    {
        QPainter p(&image);
        DrawUtil::drawDashedLine(&p, {0, 2, 20, 2}, kBlack, 0, 0, {});
    }
    DrawUtil::shutdownGdiplus();
    EXPECT_TRUE(isColour(image, 1, 2, kBlack));
    EXPECT_TRUE(isColour(image, 6, 2, kWhite));
    EXPECT_TRUE(isColour(image, 9, 2, kBlack));
}

TEST(GdiplusStartTest, DisabledNeverStartsAndSecondStartKeepsIt)
{
    EXPECT_TRUE(DrawUtil::startupGdiplus(false));
    EXPECT_FALSE(DrawUtil::isGdiplusStarted());
    EXPECT_TRUE(DrawUtil::startupGdiplus(true));
    EXPECT_TRUE(DrawUtil::startupGdiplus(true));
    EXPECT_TRUE(DrawUtil::isGdiplusStarted());
    DrawUtil::shutdownGdiplus();
    EXPECT_FALSE(DrawUtil::isGdiplusStarted());
}

TEST_F(PlusStarted, ArcSweepsTheAskedWayRound)
{
    // Start ray to the right, end ray straight up (90 degrees counter-clockwise on screen).
    auto arc = [](bool counterClockwise) {
        QImage image = whiteImage(41, 41);
        QPainter p(&image);
        DrawUtil::drawArc({&p, true, 0, {}}, {0, 0, 40, 40}, {40, 20}, {20, 0}, counterClockwise,
                          {kBlack, 1, 0, kBlack, 0});
        p.end();
        return image;
    };
    const QImage clockwise = arc(false), counter = arc(true);
    // (34, 34) lies on the lower right, (6, 6) on the upper left, (34, 6) on the upper right.
    auto inkNear = [](const QImage& im, int cx, int cy) {
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x)
                if ((im.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkNear(clockwise, 34, 34));
    EXPECT_TRUE(inkNear(clockwise, 6, 6));
    EXPECT_FALSE(inkNear(clockwise, 34, 6));
    EXPECT_TRUE(inkNear(counter, 34, 6));
    EXPECT_FALSE(inkNear(counter, 34, 34));
    EXPECT_FALSE(inkNear(counter, 6, 6));
}
