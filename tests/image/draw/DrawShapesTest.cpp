#include "image/draw/DrawUtil.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

namespace {

// True when exactly the pixels for which expectBlack holds are black and the
// rest are still white.
template <class F>
void expectBlackExactly(const QImage& image, F expectBlack)
{
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isColour(image, x, y, kBlack) != expectBlack(x, y) ||
                (!expectBlack(x, y) && !isColour(image, x, y, kWhite)))
                ++wrong;
    EXPECT_EQ(wrong, 0);
}

bool inRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

class ShutterTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { DrawUtil::startupGdiplus(true); }
    void TearDown() override { DrawUtil::shutdownGdiplus(); }
};

TEST_P(ShutterTest, RectangleShutterCoversExactlyOutsideTheOpening)
{
    const RECT outer{2, 2, 22, 20}, opening{6, 5, 15, 12};
    QImage image = whiteImage(24, 24);
    {
        QPainter p(&image);
        DrawUtil::fillOutsideRect(GetParam(), &p, opening, false, kRed, 1, outer, DrawUtil::kPlain);
    }
    expectBlackExactly(image, [&](int x, int y) { return inRect(outer, x, y) && !inRect(opening, x, y); });
}

TEST_P(ShutterTest, OpeningPartlyOutsideIsBlackenedThere)
{
    const RECT outer{0, 0, 12, 12}, opening{8, 4, 16, 8};
    QImage image = whiteImage(20, 16);
    {
        QPainter p(&image);
        DrawUtil::fillOutsideRect(GetParam(), &p, opening, false, kRed, 1, outer, DrawUtil::kPlain);
    }
    expectBlackExactly(image, [&](int x, int y) { return inRect(outer, x, y) != inRect(opening, x, y); });
}

TEST_P(ShutterTest, PolygonShutterCoversExactlyOutsideThePolygon)
{
    const RECT outer{0, 0, 20, 20};
    const std::vector<QPoint> triangle{{4, 4}, {16, 4}, {4, 16}};
    QImage image = whiteImage(20, 20);
    {
        QPainter p(&image);
        DrawUtil::fillOutsidePolygon({&p, GetParam()}, triangle, true, outer, false, true,
                                     {kRed, 1, DrawUtil::kPlain, kRed, 0});
    }
    // Pixels sample at their integer point; the slanted edge x + y = 20 is outside.
    expectBlackExactly(image, [](int x, int y) { return !(x >= 4 && y >= 4 && x + y < 20); });
}

TEST_P(ShutterTest, EllipseShutterKeepsTheOpeningClear)
{
    const RECT outer{0, 0, 30, 30}, opening{5, 5, 25, 25};
    QImage image = whiteImage(30, 30);
    {
        QPainter p(&image);
        DrawUtil::fillOutsideEllipse({&p, GetParam()}, opening, outer, false, true,
                                     {kRed, 1, DrawUtil::kPlain, kRed, 0});
    }
    for (QPoint clear : {QPoint(15, 15), QPoint(6, 15), QPoint(15, 23)})
        EXPECT_TRUE(isColour(image, clear.x(), clear.y(), kWhite)) << clear.x() << "," << clear.y();
    for (QPoint black : {QPoint(0, 0), QPoint(7, 7), QPoint(29, 29), QPoint(15, 3)})
        EXPECT_TRUE(isColour(image, black.x(), black.y(), kBlack)) << black.x() << "," << black.y();
}

INSTANTIATE_TEST_SUITE_P(Modes, ShutterTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Gdiplus" : "Gdi"); });

TEST(DrawRectTest, GdiOutlineAndFillSizes)
{
    QImage image = whiteImage(16, 16);
    {
        QPainter p(&image);
        DrawUtil::drawRect({&p, false, 0, {}}, {2, 3, 10, 9}, false, {kBlack, 1, DrawUtil::kPlain}, {true, kRed});
    }
    // The path along the corners covers both corner columns and rows.
    EXPECT_EQ(inkBox(image), QRect(QPoint(2, 3), QPoint(10, 9)));
    EXPECT_TRUE(isColour(image, 10, 9, kBlack));
    EXPECT_TRUE(isColour(image, 6, 6, kRed));
    EXPECT_TRUE(isColour(image, 9, 8, kRed));
}

TEST(DrawRectTest, SelectedShutterFrameIsOnePixelOutsideTheGdiRectangleRule)
{
    // Rectangle (l, t, r + 1, b + 1) covers l..r and t..b.
    QImage image = whiteImage(16, 16);
    {
        QPainter p(&image);
        DrawUtil::fillOutsideRect(false, &p, {3, 3, 9, 8}, true, kRed, 1, {0, 0, 0, 0}, DrawUtil::kPlain);
    }
    EXPECT_EQ(inkBox(image), QRect(QPoint(3, 3), QPoint(9, 8)));
}

TEST(DrawRectTest, ShadowUsesTheFillColourUnderAnUnfilledRectangle)
{
    QImage image = whiteImage(16, 16);
    {
        QPainter p(&image);
        DrawUtil::drawRect({&p, false, 0, {}}, {2, 2, 8, 8}, false, {kBlack, 1, DrawUtil::kShadow}, {false, kRed});
    }
    EXPECT_TRUE(isColour(image, 9, 5, kRed));
    EXPECT_TRUE(isColour(image, 5, 9, kRed));
    EXPECT_TRUE(isColour(image, 8, 5, kBlack));
    EXPECT_TRUE(isColour(image, 5, 5, kWhite));
}

TEST(DrawCircleTest, DiameterBelowOneDrawsNothingAndThreeRoundsAway)
{
    QImage image = whiteImage(20, 20);
    {
        QPainter p(&image);
        DrawUtil::drawCircle({&p, false, 0, {}}, {10, 10}, 0.5, false, {kBlack, 1, 0, 0, 0}, {true, kBlack});
    }
    EXPECT_TRUE(inkBox(image).isEmpty());
    {
        QPainter p(&image);
        DrawUtil::drawCircle({&p, false, 0, {}}, {10, 10}, 3, false, {kBlack, 1, 0, 0, 0}, {false, kBlack});
    }
    // Rectangle (9, 9, 12, 12): a GDI ellipse inside 9..11.
    EXPECT_EQ(inkBox(image), QRect(QPoint(9, 9), QPoint(11, 11)));
}

TEST(FillClosedCurveTest, GdiTranslucentFillIsACrossHatch)
{
    QImage image = whiteImage(24, 24);
    {
        QPainter p(&image);
        DrawUtil::fillClosedCurve(false, &p, {{2, 2}, {21, 2}, {21, 21}, {2, 21}}, false, kBlack, 128, 0, {});
    }
    int black = 0, white = 0;
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            (isColour(image, x, y, kBlack) ? black : white) += 1;
    EXPECT_GT(black, 0);
    EXPECT_GT(white, black);
}

TEST(DrawBarTest, PositionBarNeedsTwoCells)
{
    QImage image = whiteImage(40, 20);
    const COLORREF colour = kBlack;
    {
        QPainter p(&image);
        EXPECT_FALSE(DrawUtil::drawPositionBar(&p, {2, 4, 38, 12}, 2, {1, 0, 0, -1, 0, 0}, 0, &colour));
    }
    EXPECT_TRUE(inkBox(image).isEmpty());
    {
        QPainter p(&image);
        EXPECT_TRUE(DrawUtil::drawPositionBar(&p, {2, 4, 38, 12}, 2, {4, 1, 1, -1, 0, 0}, 0, &colour));
    }
    // Current box from cell start - d (11 - 2) at the left; the marker below.
    EXPECT_TRUE(isColour(image, 9, 6, kBlack));
    EXPECT_TRUE(isColour(image, 15, 14, kBlack));
}

TEST(DrawBarTest, PercentBarAtZeroIsAFlatBoxAboveTheTop)
{
    QImage image = whiteImage(20, 40);
    const COLORREF colour = kBlack;
    {
        QPainter p(&image);
        EXPECT_TRUE(DrawUtil::drawPercentBar(&p, {4, 10, 12, 30}, 0, 0, 0, &colour, nullptr));
    }
    // d = 2: the box runs from y 8 to 10, the middle line on x 8 down to 30.
    EXPECT_TRUE(isColour(image, 4, 8, kBlack));
    EXPECT_TRUE(isColour(image, 11, 8, kBlack));
    EXPECT_TRUE(isColour(image, 8, 20, kBlack));
    EXPECT_TRUE(isColour(image, 8, 29, kBlack));
    EXPECT_TRUE(isColour(image, 4, 20, kWhite));
}
