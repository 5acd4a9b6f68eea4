// The positioner angle text: the six axis normals give their exact texts
// with the padding, the text image is transparent, reused for a text of the
// same size, drawn by its bottom edge; OpenGL loading answers true.

#include "image/draw/PositionerAnglesDrawer.h"
#include "util/dPain.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PositionerAnglesDrawer, TextsOfTheAxisNormals)
{
    const struct Case {
        dPoint normal;
        const char* text;
    } cases[] = {
        {dPoint(0, -1, 0), "LAO:  0 CRA: 0"},  {dPoint(1, 0, 0), "LAO: 90 CRA: 0"},
        {dPoint(-1, 0, 0), "RAO: 90 CRA: 0"},  {dPoint(0, 1, 0), "LAO:180 CRA: 0"},
        {dPoint(-0.0, 1, 0), "LAO:180 CRA: 0"}, {dPoint(0, 0, -1), "LAO:  0 CAU:90"},
        {dPoint(0, 0, 1), "LAO:180 CRA:90"},   {dPoint(1e-17, 0, -1), "LAO:  0 CAU:90"},
        {dPoint(std::sqrt(0.5), -std::sqrt(0.5), 0), "LAO: 45 CRA: 0"},
        {dPoint(-std::sqrt(0.5), -0.5, 0.5), "RAO: 55 CRA:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PositionerAnglesDrawer::angleText(c.normal), c.text);
    }
}

dPain planeWithNormal(const dPoint& n)
{
    dPain plane;
    plane.n = n;
    return plane;
}

TEST(PositionerAnglesDrawer, TextImageIsTransparentReusedAndDrawnByItsBottom)
{
    PositionerAnglesDrawer drawer;
    EXPECT_FALSE(drawer.hasFont());
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    EXPECT_TRUE(drawer.setFont(font));
    drawer.setTextColour(0x00FFFF);  // yellow
    QImage target(200, 100, QImage::Format_RGB32);
    EXPECT_FALSE(drawer.drawText(nullptr, 0, 0, 0, 0));
    ASSERT_TRUE(drawer.updateText(&target, planeWithNormal(dPoint(0, -1, 0))));
    EXPECT_EQ(drawer.getText(), "LAO:  0 CRA: 0");
    const QImage* image = drawer.getTextImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0) << "transparent background";
    EXPECT_EQ(drawer.getImageGeneration(), 1);
    // The same width (a monospaced font) reuses the image.
    ASSERT_TRUE(drawer.updateText(&target, planeWithNormal(dPoint(-1, 0, 0))));
    EXPECT_EQ(drawer.getText(), "RAO: 90 CRA: 0");
    EXPECT_EQ(drawer.getImageGeneration(), 1);
    // Another size makes a new one.
    font.setPixelSize(20);
    drawer.setFont(font);
    ASSERT_TRUE(drawer.updateText(&target, planeWithNormal(dPoint(-1, 0, 0))));
    EXPECT_EQ(drawer.getImageGeneration(), 2);

    target.fill(Qt::blue);
    const int w = drawer.getTextImage()->width(), h = drawer.getTextImage()->height();
    {
        QPainter painter(&target);
        EXPECT_TRUE(drawer.drawText(&painter, 0, 90, 200, 1));
    }
    // Yellow text between the band's centred left edge and the bottom at 90;
    // blue stays around it.
    const int left = (200 - w) / 2;
    bool yellow = false;
    for (int y = 90 - h; y < 90; ++y)
        for (int x = left; x < left + w; ++x)
            yellow = yellow || (qRed(target.pixel(x, y)) > 200 && qGreen(target.pixel(x, y)) > 200 &&
                                qBlue(target.pixel(x, y)) < 60);
    EXPECT_TRUE(yellow);
    for (int x = 0; x < 200; ++x) {
        EXPECT_EQ(target.pixel(x, 90), qRgb(0, 0, 255)) << x;
        EXPECT_EQ(target.pixel(x, 90 - h - 1), qRgb(0, 0, 255)) << x;
    }
    EXPECT_EQ(target.pixel(left - 1, 85), qRgb(0, 0, 255));
}

TEST(PositionerAnglesDrawer, OpenGlLoadsWithoutEntryPoints)
{
    OpenGLLibrary::free();
    EXPECT_FALSE(OpenGLLibrary::isAvailable());
    EXPECT_TRUE(OpenGLLibrary::load());
    EXPECT_TRUE(OpenGLLibrary::isAvailable());
    OpenGLLibrary::free();
    EXPECT_FALSE(OpenGLLibrary::isAvailable());
}

} // namespace
