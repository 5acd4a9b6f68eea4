// The pane-level bars and frames: where the position bar goes by
// [OPTION] SCROLLBAR, the fusion-rate bar, the send frame and its zero
// side, the curve charts through the host.

#include "RenderFixtures.h"

#include "image/draw/DrawUtil.h"
#include "model/FusionParameter.h"

using namespace render_test;

namespace {

int changedPixels(const QImage& out, QRgb background)
{
    int n = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            n += out.pixel(x, y) != background;
    return n;
}

TEST(ImageDrawerPaneBars, PositionBarPlacement)
{
    SettingsScope keep;
    ImageDrawer::settings().scaleVert = 50;
    Scene scene({recordOf(uniform16(10, 10, 0)), recordOf(uniform16(10, 10, 0)), recordOf(uniform16(10, 10, 0))});
    const struct Case {
        const char* side;
        bool drawn;
        RECT bar;
    } cases[] = {{"left", true, RECT{2, 50, 12, 150}},
                 {"right", true, RECT{188, 50, 198, 150}},
                 {"none", false, RECT{}},
                 {"middle", false, RECT{}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        ImageDrawer::settings().pane.scrollBar = c.side;
        ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
        QImage out = target(200, 200);
        RECT bar{1, 1, 1, 1};
        {
            QPainter painter(&out);
            EXPECT_EQ(drawer.placePositionBar(&painter, bar, RECT{0, 0, 200, 200}, 12, &scene.model, -1), c.drawn);
        }
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(changedPixels(out, qRgb(0, 0, 0)) > 0, c.drawn);
    }
    // A stack of one image has no bar.
    Scene single;
    ImageDrawer::settings().pane.scrollBar = "left";
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    QImage out = target(200, 200);
    QPainter painter(&out);
    RECT bar{};
    EXPECT_FALSE(drawer.placePositionBar(&painter, bar, RECT{0, 0, 200, 200}, 12, &single.model, 0));
}

TEST(ImageDrawerPaneBars, SendFrameRectangles)
{
    const SIZE square{512, 512};
    const struct Case {
        const char* name;
        int kind;
        SIZE size;
        double displayWidth, displayHeight;
        int windowWidth, windowHeight, inset, margin;
        RECT frame;
    } cases[] = {
        {"fill of a square", 1, square, 256, 256, 400, 300, 0, 0, RECT{72, 22, 328, 278}},
        {"fit width", 3, SIZE{512, 256}, 256, 256, 400, 300, 0, 0, RECT{72, 86, 328, 214}},
        {"fit height", 4, SIZE{256, 512}, 256, 256, 400, 300, 0, 0, RECT{136, 22, 264, 278}},
        {"longer side, wide window", 5, SIZE{512, 256}, 256, 256, 400, 300, 0, 0, RECT{72, 86, 328, 214}},
        {"longer side, tall window", 5, SIZE{512, 256}, 256, 256, 300, 400, 0, 0, RECT{-106, 72, 406, 328}},
        {"edges on the border move in", 1, square, 300, 300, 300, 300, 6, 2, RECT{4, 4, 295, 295}},
        {"inset below the margin", 1, square, 300, 300, 300, 300, 1, 2, RECT{0, 0, 300, 300}},
        {"zero width", 1, SIZE{0, 512}, 256, 256, 400, 300, 0, 0, RECT{}},
        {"zero height", 1, SIZE{512, 0}, 256, 256, 400, 300, 0, 0, RECT{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageDrawer::sendFrameRect(c.kind, c.size, c.displayWidth, c.displayHeight, c.windowWidth,
                                             c.windowHeight, c.inset, c.margin),
                  c.frame);
    }
}

TEST(ImageDrawerPaneBars, ZeroSendSizeDrawsNoFrame)
{
    SettingsScope keep;
    const bool started = DrawUtil::isGdiplusStarted();
    DrawUtil::startupGdiplus(true);
    Scene scene({recordOf(uniform16(100, 100, 0))});
    scene.image()->rescaleForWindow(200, 200, true, nullptr, true);
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    for (const SIZE size : {SIZE{256, 256}, SIZE{0, 256}, SIZE{256, 0}}) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        ImageDrawer::settings().pane.sendSize = size;
        QImage out = target(200, 200);
        {
            QPainter painter(&out);
            drawer.drawSendFrame(&painter, scene.image(), nullptr, 0);
        }
        EXPECT_EQ(changedPixels(out, qRgb(0, 0, 0)) > 0, size.cx > 0 && size.cy > 0);
    }
    if (!started)
        DrawUtil::shutdownGdiplus();
}

class FusionHost : public ImageDrawerHost {
public:
    FusionParameter* fusionParameter(ImageModel&) override { return parameter.get(); }
    int layOutCurves(ImageModel&, ImageInfo&, const RECT& box) override
    {
        laidOut = box;
        return curves;
    }
    void drawCurveList(QPainter*, ImageModel&, ImageInfo&, int position) override { drawnAt.push_back(position); }
    std::unique_ptr<FusionParameter> parameter;
    RECT laidOut{};
    int curves = 0;
    std::vector<int> drawnAt;
};

TEST(ImageDrawerPaneBars, FusionRateBar)
{
    SettingsScope keep;
    ImageDrawer::settings().scaleHorz = 50;
    FusionHost host;
    HostScope scope(host);
    Scene scene;
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    QImage out = target(200, 200);
    QPainter painter(&out);
    RECT bar{};
    EXPECT_FALSE(drawer.drawFusionRateBar(&painter, bar, RECT{0, 0, 200, 200}, 20, &scene.model));
    host.parameter = std::make_unique<FusionParameter>();
    EXPECT_TRUE(drawer.drawFusionRateBar(&painter, bar, RECT{0, 0, 200, 200}, 20, &scene.model));
    EXPECT_EQ(bar, (RECT{50, 180, 150, 198}));
    painter.end();
    EXPECT_GT(changedPixels(out, qRgb(0, 0, 0)), 0);
}

TEST(ImageDrawerPaneBars, CurvesInThePaneAndTheStackDrawing)
{
    SettingsScope keep;
    ImageDrawer::settings().pane.curveWidth = 50;
    ImageDrawer::settings().pane.curveHeight = 20;
    FusionHost host;
    HostScope scope(host);
    Scene scene;
    scene.image()->rescaleForWindow(800, 300, true, nullptr, true);
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    QImage out = target(800, 300);
    {
        QPainter painter(&out);
        ASSERT_TRUE(drawer.drawWindow(&painter, RECT{0, 0, 800, 300}, &scene.model, scene.image(), nullptr, nullptr,
                                      nullptr, true, nullptr));
        EXPECT_EQ(host.laidOut, (RECT{})) << "only with showCurves";
        drawer.setShowCurves(true);
        ASSERT_TRUE(drawer.drawWindow(&painter, RECT{0, 0, 800, 300}, &scene.model, scene.image(), nullptr, nullptr,
                                      nullptr, true, nullptr));
        EXPECT_EQ(host.laidOut, (RECT{200, 130, 600, 290}));
        EXPECT_TRUE(host.drawnAt.empty()) << "an empty curve list is not drawn";
        host.curves = 1;
        IStackDrawer& stackDrawer = drawer;
        stackDrawer.drawCurves(painter, RECT{0, 0, 100, 50}, &scene.model, scene.image());
    }
    EXPECT_EQ(host.laidOut, (RECT{0, 0, 100, 50}));
    EXPECT_EQ(host.drawnAt, std::vector<int>{scene.image()->getPositionNo()});
}

} // namespace
