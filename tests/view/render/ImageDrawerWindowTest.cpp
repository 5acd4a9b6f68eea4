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

namespace {

// A figure that records where it is drawn.
class RecordingFigure : public PositionerFigure {
public:
    int getHeight() const override { return 30; }
    bool draw(const dPain& plane, bool, bool, bool) override
    {
        drawnPlane = plane;
        return true;
    }
    bool blit(QPainter*, int x, int y) override
    {
        drawnAt.push_back(QPoint(x, y));
        return true;
    }
    dPain drawnPlane;
    std::vector<QPoint> drawnAt;
};

class VolumeHost : public ImageDrawerHost {
public:
    bool convertObliquePlane(ImageModel&, int flags, dPain& plane) override
    {
        lastFlags = flags;
        plane.n = dPoint(0, 0, 1);
        return converts;
    }
    bool obliqueRotationCentre(ImageModel&, double& x, double& y) override
    {
        x = 50, y = 40;
        return true;
    }
    void drawToolOverlay(QPainter*, ImageModel&, ImageInfo&, int mode) override { modes.push_back(mode); }
    bool converts = true;
    int lastFlags = -1;
    std::vector<int> modes;
};

TEST(ImageDrawerWindow, PositionerFigureAndSlidingCentre)
{
    SettingsScope keep;
    VolumeHost host;
    HostScope scope(host);
    Scene scene({recordOf(uniform16(100, 100, 0))});
    fitToPane(*scene.image(), 200, 100);
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    RecordingFigure figure;
    QImage out = target(200, 100);
    scene.model.setObliqueKind(1);
    ASSERT_TRUE(drawPane(drawer, out, scene.model, scene.image(), nullptr, true, &figure));
    EXPECT_EQ(host.lastFlags, 0x101);
    scene.model.setObliqueKind(0);
    figure.drawnAt.clear();
    ASSERT_TRUE(drawPane(drawer, out, scene.model, scene.image(), nullptr, true, &figure));
    ASSERT_EQ(figure.drawnAt.size(), 1u);
    // At x 0, its bottom 10 above the pane's.
    EXPECT_EQ(figure.drawnAt[0], QPoint(0, 100 - 30 - 10));
    EXPECT_EQ(figure.drawnPlane.n.z, 1.0);
    EXPECT_EQ(host.lastFlags, 1);
    host.converts = false;
    ASSERT_TRUE(drawPane(drawer, out, scene.model, scene.image(), nullptr, true, &figure));
    EXPECT_EQ(figure.drawnAt.size(), 1u) << "no figure without a converted plane";

    // The sliding centre: a cross in LINE_COLOR with the centre circle left
    // out, at the rotation centre moved by the image's display origin.
    ImageDrawerPaneSettings& p = ImageDrawer::settings().pane;
    p.slidingCentreDisplay = true;
    p.cursorCentreWidth = 5;
    p.mprLineColour = 0x00FF00;
    double ox = 0, oy = 0;
    scene.image()->getDisplayOrigin(ox, oy, -1);
    const int cx = 50 + int(ox + 0.5), cy = 40 + int(oy + 0.5);
    out = target(200, 100);
    ASSERT_TRUE(drawPane(drawer, out, scene.model, scene.image(), nullptr, true, &figure));
    EXPECT_EQ(out.pixel(cx - 12, cy), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(cx, cy + 12), qRgb(0, 255, 0));
    EXPECT_NE(out.pixel(cx - 1, cy), qRgb(0, 255, 0)) << "inside the centre circle";
    EXPECT_NE(out.pixel(cx - 17, cy), qRgb(0, 255, 0)) << "beyond r + 10";
}

TEST(ImageDrawerWindow, ToolOverlaysOnlyOnTheActivePaneWithTheirModes)
{
    SettingsScope keep;
    VolumeHost host;
    HostScope scope(host);
    Scene scene;
    fitToPane(*scene.image(), 100, 100);
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    QImage out = target(100, 100);
    ImageDrawer::settings().mouseModes = {17, 19, 22};
    ASSERT_TRUE(drawPane(drawer, out, scene.model, scene.image(), nullptr, false));
    EXPECT_TRUE(host.modes.empty()) << "inactive pane";
    ASSERT_TRUE(drawPane(drawer, out, scene.model, scene.image(), nullptr, true));
    EXPECT_EQ(host.modes, (std::vector<int>{22, 17, 19}));
}

TEST(ImageDrawerWindow, StackTilesFillTheirCells)
{
    Scene scene({recordOf(uniform16(20, 20, 4000)), recordOf(uniform16(20, 20, 4000)),
                 recordOf(uniform16(20, 20, 4000))});
    scene.model.setPanelDivide(2, 2, 0);
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    QImage out = target(200, 200, qRgb(1, 2, 3));
    {
        QPainter painter(&out);
        drawer.drawStackTiles(&painter, RECT{0, 0, 200, 200}, &scene.model);
    }
    const int grey = referenceGrey(*scene.image());
    EXPECT_NEAR(qGray(out.pixel(50, 50)), grey, 2);
    EXPECT_NEAR(qGray(out.pixel(150, 50)), grey, 2);
    EXPECT_NEAR(qGray(out.pixel(50, 150)), grey, 2);
    EXPECT_EQ(out.pixel(150, 150), qRgb(1, 2, 3)) << "no fourth image";
    EXPECT_TRUE(scene.image()->getLimitToFit());
    QImage small = target(10, 200, qRgb(1, 2, 3));
    {
        QPainter painter(&small);
        drawer.drawStackTiles(&painter, RECT{0, 0, 10, 200}, &scene.model);
    }
    EXPECT_EQ(small.pixel(5, 100), qRgb(1, 2, 3));
}

} // namespace
