// The renderer as the stack's drawer: made by the registered factory in the
// stack's mode, and drawing the layers and texts the stack asks for.

#include "RenderFixtures.h"

#include "model/document/IStackDrawer.h"
#include "settings/profile/OverlayTagPart.h"

#include <QFont>

using namespace render_test;

namespace {

TEST(ImageDrawerStack, FactoryMakesRenderersThatDrawTheStacksLayers)
{
    ImageDrawer::registerStackDrawerFactory();
    std::unique_ptr<IStackDrawer> drawer = IStackDrawer::create(nullptr, IStackDrawer::kModeSend);
    IStackDrawer::setFactory(nullptr);
    ASSERT_NE(drawer, nullptr);
    auto* renderer = dynamic_cast<ImageDrawer*>(drawer.get());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->getMode(), IStackDrawer::kModeSend);

    Scene scene;
    auto* line = new LineObject("", qRgb(255, 0, 0), 20);
    scene.image()->getAnnotation(true)->add(std::unique_ptr<AntObject>(line));
    QImage out = target(100, 100);
    QPainter painter(&out);
    drawer->setOverlayOptions(&scene.model, 0);
    drawer->drawAnnotations(painter, RECT{0, 0, 100, 100}, &scene.model, scene.image(), false);
    EXPECT_EQ(*line->drawn, 0) << "level 0: no annotation layer";
    drawer->setOverlayOptions(&scene.model, 1);
    EXPECT_TRUE(renderer->getShowAnnotations());
    drawer->drawAnnotations(painter, RECT{0, 0, 100, 100}, &scene.model, scene.image(), false);
    EXPECT_EQ(*line->drawn, 1);
    drawer->setGraphicLayers(true);
    EXPECT_TRUE(renderer->getShowGsps());

    // The overlay text in the fonts handed over, asked for by the stack.
    ImageDrawer::setOverlayValueFunction(
        [](const OverlayImageView*, ImageModel*, void*, const OverlayTagPart&) { return std::string("WWW"); });
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    drawer->setOverlayFont(font, font, 15);
    EXPECT_EQ(renderer->getOverlayFontSize(), 15);
    QImage text = target(120, 120);
    {
        QPainter textPainter(&text);
        drawer->drawOverlayText(textPainter, RECT{0, 0, 120, 120}, &scene.model, scene.image(), false);
    }
    ImageDrawer::setOverlayValueFunction(nullptr);
    int lit = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            lit += qGray(text.pixel(x, y)) > 100;
    EXPECT_GT(lit, 10);

    drawer->drawPaneFrame(&scene.model, painter, RECT{10, 10, 60, 60}, 0x00FF00, 2);
    painter.end();
    EXPECT_EQ(out.pixel(10, 30), qRgb(0, 255, 0));
}

} // namespace
