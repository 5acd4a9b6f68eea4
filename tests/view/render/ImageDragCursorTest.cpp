// The drag cursor of an image: its size and hot spot, the picture on the
// background inside a white frame, building twice, and the arrow put back
// when it is released while shown.
#include "RenderFixtures.h"

#include "view/render/ImageDragCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace render_test;

namespace {

const COLORREF kBlue = makeColorRef(0, 0, 200);

TEST(ImageDragCursor, ThirtyByThirtyShowsTheImageInAWhiteFrameWithTheHotSpotInTheMiddle)
{
    std::unique_ptr<ImageInfo> record(recordOf(uniform16(40, 40, 2048)));
    ImageDragCursor cursor(record.get(), 30, 30, kBlue);
    EXPECT_EQ(cursor.cursor(), nullptr);  // nothing before create
    ASSERT_TRUE(cursor.create());
    ASSERT_NE(cursor.cursor(), nullptr);
    EXPECT_EQ(cursor.cursor()->hotSpot(), QPoint(15, 15));
    EXPECT_EQ(cursor.hotSpot(), QPoint(15, 15));
    const QImage picture = cursor.pixmap()->toImage();
    ASSERT_EQ(picture.size(), QSize(30, 30));
    for (const QPoint corner : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 29), QPoint(29, 29), QPoint(15, 0)})
        EXPECT_EQ(picture.pixel(corner) & 0xFFFFFF, 0xFFFFFFu) << corner.x() << "," << corner.y();
    const QRgb centre = picture.pixel(15, 15);
    EXPECT_NEAR(qRed(centre), 128, 3);
    EXPECT_EQ(qRed(centre), qBlue(centre));
    EXPECT_EQ(qAlpha(centre), 255);

    // An image of another shape is fitted: the background shows beside it.
    std::unique_ptr<ImageInfo> wide(recordOf(uniform16(60, 20, 2048)));
    ImageDragCursor wideCursor(wide.get(), 30, 30, kBlue);
    ASSERT_TRUE(wideCursor.create());
    const QImage widePicture = wideCursor.pixmap()->toImage();
    EXPECT_NEAR(qRed(widePicture.pixel(15, 15)), 128, 3);
    EXPECT_EQ(widePicture.pixel(15, 3) & 0xFFFFFF, qRgb(0, 0, 200) & 0xFFFFFF);

    // No image: the background in its frame; no size: nothing.
    ImageDragCursor empty(nullptr, 30, 20, kBlue);
    ASSERT_TRUE(empty.create());
    EXPECT_EQ(empty.cursor()->hotSpot(), QPoint(15, 10));
    EXPECT_EQ(empty.pixmap()->toImage().pixel(15, 10) & 0xFFFFFF, qRgb(0, 0, 200) & 0xFFFFFF);
    ImageDragCursor none(record.get(), 0, 30, kBlue);
    EXPECT_FALSE(none.create());
    EXPECT_EQ(none.cursor(), nullptr);
}

TEST(ImageDragCursor, BuildingTwiceAndReleasingPutTheArrowBackBeforeTheCursorGoes)
{
    std::unique_ptr<ImageInfo> record(recordOf(uniform16(40, 40, 2048)));
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        ImageDragCursor cursor(record.get(), 30, 30, kBlue);
        ASSERT_TRUE(cursor.create());
        cursor.show();
        cursor.show();  // every move shows it again, one override only
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        const qint64 first = cursor.pixmap()->cacheKey();

        // Building again releases the shown cursor first.
        ASSERT_TRUE(cursor.create());
        EXPECT_FALSE(cursor.isShown());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_NE(cursor.pixmap()->cacheKey(), first);

        cursor.show();
        cursor.release();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(cursor.cursor(), nullptr);
        EXPECT_EQ(cursor.pixmap(), nullptr);
        cursor.release();  // again: nothing
        cursor.show();     // released: nothing to show
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_TRUE(cursor.create());
        cursor.show();
    }
    // Destruction releases too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
