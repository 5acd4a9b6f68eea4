// The pane's pixels against a reference composed from the layers below it:
// the renderer's drawing of each tile's image and the state frame.

#include "PaneFixtures.h"

#include "util/NamedBuffer.h"
#include "util/dPain.h"

#include <QPainter>

using namespace pane_test;
using render_test::LineObject;

namespace {

constexpr int kWidth = 400, kHeight = 300;

// What the pane must show: each tile's image drawn by the renderer into the
// tile less the margin, the position bar of the focus tile, then the focus
// frame as four filled strips.
QImage referenceOf(PaneScene& scene, int frameWidth)
{
    QImage out(kWidth, kHeight, QImage::Format_RGB32);
    out.fill(Qt::black);
    ImageDrawer drawer(&scene.doc, 0);
    drawer.setOverlayOptions(&scene.model, 1);
    drawer.setShowOverlayText(true);
    drawer.setShowCurves(true);
    drawer.setShowKeyObjectCaptions(true);
    const int margin = ImageModel::settings().drawMargin;
    util::NamedBuffer source, sourceRect;
    QPainter painter(&out);
    for (int t = 0; t < 4; ++t) {
        const RECT cell{(t % 2) * 200, (t / 2) * 150, (t % 2) * 200 + 200, (t / 2) * 150 + 150};
        const RECT inner{cell.left + margin, cell.top + margin, cell.right - margin, cell.bottom - margin};
        painter.save();
        painter.setClipRect(QRect(inner.left, inner.top, inner.width(), inner.height()));
        drawer.drawWindow(&painter, inner, &scene.model, scene.model.getImageAt(t), &source, &sourceRect, nullptr,
                          t == 0, nullptr);
        painter.restore();
    }
    const RECT focus{0, 0, 200, 150};
    RECT bar;
    drawer.placePositionBar(&painter, bar,
                            RECT{frameWidth, frameWidth, focus.right - frameWidth, focus.bottom - frameWidth},
                            QXImageWnd::pagingBarWidth(), &scene.model, -1);
    QXImageWnd::drawFrame(painter, focus, QXImageWnd::settings().focusFrameColour, frameWidth);
    return out;
}

QImage grabbed(QXImageWnd& pane)
{
    return pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int firstDifference(const QImage& a, const QImage& b, QPoint& at)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                at = QPoint(x, y);
    return count;
}

TEST(PanePaint, GrabEqualsTheComposedReference)
{
    PaneSettingsScope keep;
    render_test::SettingsScope keepRenderer;
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    scene.model.getImageAt(1)->getAnnotation(true)->add(std::make_unique<LineObject>("u1", qRgb(255, 0, 0), 5));
    scene.pane->setFrameKind(1);
    const QImage pane = grabbed(*scene.pane);
    const QImage reference = referenceOf(scene, 4);
    QPoint at;
    EXPECT_EQ(firstDifference(pane, reference, at), 0) << "first at " << at.x() << "," << at.y();

    // Tile centres in the window 4000/2000.
    const int greys[4] = {0x00, 0x40, 0x80, 0xBF};
    for (int t = 0; t < 4; ++t) {
        const QPoint centre((t % 2) * 200 + 100, (t / 2) * 150 + 75);
        EXPECT_NEAR(qGray(pane.pixel(centre)), greys[t], 1) << "tile " << t;
    }
    // The annotation line of tile 1 is on.
    bool red = false;
    for (int y = 0; y < 150; ++y)
        red = red || pane.pixel(300, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);

    // The focus frame covers x = 0..3, not x = 4.
    const QRgb frame = qRgb(200, 200, 200);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pane.pixel(x, 75), frame) << x;
    EXPECT_NE(pane.pixel(4, 75), frame);
}

TEST(PanePaint, FrameWidthZeroGivesNoFrame)
{
    PaneSettingsScope keep;
    QXImageWnd::settings().focusFrameWidth = 0;
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    scene.pane->setFrameKind(1);
    const QImage pane = grabbed(*scene.pane);
    QPoint at;
    EXPECT_EQ(firstDifference(pane, referenceOf(scene, 0), at), 0) << "first at " << at.x() << "," << at.y();
    EXPECT_EQ(pane.pixel(0, 75), qRgb(0, 0, 0));
}

TEST(PanePaint, RequestsCoalesceIntoOneRender)
{
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    (void)grabbed(*scene.pane);
    const int renders = scene.pane->renderCount();
    for (int i = 0; i < 5; ++i)
        scene.pane->updateBackBuffer(i % 2 ? -1 : 1, false);
    EXPECT_EQ(scene.pane->renderCount(), renders);
    EXPECT_TRUE(scene.pane->hasPendingRender());
    // A reader of the render's geometry runs the pending render first.
    EXPECT_EQ(scene.pane->getFrameRect(), (RECT{0, 0, 200, 150}));
    EXPECT_EQ(scene.pane->renderCount(), renders + 1);
    (void)grabbed(*scene.pane);
    EXPECT_EQ(scene.pane->renderCount(), renders + 1);
}

TEST(PanePaint, EmptyStackPaintsTheBackgroundInsideTheFrame)
{
    PaneSettingsScope keep;
    QXImageWnd::settings().backgroundColour = makeColorRef(10, 20, 30);
    PaneScene scene({}, 1, 1);
    scene.pane->setFrameKind(1);
    const QImage pane = grabbed(*scene.pane);
    EXPECT_EQ(scene.pane->getFrameRect(), (RECT{0, 0, kWidth, kHeight}));
    EXPECT_EQ(pane.pixel(200, 150), qRgb(10, 20, 30));
    EXPECT_EQ(pane.pixel(1, 150), qRgb(200, 200, 200));
}

} // namespace

namespace {

TEST(PanePaint, ActiveStacksReferenceLineIsDrawnAndHit)
{
    PaneSettingsScope keep;
    QXImageWnd::settings().focusRefLineColour = makeColorRef(255, 0, 255);
    QXImageWnd::settings().refLineDrag = true;
    PaneScene scene({planeRecord("-128\\-128\\0", "1\\0\\0\\0\\1\\0")}, 1, 1, 300, 300);
    // The active stack: a sagittal plane at x = 10 mm.
    ImageModel sagittal(&scene.doc, 0, 1);
    sagittal.setImages({planeRecord("10\\-128\\128", "0\\1\\0\\0\\0\\-1")}, true);
    sagittal.setReady(true);
    scene.doc.setActiveModel(&sagittal);
    const QImage pane = grabbed(*scene.pane);
    POINT from, to;
    ASSERT_TRUE(scene.pane->getFocusRefLine(from, to));
    // A vertical line 138 mm from the left edge of the 256 mm wide image.
    EXPECT_EQ(from.x, to.x);
    int magenta = 0;
    for (int y = 0; y < 300; ++y)
        magenta += pane.pixel(from.x, y) == qRgb(255, 0, 255);
    EXPECT_GT(magenta, 200);
    EXPECT_EQ(scene.pane->hitTestArea(POINT{from.x + 3, 150}), 8);
    EXPECT_EQ(scene.pane->hitTestArea(POINT{from.x + 30, 150}), 0);
    // Without the switch there is no line.
    QXImageWnd::settings().showReferenceLine = false;
    scene.pane->update();
    const QImage plain = grabbed(*scene.pane);
    EXPECT_FALSE(scene.pane->getFocusRefLine(from, to));
    EXPECT_NE(plain.pixel(to.x, 150), qRgb(255, 0, 255));
    scene.doc.setActiveModel(nullptr);
}

} // namespace

namespace {

TEST(PanePaint, AStackThatCannotBeShownShowsItsStatusPicture)
{
    PaneSettingsScope keep;
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    scene.pane->setFrameKind(1);
    for (int status : {2, 3}) {
        scene.model.setAvailability(status);
        scene.pane->updateBackBuffer(-1, false);
        const QImage pane = grabbed(*scene.pane);
        // No tiles and no focus frame: the background with the picture in
        // the centre, in the overlay colour.
        EXPECT_TRUE(scene.pane->getFrameRect().right <= scene.pane->getFrameRect().left);
        EXPECT_EQ(pane.pixel(2, 75), qRgb(0, 0, 0));
        EXPECT_EQ(pane.pixel(300, 75), qRgb(0, 0, 0));
        int drawn = 0;
        for (int y = 130; y < 170; ++y)
            for (int x = 180; x < 220; ++x)
                drawn += pane.pixel(x, y) != qRgb(0, 0, 0);
        EXPECT_GT(drawn, 20) << status;
    }
    scene.model.setAvailability(1);
    scene.pane->updateBackBuffer(-1, false);
    EXPECT_EQ(scene.pane->getFrameRect(), (RECT{0, 0, 200, 150}));
}

} // namespace

namespace {

// A volume that shows the oblique view in the axial plane.
class AxialHost : public ImageDrawerHost {
public:
    bool convertObliquePlane(ImageModel&, int, dPain& plane) override
    {
        plane = dPain(dPoint(0, 0, 0), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1));
        return true;
    }
};

int whitePixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) > 240 ? 1 : 0;
    return n;
}

TEST(PanePaint, ObliqueViewShowsItsPositionerFigure)
{
    PaneSettingsScope keep;
    render_test::SettingsScope keepRenderer;
    AxialHost host;
    render_test::HostScope scope(host);
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    // The figure's F face lies at 27..63 of the 90-pixel figure, which
    // stands at the pane's left edge, 10 pixels above its bottom.
    const QRect face(30, 300 - 100 + 30, 30, 30);
    EXPECT_EQ(whitePixels(grabbed(*scene.pane), face), 0) << "no figure outside the oblique view";

    std::vector<ImageInfo*> shown;
    for (int i = 0; i < scene.model.getImageCount(true); ++i)
        shown.push_back(new ImageInfo(*scene.model.getImageAt(i, true), true, false));
    scene.model.setReconImages(shown);
    scene.model.setViewModeValue(6);
    scene.pane->updateBackBuffer(-1, false);
    EXPECT_GT(whitePixels(grabbed(*scene.pane), face), 300);
    scene.model.setViewModeValue(0);
    scene.model.setReconImages({});
}

} // namespace
