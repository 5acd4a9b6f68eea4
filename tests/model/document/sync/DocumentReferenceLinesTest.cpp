// Reference lines drawn by the document, checked by pixels on a QImage: a
// sagittal image 128 mm high (z 99 at its top row) shows each axial slice
// as the row 99 - z.
#include "DocumentStacks.h"

#include "image/draw/DrawUtil.h"
#include "model/document/DocumentSettings.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using S = DocumentStacks;

constexpr COLORREF kFocus = makeColorRef(255, 0, 0);
constexpr COLORREF kLimit = makeColorRef(0, 255, 0);
constexpr COLORREF kSelect = makeColorRef(0, 0, 255);
constexpr COLORREF kFusion = makeColorRef(255, 255, 0);
constexpr QRgb kBlack = 0xFF000000;

QRgb rgbOf(COLORREF c)
{
    return qRgb(int(colorRed(c)), int(colorGreen(c)), int(colorBlue(c)));
}

int rowOf(double z)
{
    return 99 - static_cast<int>(z);
}

class ReferenceLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        DrawUtil::startupGdiplus(true);
        drawn = makeSlice({{0, -64, 99}, {0, 1, 0}, {0, 0, -1}}, 0, "8", 1, &s.study, true, 128);
        drawn->setWindowSize(128, 128);
        settings.focusRefLineColor = kFocus;
        settings.limitRefLineColor = kLimit;
        settings.selectRefLineColor = kSelect;
        settings.fusionRefLineColor = kFusion;
        // The fused stack is active at z 60, its child at z 40; the axial
        // series of 10 is selected at z 30.
        s.model(S::kFusedParent)->setFocusIndex(12);
        s.model(S::kFusedChild)->setFocusIndex(8);
        s.model(S::kAxial10)->setFocusIndex(3);
        s.model(S::kAxial10)->setSelected(true);
        s.model(S::kFusedParent)->setSelected(true);
        s.doc.setActiveModel(s.model(S::kFusedParent));
    }
    void TearDown() override { DrawUtil::shutdownGdiplus(); }

    QImage paint(const ImageInfo& image, int size = 128)
    {
        s.doc.setDocumentSettings(settings);
        QImage out(size, size, QImage::Format_RGB32);
        out.fill(kBlack);
        QPainter painter(&out);
        s.doc.drawReferenceLines(&painter, &image, nullptr, 1);
        painter.end();
        return out;
    }
    // An axial image 128 mm square at z 45 to draw on, and an active stack
    // whose focus image (64 mm square about the axis, z 60) lies parallel
    // to it; only the focus line or outline is drawn.
    std::unique_ptr<ImageInfo> showParallelSlice()
    {
        auto axial = makeSlice({{-64, -64, 45}, {1, 0, 0}, {0, 1, 0}}, 45, "8", 2, &s.study, true, 128);
        axial->setWindowSize(128, 128);
        ImageModel* active = s.doc.getModelAt(S::kStacks, true);
        fill(*active, axialSeries(3, 55, 5, "9", &s.study, true));
        active->setFocusIndex(1);
        s.doc.setActiveModel(active);
        settings.referenceLineLimit = false;
        settings.referenceLineSelect = false;
        return axial;
    }
    static bool blank(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kBlack)
                    return false;
        return true;
    }

    S s;
    std::unique_ptr<ImageInfo> drawn;
    DocumentSettings settings;
};

} // namespace

TEST_F(ReferenceLines, ColoursOfEachKindOfLine)
{
    const QImage out = paint(*drawn);
    for (int x : {3, 64, 120}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(out.pixel(x, rowOf(60)), rgbOf(kFocus));
        EXPECT_EQ(out.pixel(x, rowOf(0)), rgbOf(kLimit));
        EXPECT_EQ(out.pixel(x, rowOf(95)), rgbOf(kLimit));
        EXPECT_EQ(out.pixel(x, rowOf(40)), rgbOf(kFusion));
        EXPECT_EQ(out.pixel(x, rowOf(30)), rgbOf(kSelect));
        EXPECT_EQ(out.pixel(x, rowOf(50)), kBlack);
        EXPECT_EQ(out.pixel(x, rowOf(60) - 2), kBlack);
    }
}

TEST_F(ReferenceLines, TheFocusLineLiesOnTop)
{
    s.model(S::kFusedChild)->setFocusIndex(12);  // the fusion line under the focus line
    s.model(S::kAxial10)->setFocusIndex(6);      // the selected line too
    const QImage out = paint(*drawn);
    EXPECT_EQ(out.pixel(64, rowOf(60)), rgbOf(kFocus));
}

TEST_F(ReferenceLines, AllImagesOfTheActiveStack)
{
    settings.referenceLineAll = true;
    const QImage out = paint(*drawn);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(out.pixel(64, rowOf(5 * i)), rgbOf(i == 12 ? kFocus : kLimit)) << i;
    // Without first and last lines: the focus at an end draws no limit there.
    settings.referenceLineAll = false;
    s.model(S::kFusedParent)->setFocusIndex(0);
    const QImage ends = paint(*drawn);
    EXPECT_EQ(ends.pixel(64, rowOf(0)), rgbOf(kFocus));
    EXPECT_EQ(ends.pixel(64, rowOf(95)), rgbOf(kLimit));
}

TEST_F(ReferenceLines, OneImageStackDrawsOnlyTheFocusLine)
{
    settings.referenceLineAll = true;
    ImageModel* single = s.doc.getModelAt(S::kStacks, true);
    fill(*single, axialSeries(1, 70, 5, "9", &s.study));
    single->setFocusIndex(0);
    s.doc.setActiveModel(single);
    s.model(S::kAxial10)->setSelected(false);
    s.model(S::kFusedParent)->setSelected(false);
    const QImage out = paint(*drawn);
    int coloured = 0;
    for (int y = 0; y < 128; ++y)
        if (out.pixel(64, y) != kBlack)
            ++coloured;
    EXPECT_EQ(coloured, 1);
    EXPECT_EQ(out.pixel(64, rowOf(70)), rgbOf(kFocus));
}

TEST_F(ReferenceLines, NothingWhenSwitchedOffOrHiddenWhileAutoPaging)
{
    settings.showReferenceLine = false;
    EXPECT_TRUE(blank(paint(*drawn)));
    settings.showReferenceLine = true;
    settings.autoPagingHideRefLine = true;
    s.doc.autoPaging = true;
    EXPECT_TRUE(blank(paint(*drawn)));
    s.doc.autoPaging = false;
    EXPECT_FALSE(blank(paint(*drawn)));
    settings.autoPagingHideRefLine = false;
    s.doc.autoPaging = true;
    EXPECT_FALSE(blank(paint(*drawn)));
    // No image, no painter: nothing.
    s.doc.drawReferenceLines(nullptr, drawn.get(), nullptr, 1);
    QImage out(8, 8, QImage::Format_RGB32);
    out.fill(kBlack);
    QPainter painter(&out);
    s.doc.drawReferenceLines(&painter, nullptr, nullptr, 1);
    painter.end();
    EXPECT_TRUE(blank(out));
}

TEST_F(ReferenceLines, SuspendedSelectionHidesTheSelectedLinesOnly)
{
    s.doc.selectionSuspended = true;
    const QImage out = paint(*drawn);
    EXPECT_EQ(out.pixel(64, rowOf(30)), kBlack);
    EXPECT_EQ(out.pixel(64, rowOf(60)), rgbOf(kFocus));
    EXPECT_EQ(out.pixel(64, rowOf(40)), rgbOf(kFusion));
}

TEST_F(ReferenceLines, OutlineOfAParallelSlice)
{
    auto axial = showParallelSlice();
    // Without the outline a parallel slice draws nothing.
    EXPECT_TRUE(blank(paint(*axial)));
    settings.referenceLineRect = true;
    const QImage out = paint(*axial);
    const auto isFocus = [&](int x, int y) { return out.pixel(x, y) == rgbOf(kFocus); };
    // The outline runs from 32 to 96 in both directions; its inside is
    // empty.
    EXPECT_TRUE(isFocus(32, 64) || isFocus(31, 64) || isFocus(33, 64));
    EXPECT_TRUE(isFocus(96, 64) || isFocus(95, 64) || isFocus(97, 64));
    EXPECT_TRUE(isFocus(64, 32) || isFocus(64, 31) || isFocus(64, 33));
    EXPECT_TRUE(isFocus(64, 96) || isFocus(64, 95) || isFocus(64, 97));
    EXPECT_EQ(out.pixel(64, 64), kBlack);
    EXPECT_EQ(out.pixel(10, 10), kBlack);
    // On the sagittal image the same focus image is a line, outline or not.
    EXPECT_EQ(paint(*drawn).pixel(64, rowOf(60)), rgbOf(kFocus));
}

TEST_F(ReferenceLines, OutlineTurnsWithTheDrawnImage)
{
    auto axial = showParallelSlice();
    axial->setRotation(45, false);
    settings.referenceLineRect = true;
    const QImage out = paint(*axial);
    // Turned by 45 degrees about its centre, the outline's corners lie on
    // the axes through the centre, about 45 pixels out (the slanted edges
    // are anti-aliased: reddish, not pure).
    const auto reddish = [&](int x, int y) {
        const QRgb p = out.pixel(x, y);
        return qRed(p) > 60 && qGreen(p) == 0 && qBlue(p) == 0;
    };
    for (const auto& [x, y] : {std::pair{64, 19}, std::pair{64, 109}, std::pair{19, 64}, std::pair{109, 64}}) {
        bool hit = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                hit = hit || reddish(x + dx, y + dy);
        EXPECT_TRUE(hit) << x << ", " << y;
    }
    EXPECT_EQ(out.pixel(64, 64), kBlack);
    EXPECT_EQ(out.pixel(32, 32), kBlack);
}

TEST_F(ReferenceLines, LinesArePixelForPixelTheDrawingHelpersAntiAliasedLines)
{
    // Only the active stack's focus line, on the sagittal image as it is and
    // turned by 30 degrees (a slanted line).
    settings.referenceLineLimit = false;
    settings.referenceLineSelect = false;
    s.model(S::kFusedParent)->setFusionChild(nullptr);
    for (int rotation : {0, 30}) {
        SCOPED_TRACE(rotation);
        drawn->setRotation(rotation, false);
        const QImage out = paint(*drawn);
        POINT start{}, end{};
        ASSERT_TRUE(drawn->getReferenceLine(RECT{0, 0, 128, 128}, s.model(S::kFusedParent)->getFocusImage(), start,
                                            end));
        QImage expected(128, 128, QImage::Format_RGB32);
        expected.fill(kBlack);
        QPainter painter(&expected);
        DrawUtil::Stroke stroke;
        stroke.colour = kFocus;
        DrawUtil::drawLine(DrawUtil::Canvas{&painter, true}, LineSegment(start.x, start.y, end.x, end.y), false,
                           stroke);
        painter.end();
        EXPECT_EQ(out, expected);
        EXPECT_FALSE(blank(out));
    }
    s.model(S::kFusedParent)->setFusionChild(s.model(S::kFusedChild));
}
