#include "ui/CProgressBarEx.h"
#include "ui/SysDraw.h"

#include "UiTestUtil.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

using uitest::pixelsWhere;

TEST(CProgressBarEx, TextAndBarArithmetic)
{
    struct Case {
        const char* caption;
        int mode, position, range;
        const char* text;
    };
    const Case cases[] = {
        {"Loading", 3, 50, 200, "Loading 50/200(25 %)"},
        {"", 3, 50, 200, "50/200(25 %)"},
        {"", 2, 1, 3, "33 %"},
        {"Files", 1, 4, 9, "Files 4/9"},
        {"Files", 0, 4, 9, "Files"},
        {"", 0, 4, 9, ""},
        {"Files", 7, 4, 9, "Files"},
        {"Files", 3, 4, 0, ""},
        {"", 2, 2000000000, 2000000000, "100 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CProgressBarEx::progressText(c.caption, c.mode, c.position, c.range), c.text) << c.text;

    EXPECT_EQ(CProgressBarEx::barWidth(50, 200, 300), 75);
    EXPECT_EQ(CProgressBarEx::barWidth(1, 3, 100), 33);
    EXPECT_EQ(CProgressBarEx::barWidth(5, 0, 100), 0);
    EXPECT_EQ(CProgressBarEx::barWidth(2000000000, 2000000000, 300), 300);
}

namespace {

struct BarFixture : ::testing::Test {
    QWidget parent;
    CProgressBarEx bar{&parent};
    void SetUp() override
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(14);
        parent.setFont(f);
        bar.resize(300, 24);
        bar.setBorderStyle(CProgressBarEx::kFrame);
        bar.setTextMode(CProgressBarEx::kBoth);
        bar.setText("Load");
        bar.setRange(200);
        bar.initOwnerDraw();
    }
    QImage shown() { return bar.grab().toImage(); }
};

// Text pixels, smoothed: mostly text colour.
bool isBlack(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) < 250; }
bool isWhite(QRgb c) { return qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) > 250; }

} // namespace

TEST_F(BarFixture, TextBesideTheBarBeforeHalfAndInsideFromHalfOn)
{
    const QRgb barRgb = bar.barColor().rgb(), back = bar.backgroundColor().rgb();
    ASSERT_EQ(bar.textColor().rgb(), qRgb(0, 0, 0));

    bar.setPosition(50, true);
    QImage img = shown();
    EXPECT_EQ(img.pixel(1, 2), barRgb);
    EXPECT_EQ(img.pixel(74, 2), barRgb);
    EXPECT_EQ(img.pixel(75, 2), back);
    const QRect inner(1, 1, 298, 22);
    const QImage interior = img.copy(inner);
    const QRect dark = pixelsWhere(interior, isBlack).translated(1, 1);
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_GE(dark.left(), 75);
    EXPECT_LE(std::abs(dark.center().x() - (75 + 300) / 2), 3);

    bar.setPosition(100, true);
    img = shown();
    EXPECT_EQ(img.pixel(149, 2), barRgb);
    EXPECT_EQ(img.pixel(150, 2), back);
    const QRect light = pixelsWhere(img.copy(inner), isWhite).translated(1, 1);
    ASSERT_FALSE(light.isEmpty());
    EXPECT_LT(light.right(), 150);
    EXPECT_LE(std::abs(light.center().x() - 75), 3);

    // The frame, in the frame colour, on the outermost pixels.
    const QRgb frame = bar.frameColor().rgb();
    for (QPoint at : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 23), QPoint(299, 23), QPoint(150, 23)})
        EXPECT_EQ(img.pixel(at), frame) << at.x() << "," << at.y();
}

TEST_F(BarFixture, NoRangeOrNoTextDrawsNoText)
{
    const QRgb back = bar.backgroundColor().rgb();
    for (int range : {0, -5}) {
        bar.setRange(range);
        bar.setPosition(10, true);
        const QImage interior = shown().copy(1, 1, 298, 22);
        EXPECT_EQ(pixelsWhere(interior, [&](QRgb c) { return c != back; }), QRect()) << range;
    }
    bar.setRange(10);
    bar.setText("");
    bar.setTextMode(CProgressBarEx::kCaptionOnly);
    bar.setPosition(2, true);
    const QImage interior = shown().copy(1, 1, 298, 22);
    EXPECT_EQ(pixelsWhere(interior, [&](QRgb c) { return c != back && c != bar.barColor().rgb(); }), QRect());
}

TEST_F(BarFixture, EdgesAndResizing)
{
    bar.setBorderStyle(CProgressBarEx::kRaised);
    bar.setPosition(0, true);
    QImage img = shown();
    EXPECT_EQ(img.pixel(0, 0), MFCUtil::sysColor(MFCUtil::SysColor::ButtonHighlight).rgb());
    EXPECT_EQ(img.pixel(299, 23), MFCUtil::sysColor(MFCUtil::SysColor::ButtonShadow).rgb());
    bar.setBorderStyle(CProgressBarEx::kSunken);
    bar.setPosition(0, true);
    EXPECT_EQ(shown().pixel(0, 0), MFCUtil::sysColor(MFCUtil::SysColor::ButtonDarkShadow).rgb());

    bar.resize(120, 16);  // hidden: no resize event until shown
    const QImage resized = shown();
    EXPECT_EQ(resized.size(), QSize(120, 16));
    EXPECT_EQ(bar.surface().width(), 120);
    EXPECT_EQ(bar.surface().height(), 16);
    bar.setPosition(200, true);
    EXPECT_EQ(shown().pixel(118, 8), bar.barColor().rgb());
}
