// ImageDrawer::drawWindow: the refusals, the pane's own record drawn in
// place or the cached bitmap copied, the histogram inset, the curve box and
// the layers that follow, checked by pixel probes.

#include "RenderFixtures.h"

#include "image/draw/PositionerFigure.h"

using namespace render_test;

namespace {

// The pane's record fitted to the pane, as the pane keeps it.
void fitToPane(ImageInfo& image, int width, int height)
{
    image.rescaleForWindow(width, height, true, nullptr, true);
}

bool drawPane(ImageDrawer& drawer, QImage& out, ImageModel& model, ImageInfo* image, const QImage* cached = nullptr,
              bool active = true, PositionerFigure* figure = nullptr)
{
    QPainter painter(&out);
    const RECT pane{0, 0, out.width(), out.height()};
    return drawer.drawWindow(&painter, pane, &model, image, nullptr, nullptr, cached, active, figure);
}

bool isWhite(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

TEST(ImageDrawerWindow, PanesBelowTenAndMissingInputsAreRefused)
{
    const struct Case {
        int width, height;
        bool drawn;
    } cases[] = {{10, 40, true}, {40, 10, true}, {9, 40, false}, {40, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Scene scene;
        fitToPane(*scene.image(), c.width, c.height);
        ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
        QImage out = target(c.width, c.height, qRgb(1, 2, 3));
        EXPECT_EQ(drawPane(drawer, out, scene.model, scene.image()), c.drawn);
        if (c.drawn)
            EXPECT_NEAR(qGray(out.pixel(c.width / 2, c.height / 2)), referenceGrey(*scene.image()), 2);
        else
            EXPECT_EQ(out.pixel(c.width / 2, c.height / 2), qRgb(1, 2, 3));
    }
    Scene scene;
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    QImage out = target(40, 40);
    QPainter painter(&out);
    EXPECT_FALSE(drawer.drawWindow(&painter, RECT{0, 0, 40, 40}, nullptr, scene.image(), nullptr, nullptr, nullptr,
                                   true, nullptr));
    EXPECT_FALSE(drawer.drawWindow(&painter, RECT{0, 0, 40, 40}, &scene.model, nullptr, nullptr, nullptr, nullptr,
                                   true, nullptr));
    scene.image()->setImageError(true, "broken");
    EXPECT_FALSE(drawer.drawWindow(&painter, RECT{0, 0, 40, 40}, &scene.model, scene.image(), nullptr, nullptr,
                                   nullptr, true, nullptr));
}

TEST(ImageDrawerWindow, HistogramBoxAndPoints)
{
    EXPECT_EQ(ImageDrawer::histogramBox(RECT{0, 0, 400, 200}), (RECT{345, 145, 395, 195}));
    EXPECT_EQ(ImageDrawer::histogramBox(RECT{10, 20, 410, 220}), (RECT{355, 165, 405, 215}));
    const RECT box{0, 0, 50, 50};
    // 16 M pixels in one bin times the side would overflow 32 bits.
    const long long big = 16LL * 1024 * 1024;
    EXPECT_EQ(ImageDrawer::histogramPoint(box, 0, big, big).y, 0);
    EXPECT_EQ(ImageDrawer::histogramPoint(box, 128, big / 2, big).y, 25);
    EXPECT_EQ(ImageDrawer::histogramPoint(box, 128, 0, big).x, 25);
    EXPECT_EQ(ImageDrawer::histogramPoint(box, 255, 0, big).x, 49);
}

TEST(ImageDrawerWindow, HistogramInsetOnlyWithoutCachedBitmap)
{
    SettingsScope settingsScope;
    ImageDrawer::settings().pane.showHistogram = true;
    Scene scene({recordOf(uniform16(100, 100, 100))});
    scene.image()->getPixelImage()->enableHistogram();
    fitToPane(*scene.image(), 400, 200);
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    QImage out = target(400, 200);
    ASSERT_TRUE(drawPane(drawer, out, scene.model, scene.image()));
    // The box spans (right - 55, bottom - 55) to (right - 5, bottom - 5).
    EXPECT_TRUE(isWhite(out.pixel(345, 170)));
    EXPECT_TRUE(isWhite(out.pixel(395, 170)));
    EXPECT_TRUE(isWhite(out.pixel(370, 145)));
    EXPECT_TRUE(isWhite(out.pixel(370, 195)));
    EXPECT_FALSE(isWhite(out.pixel(343, 170)));
    EXPECT_FALSE(isWhite(out.pixel(397, 170)));
    EXPECT_FALSE(isWhite(out.pixel(370, 143)));
    EXPECT_FALSE(isWhite(out.pixel(370, 197)));

    // The cached bitmap is copied unchanged: no image, no inset.
    QImage cached = target(400, 200, qRgb(0, 0, 200));
    QImage second = target(400, 200);
    ASSERT_TRUE(drawPane(drawer, second, scene.model, scene.image(), &cached));
    EXPECT_EQ(second.pixel(200, 100), qRgb(0, 0, 200));
    EXPECT_EQ(second.pixel(345, 170), qRgb(0, 0, 200));
}

// Counts its drawings; the record's annotations.
TEST(ImageDrawerWindow, LayersAfterTheImageAreDrawnOverTheCachedBitmap)
{
    Scene scene;
    fitToPane(*scene.image(), 100, 100);
    auto* line = new LineObject("", qRgb(255, 0, 0), 50);
    std::shared_ptr<int> drawn = line->drawn;
    scene.image()->getAnnotation(true)->add(std::unique_ptr<AntObject>(line));
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.setLayerSwitches(true, false, false);
    QImage cached = target(100, 100, qRgb(0, 0, 200));
    QImage out = target(100, 100);
    ASSERT_TRUE(drawPane(drawer, out, scene.model, scene.image(), &cached));
    EXPECT_EQ(*drawn, 1);
    EXPECT_EQ(out.pixel(10, 20), qRgb(0, 0, 200));
}

TEST(ImageDrawerWindow, CurveBox)
{
    const RECT box = ImageDrawer::curveBox(RECT{0, 0, 800, 300}, 50, 20);
    EXPECT_EQ(box, (RECT{200, 130, 600, 290}));
}

} // namespace
