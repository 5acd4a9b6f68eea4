#include "image/draw/DrawUtil.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

namespace {

QImage arrow(int headKind, LineSegment s, int headLength, int kind = DrawUtil::kPlain)
{
    QImage image = whiteImage(60, 30);
    QPainter p(&image);
    DrawUtil::drawArrow({&p, false, 0, {}}, s, {headKind, headLength, 30, false}, false, {kBlack, 1, kind, kRed});
    return image;
}

}  // namespace

TEST(DrawArrowTest, ZeroLengthDrawsNothingNotEvenAShadow)
{
    EXPECT_TRUE(inkBox(arrow(1, {10, 10, 10, 10}, 10, DrawUtil::kShadow)).isEmpty());
}

TEST(DrawArrowTest, OpenHeadDrawsTheFullShaft)
{
    const QImage image = arrow(0, {5, 15, 55, 15}, 10);
    for (int x = 5; x < 55; ++x)
        EXPECT_TRUE(isColour(image, x, 15, kBlack)) << x;
    // The wings run from the tip to (13, 10) and (13, 19).
    EXPECT_TRUE(isColour(image, 9, 13, kBlack) || isColour(image, 9, 12, kBlack));
    EXPECT_TRUE(isColour(image, 9, 17, kBlack) || isColour(image, 9, 18, kBlack));
    EXPECT_TRUE(isColour(image, 12, 13, kWhite));
}

TEST(DrawArrowTest, FilledHeadIsFilledAndTheShaftReachesTheTail)
{
    const QImage image = arrow(1, {5, 15, 55, 15}, 12);
    EXPECT_TRUE(isColour(image, 12, 15, kBlack));
    EXPECT_TRUE(isColour(image, 14, 13, kBlack));
    EXPECT_TRUE(isColour(image, 54, 15, kBlack));
    EXPECT_TRUE(isColour(image, 55, 15, kWhite));
}

TEST(DrawArrowTest, HeadLongerThanTheArrowHasNoShaftExceptInArrowMode)
{
    // The tail at x 12 lies inside a head reaching back to x 25.
    const QImage plain = arrow(1, {5, 15, 12, 15}, 20);
    EXPECT_TRUE(inkBox(plain).right() <= 23);
    DrawUtil::setArrowMode(true);
    const QImage inArrowMode = arrow(1, {5, 15, 12, 15}, 20);
    DrawUtil::setArrowMode(false);
    EXPECT_TRUE(isColour(inArrowMode, 28, 15, kBlack));
}

TEST(DrawArrowTest, NotchedHeadIsCutInAtTheBack)
{
    const QImage image = arrow(2, {5, 15, 55, 15}, 20);
    // The wings end at x 22 (20 cos 30 + 5); the notch lies 5 pixels before.
    EXPECT_TRUE(isColour(image, 15, 15, kBlack));
    EXPECT_TRUE(isColour(image, 18, 9, kBlack));
    EXPECT_TRUE(isColour(image, 20, 12, kWhite));
}

TEST(DrawArrowTest, OutlineOfAFilledHeadInTheShadowColour)
{
    const QImage image = arrow(1, {5, 15, 55, 15}, 12, DrawUtil::kOutline);
    EXPECT_TRUE(isColour(image, 40, 14, kRed));
    EXPECT_TRUE(isColour(image, 40, 15, kBlack));
    EXPECT_TRUE(isColour(image, 4, 15, kRed));
}

TEST(DrawArrowLabelTest, BoxedLabelArrowStopsAtTheBox)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    QImage image = whiteImage(200, 60);
    RECT text;
    {
        QPainter p(&image);
        text = DrawUtil::getTextRect(false, &p, {120, 20}, &font, "Label", 0, 0, {});
        DrawUtil::drawArrowLabel({&p, false, 0, {}}, {10, 30, 130, 30}, &font, "Label", {120, 20}, false,
                                 {kBlack, DrawUtil::kPlain, kRed, true});
    }
    const int boxLeft = text.left - 3;
    EXPECT_TRUE(isColour(image, boxLeft - 2, 30, kBlack));
    // Inside the box, left of the text, nothing is drawn.
    EXPECT_TRUE(isColour(image, boxLeft + 1, 30, kWhite));
}
