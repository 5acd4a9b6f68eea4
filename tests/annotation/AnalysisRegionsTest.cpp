#include "annotation/AntDrawContext.h"
#include "annotation/AntHistgram.h"
#include "annotation/AntParam.h"
#include "annotation/AntProfileCurve.h"
#include "annotation/AntShape.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(AntHistgram, TheRectangleComputesThePixelsInsideIt)
{
    AntHistgram region;
    region.beginAt(nullptr, POINT{4, 3}, false);
    // Dragged up and left: normalised; right and bottom are outside.
    ASSERT_TRUE(region.endAt(POINT{1, 1}));
    const auto stats = region.compute([](int x, int y, double& v) {
        if (x >= 3)
            return false;  // outside the image
        v = x * 10 + y;
        return true;
    });
    // x 1..2, y 1..2.
    EXPECT_EQ(stats.count, 4);
    EXPECT_DOUBLE_EQ(stats.min, 11);
    EXPECT_DOUBLE_EQ(stats.max, 22);
    EXPECT_DOUBLE_EQ(stats.mean, (11 + 12 + 21 + 22) / 4.0);
    AntHistgram empty;
    empty.beginAt(nullptr, POINT{5, 5}, false);
    EXPECT_FALSE(empty.endAt(POINT{5, 9}));
    EXPECT_EQ(empty.compute([](int, int, double& v) { return v = 1, true; }).count, 0);
}

TEST(AntHistgram, APolygonTakesAVertexAPressAndDropsTheDoubleClicksRepeat)
{
    AntPolygonHistgram polygon;
    const POINT points[] = {{0, 0}, {10, 0}, {10, 10}, {10, 10}};
    for (const POINT& p : points) {
        polygon.beginAt(nullptr, p, false);
        EXPECT_TRUE(polygon.endAt(p));
    }
    EXPECT_FALSE(polygon.isClosed());
    polygon.finish();
    EXPECT_TRUE(polygon.isClosed());
    EXPECT_EQ(polygon.points().size(), 3u);
    // A press after closing starts a new polygon.
    polygon.beginAt(nullptr, POINT{1, 1}, false);
    EXPECT_EQ(polygon.points().size(), 1u);
    EXPECT_FALSE(polygon.isClosed());
}

TEST(AntProfileCurve, PressesGrabAnEndTheLineOrStartANewOne)
{
    AntProfileCurve curve;
    curve.beginAt(nullptr, POINT{0, 0}, false);
    ASSERT_TRUE(curve.endAt(POINT{100, 0}));
    curve.beginAt(nullptr, POINT{8, 6}, false);  // 10 from the start
    EXPECT_EQ(curve.getGrip(), AntProfileCurve::kStart);
    curve.endAt(POINT{0, 50});
    EXPECT_EQ(curve.getStart().y, 50);
    EXPECT_EQ(curve.getEnd().x, 100);
    curve.beginAt(nullptr, POINT{50, 24}, false);  // near the middle
    EXPECT_EQ(curve.getGrip(), AntProfileCurve::kBody);
    curve.endAt(POINT{50, 34});
    EXPECT_EQ(curve.getStart().y, 60);
    EXPECT_EQ(curve.getEnd().y, 10);
    curve.beginAt(nullptr, POINT{300, 300}, false);
    EXPECT_EQ(curve.getGrip(), AntProfileCurve::kEnd);
    EXPECT_FALSE(curve.endAt(POINT{300, 300}));
}

TEST(AntShape, LengthsAreWrittenInMillimetresOrPixelsAndCrossingOnesAsAProduct)
{
    AntParam param;
    AntShape a(28, param), b(28, param), c(28, param);
    a.points() = {POINT{0, 5}, POINT{10, 5}};
    b.points() = {POINT{5, 0}, POINT{5, 20}};
    c.points() = {POINT{20, 0}, POINT{20, 20}};
    EXPECT_EQ(a.resultText(0), "10.00 pixel");
    EXPECT_EQ(a.resultText(0.5), "5.00 mm");
    EXPECT_TRUE(a.intersects(b));
    EXPECT_FALSE(a.intersects(c));
    EXPECT_EQ(AntShape::productText(a, b, 0.5), "5.00*10.00 mm");
    EXPECT_EQ(AntShape(25, param).resultText(1), "");
}

TEST(AntShape, ShapesInImagePixelsAreDrawnAtTheDisplayScaleAndShuttersAsKept)
{
    AntParam param;
    param.color = 0x0000FF;  // red
    AntShape line(5, param);
    line.points() = {POINT{2, 3}, POINT{8, 3}};
    AntShape shutter(51, param);
    shutter.points() = {POINT{2, 30}, POINT{8, 36}};
    QImage canvas(64, 64, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    AntDrawContext context;
    context.dc = &painter;
    context.imageScale = 4;
    context.showShutter = true;
    line.draw(context);
    shutter.draw(context);
    painter.end();
    EXPECT_EQ(canvas.pixel(20, 12), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(20, 3), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(5, 30), qRgb(255, 0, 0));
}
