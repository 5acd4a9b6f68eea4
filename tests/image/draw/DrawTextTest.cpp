#include "image/draw/DrawUtil.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace {

struct TextCase {
    const char* face;
    const char* text;
};

QRect toQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

class TextInkTest : public ::testing::TestWithParam<std::tuple<TextCase, int, bool>> {
protected:
    void SetUp() override { DrawUtil::startupGdiplus(true); }
    void TearDown() override { DrawUtil::shutdownGdiplus(); }
};

TEST_P(TextInkTest, InkStaysInsideTheComputedRectangle)
{
    const auto& [textCase, align, plus] = GetParam();
    QFont font(QString::fromLatin1(textCase.face));
    font.setPointSize(12);
    const QPoint anchor(100, 40);
    QImage image = whiteImage(200, 80);
    RECT rect;
    {
        QPainter p(&image);
        rect = DrawUtil::getTextRect(plus, &p, anchor, &font, textCase.text, align, 0, {});
        DrawUtil::drawTextAt({&p, plus, 0, {}}, anchor, &font, textCase.text,
                             {align, false, kBlack, DrawUtil::kPlain, kBlack});
    }
    const QRect ink = inkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(toQRect(rect).contains(ink)) << "ink " << ink.left() << "," << ink.top() << " " << ink.right()
                                            << "," << ink.bottom() << " rect " << rect.left << "," << rect.top << " "
                                            << rect.right << "," << rect.bottom;
    // The rectangle lies at the anchor as the flags say.
    if (align & DrawUtil::kAlignRight && !(align & DrawUtil::kAlignCentre)) {
        EXPECT_EQ(rect.right, anchor.x());
    }
    if (!(align & (DrawUtil::kAlignCentre | DrawUtil::kAlignRight))) {
        EXPECT_EQ(rect.left, anchor.x());
    }
    if (align & DrawUtil::kAlignBottom && !(align & DrawUtil::kAlignMiddle)) {
        EXPECT_EQ(rect.bottom, anchor.y());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, TextInkTest,
    ::testing::Combine(::testing::Values(TextCase{"Arial", "Hello, Wg|"}, TextCase{"MS UI Gothic", "日本語テキスト"},
                                         TextCase{"MS Gothic", "計測 12.5 mm\n二行目"}),
                       ::testing::Values(0, 1, 2, 4, 8, 9, 6), ::testing::Bool()));

TEST(DrawTextTest, EmptyTextRectIsEmpty)
{
    EXPECT_EQ(DrawUtil::getTextRect(false, nullptr, {30, 40}, nullptr, "", 5, 0, {}), RECT{});
    const RECT r = DrawUtil::getTextRect(false, nullptr, {30, 40}, nullptr, "x", 0, 0, {});
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_GT(r.right, 30);
}

// Kind 1 puts the shadow one pixel right and down; kind 2 and 3 draw plain
// text in GDI mode.
TEST(DrawTextTest, KindsInGdiMode)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    auto draw = [&](int kind) {
        QImage image = whiteImage(120, 40);
        QPainter p(&image);
        DrawUtil::drawTextAt({&p, false, 0, {}}, {10, 10}, &font, "Test", {0, false, kBlack, kind, kRed});
        p.end();
        return image;
    };
    const QImage plain = draw(DrawUtil::kPlain);
    EXPECT_EQ(draw(DrawUtil::kOutline), plain);
    EXPECT_EQ(draw(DrawUtil::kInverted), plain);
    const QImage shadow = draw(DrawUtil::kShadow);
    const QRect ink = inkBox(plain);
    EXPECT_EQ(inkBox(shadow), ink.united(ink.translated(1, 1)));
    const QRect red = inkBox(shadow, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 100; });
    EXPECT_EQ(red.bottomRight(), ink.bottomRight() + QPoint(1, 1));
}

// Lines are laid out once and kept: the text drawn from a kept line, and
// drawn again from the kept copy, is what Qt's own text drawing gives at
// the same baseline, for a Latin line, a Japanese one that takes a
// fallback face, mixed lines and an empty one.
TEST(DrawTextTest, KeptLinesDrawWhatQtDraws)
{
    for (const char* face : {"Arial", "MS UI Gothic"}) {
        QFont font(QString::fromLatin1(face));
        font.setPointSize(13);
        const std::string text = "ID 12345 Wg|\n山田 太郎 ヤマダ\n\nW:400 L:40 日本";
        auto ours = [&] {
            QImage image = whiteImage(240, 90);
            QPainter p(&image);
            DrawUtil::drawTextInRect({&p, false, 0, {}}, {5, 5, 235, 85}, &font, text,
                                     {0, false, kBlack, DrawUtil::kPlain, kBlack});
            return image;
        };
        QImage expected = whiteImage(240, 90);
        {
            QPainter p(&expected);
            p.setFont(font);
            p.setPen(Qt::black);
            const QFontMetricsF fm(font, p.device());
            double y = 5 + std::ceil(fm.ascent());
            for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'))) {
                p.drawText(QPointF(5, y), line);
                y += std::ceil(fm.height());
            }
        }
        const QImage first = ours();
        EXPECT_EQ(first, expected) << face;
        EXPECT_EQ(ours(), expected) << face << " from the kept lines";
    }
}

TEST(DrawTextTest, InvertedTextInRectInvertsWhereTheTextIs)
{
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setPointSize(14);
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 40; ++y)
        for (int x = 60; x < 120; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    {
        QPainter p(&image);
        DrawUtil::drawTextInRect({&p, false, 0, {}}, {0, 0, 60, 40}, &font, "文字",
                                 {5, false, kRed, DrawUtil::kInverted, kRed});
        DrawUtil::drawTextInRect({&p, false, 0, {}}, {60, 0, 120, 40}, &font, "文字",
                                 {5, false, kRed, DrawUtil::kInverted, kRed});
    }
    bool blackOnWhite = false, whiteOnBlack = false, coloured = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const QRgb p = image.pixel(x, y);
            blackOnWhite |= x < 60 && (p & 0xFFFFFF) == 0;
            whiteOnBlack |= x >= 60 && (p & 0xFFFFFF) == 0xFFFFFF;
            coloured |= qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
            EXPECT_EQ(qAlpha(p), 255);
        }
    EXPECT_TRUE(blackOnWhite);
    EXPECT_TRUE(whiteOnBlack);
    EXPECT_FALSE(coloured);
    // Twice gives the image back.
    QImage again = image.copy();
    {
        QPainter p(&again);
        DrawUtil::drawTextInRect({&p, false, 0, {}}, {0, 0, 60, 40}, &font, "文字",
                                 {5, false, kRed, DrawUtil::kInverted, kRed});
    }
    EXPECT_NE(again, image);
}

TEST(ContrastColorTest, WhiteBelowSum255ElseBlack)
{
    EXPECT_EQ(DrawUtil::getContrastColor(0x000000), 0xFFFFFFu);
    EXPECT_EQ(DrawUtil::getContrastColor(makeColorRef(127, 127, 127)), 0u);
    EXPECT_EQ(DrawUtil::getContrastColor(makeColorRef(80, 80, 0)), 0xFFFFFFu);
    EXPECT_EQ(DrawUtil::getContrastColor(makeColorRef(255, 0, 0)), 0u);
}

class HandleTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override { DrawUtil::startupGdiplus(true); }
    void TearDown() override
    {
        DrawUtil::setHandleStyle(0, 6);
        DrawUtil::shutdownGdiplus();
    }
};

TEST_P(HandleTest, HandlesSpanTwiceTheHalfSizePlusOne)
{
    const auto [style, half] = GetParam();
    DrawUtil::setHandleStyle(style, half);
    QImage image = whiteImage(40, 40);
    {
        QPainter p(&image);
        DrawUtil::drawHandle(&p, {20, 20}, kRed, 0, {});
    }
    EXPECT_EQ(inkBox(image), QRect(20 - half, 20 - half, 2 * half + 1, 2 * half + 1));
    if (style == DrawUtil::kHandleFilled) {
        // Black border, white inside, whatever the colour.
        EXPECT_TRUE(isColour(image, 20 - half, 20, kBlack));
        EXPECT_TRUE(isColour(image, 20 + half, 20 + half, kBlack));
        EXPECT_TRUE(isColour(image, 20, 20, kWhite));
    } else {
        EXPECT_TRUE(isColour(image, 20 - half, 20 - half, kRed));
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, HandleTest,
                         ::testing::Values(std::pair(0, 4), std::pair(0, 6), std::pair(0, 12), std::pair(1, 6),
                                           std::pair(3, 4)));

TEST(HandleTest2, NoHandlesWithoutGdiplus)
{
    QImage image = whiteImage(20, 20);
    {
        QPainter p(&image);
        DrawUtil::drawRectHandles(&p, {5, 5, 15, 15}, kRed, 0, {});
    }
    EXPECT_TRUE(inkBox(image).isEmpty());
}
