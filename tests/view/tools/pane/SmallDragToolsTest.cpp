// The fusion-rate, cross-reference and frame-offset drags and the double
// click of a pane, on real panes of a real document.

#include "ToolPaneScene.h"

#include "model/FusionParameter.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerHost.h"
#include "view/tools/MHFullDivide.h"
#include "view/tools/MHFusionRate.h"
#include "view/tools/MHLeftRight.h"
#include "view/tools/MHMoveLine.h"
#include "view/tools/ToolServices.h"

#include <cmath>

using toolpane::SceneFrame;
using toolpane::ToolScene;

namespace {

const QPoint kDragAt{100, 100};

struct FusionScene : ToolScene {
    FusionScene()
    {
        conf.currentDrag[QXImageConf::kLeft] = MHFusionRate::kMouseMode;
        models[0]->setFusionChild(models[2]);
        models[0]->setFusionParameter(std::make_unique<FusionParameter>());
    }
    ~FusionScene() { models[0]->setFusionChild(nullptr); }
    int rate() const { return models[0]->getFusionParameter()->rate; }
};

} // namespace

TEST(FusionRate, FourPixelsAPercentOrOneWithShift)
{
    struct Case {
        int dx;
        Qt::KeyboardModifiers keys;
        int rate;
    } cases[] = {{41, {}, 60}, {41, Qt::ShiftModifier, 91}, {-30, {}, 42}, {90, Qt::ShiftModifier, 100},
                 {-250, {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        FusionScene scene;
        ASSERT_EQ(scene.rate(), 50);
        scene.drag(0, Qt::LeftButton, kDragAt, kDragAt + QPoint(c.dx, 0), c.keys);
        EXPECT_EQ(scene.rate(), c.rate);
        EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
        EXPECT_EQ(scene.panes[0]->getCaptureCount(), 0);
    }
}

TEST(FusionRate, AStackWithoutFusionRefusesThePress)
{
    FusionScene scene;
    scene.press(1, Qt::LeftButton, kDragAt);
    EXPECT_FALSE(scene.tool<MHFusionRate>(1)->isDragging());
    scene.release(1, Qt::LeftButton, kDragAt);
}

TEST(FusionRate, APressOnTheScaleSetsTheRateAtOnce)
{
    render_test::SettingsScope keepRenderer;
    ImageDrawer::settings().pane.scrollBar = "left";
    ImageDrawer::settings().scaleHorz = 50;
    // The renderer draws the scale of the stack's own fusion parameter.
    struct FusionHost : ImageDrawerHost {
        FusionParameter* fusionParameter(ImageModel& model) override { return model.getFusionParameter(); }
    } host;
    ImageDrawerHost::install(&host);
    struct Uninstall {
        ~Uninstall() { ImageDrawerHost::install(nullptr); }
    } uninstall;
    FusionScene scene;
    scene.doc.setActiveModel(scene.models[0]);
    scene.conf.currentDrag[QXImageConf::kLeft] = 0;
    QXImageWnd* pane = scene.panes[0];
    // Drawn again now that the stack is fused.
    pane->updateBackBuffer(-1, false);
    const RECT bar = pane->getFusionBarRect();
    ASSERT_LT(bar.left, bar.right) << "the pane shows no fusion-rate scale";
    const QPoint onScale(bar.left + (bar.right - bar.left) * 3 / 10, (bar.top + bar.bottom) / 2);
    ASSERT_EQ(pane->hitTestArea(POINT{onScale.x(), onScale.y()}), MHFusionRate::kFusionScaleArea);
    const int expected = std::clamp(pane->fusionScaleRateAt(POINT{onScale.x(), onScale.y()}), 0, 100);
    scene.press(0, Qt::LeftButton, onScale);
    EXPECT_EQ(scene.rate(), expected);
    EXPECT_TRUE(pane->isLoaderLocked());
    scene.release(0, Qt::LeftButton, onScale);
    EXPECT_FALSE(pane->isLoaderLocked());
}

// Cross-reference -------------------------------------------------------------------------

namespace {

struct CrossScene : ToolScene {
    CrossScene()
    {
        conf.currentDrag[QXImageConf::kLeft] = MHMoveLine::kMouseMode;
        // Pane 0 a coronal image (columns along +z), stack 1 ten axial
        // slices 4 mm apart from z = 1.
        models[0]->setImages({pane_test::planeRecord("0\\0\\0", "1\\0\\0\\0\\0\\1")}, true);
        std::vector<ImageInfo*> axial;
        for (int k = 0; k < 10; ++k)
            axial.push_back(pane_test::planeRecord(("0\\0\\" + std::to_string(4 * k + 1)).c_str(), "1\\0\\0\\0\\1\\0"));
        models[1]->setImages(std::move(axial), true);
        models[1]->setReady(true);
        models[0]->setReady(true);
        doc.setActiveModel(models[1]);
        panes[0]->repaint();
    }
};

} // namespace

TEST(CrossReference, PagesTheActiveStackToTheNearestImage)
{
    CrossScene scene;
    // The slice nearest to z.
    const auto nearestSlice = [](double z) { return std::clamp(int(std::lround((z - 1) / 4)), 0, 9); };
    std::vector<std::pair<QPoint, int>> points;
    for (int y = 0; y < 16; ++y) {
        double px = 0, py = 0, pz = 0;
        if (scene.panes[0]->getPatientPositionAt(POINT{kDragAt.x(), y}, px, py, pz))
            points.emplace_back(QPoint(kDragAt.x(), y), nearestSlice(pz));
    }
    ASSERT_GE(points.size(), 3u);
    // The press itself pages; then down the pane.
    scene.press(0, Qt::LeftButton, points[1].first);
    EXPECT_EQ(scene.focus(1), points[1].second);
    for (const auto& [at, slice] : points) {
        scene.move(0, at);
        EXPECT_EQ(scene.focus(1), slice);
    }
    // Beyond the stack's volume (z far above 37): its nearest, the last.
    EXPECT_EQ(points.back().second, 9);
    scene.move(0, points[0].first);
    EXPECT_EQ(scene.focus(1), points[0].second);
    EXPECT_TRUE(scene.panes[0]->isLoaderLocked());
    scene.release(0, Qt::LeftButton, points[0].first);
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    EXPECT_EQ(scene.panes[0]->getCaptureCount(), 0);
}

TEST(CrossReference, NothingInTheActivePaneItself)
{
    CrossScene scene;
    scene.models[1]->setFocusIndex(3);
    scene.drag(1, Qt::LeftButton, kDragAt, kDragAt + QPoint(0, 60));
    EXPECT_EQ(scene.focus(1), 3);
    EXPECT_FALSE(scene.panes[1]->isLoaderLocked());
}

// Frame offsets ---------------------------------------------------------------------------

TEST(FrameOffset, RotationFlipAndShiftChooseTheOffsetAndItsSense)
{
    struct Row {
        int rotation;
        bool flip;
        bool shift;
        // Expected change of A or B in units of dx and dy.
        double ax, ay, bx, by;
    } rows[] = {
        {0, false, false, 0, 1, 0, 0},    {90, false, false, -1, 0, 0, 0},  {180, false, false, 0, -1, 0, 0},
        {270, false, false, 1, 0, 0, 0},  {0, true, false, 0, 1, 0, 0},     {90, true, false, 1, 0, 0, 0},
        {180, true, false, 0, -1, 0, 0},  {270, true, false, -1, 0, 0, 0},  {0, false, true, 0, 0, -1, 0},
        {90, false, true, 0, 0, 0, 1},    {180, false, true, 0, 0, 1, 0},   {270, false, true, 0, 0, 0, -1},
        {0, true, true, 0, 0, -1, 0},     {90, true, true, 0, 0, 0, -1},    {180, true, true, 0, 0, 1, 0},
        {270, true, true, 0, 0, 0, 1},
    };
    const QPoint by(12, 20);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.rotation) + (row.flip ? " flipped" : "") + (row.shift ? " shift" : ""));
        ToolScene scene;
        scene.conf.currentDrag[QXImageConf::kLeft] = MHLeftRight::kMouseMode;
        ImageInfo* focus = scene.focusImage(0);
        focus->setRotation(row.rotation, row.flip);
        focus->setTileCrossOffset(3);
        focus->setTileAlongOffset(-2);
        scene.panes[0]->repaint();
        const double s = focus->getDisplayScale(0);
        ASSERT_GT(s, 0);
        const Qt::KeyboardModifiers keys = row.shift ? Qt::ShiftModifier : Qt::NoModifier;
        scene.drag(0, Qt::LeftButton, kDragAt, kDragAt + by, keys);
        const double dx = by.x() / s, dy = by.y() / s;
        EXPECT_NEAR(focus->getTileCrossOffset(), 3 + row.ax * dx + row.ay * dy, 1e-9);
        EXPECT_NEAR(focus->getTileAlongOffset(), -2 + row.bx * dx + row.by * dy, 1e-9);
        EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    }
}

TEST(FrameOffset, AnOddRotationEndsTheDrag)
{
    ToolScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = MHLeftRight::kMouseMode;
    ImageInfo* focus = scene.focusImage(0);
    focus->setRotation(45, false);
    scene.panes[0]->repaint();
    scene.press(0, Qt::LeftButton, kDragAt);
    ASSERT_TRUE(scene.tool<MHLeftRight>(0)->isDragging());
    scene.moveTo(0, kDragAt, kDragAt + QPoint(0, 30));
    EXPECT_FALSE(scene.tool<MHLeftRight>(0)->isDragging());
    EXPECT_DOUBLE_EQ(focus->getTileCrossOffset(), 0);
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    EXPECT_EQ(scene.panes[0]->getCaptureCount(), 0);
    scene.release(0, Qt::LeftButton, kDragAt + QPoint(0, 30));
}

TEST(FrameOffset, AZeroScaleRefusesThePress)
{
    ToolScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = MHLeftRight::kMouseMode;
    ToolServices::setZoomRate(*scene.models[0], 0, 0);
    ASSERT_EQ(scene.focusImage(0)->getDisplayScale(0), 0);
    scene.press(0, Qt::LeftButton, kDragAt);
    EXPECT_FALSE(scene.tool<MHLeftRight>(0)->isDragging());
    scene.moveTo(0, kDragAt, kDragAt + QPoint(0, 30));
    scene.release(0, Qt::LeftButton, kDragAt + QPoint(0, 30));
    EXPECT_DOUBLE_EQ(scene.focusImage(0)->getTileCrossOffset(), 0);
}

// Double click ------------------------------------------------------------------------------

namespace {

struct ClickFrame : SceneFrame {
    int doubleClicks = 0;
    void onDblClick(QWidget*, POINT) override { ++doubleClicks; }
};

} // namespace

TEST(DoubleClick, RunsTheFrameActionOnceOrCopiesTheStackOnItsGrip)
{
    ToolScene scene;
    ClickFrame frame;
    frame.panes = scene.frame.panes;
    ViewContext::setMainFrame(&frame);
    scene.doubleClick(0, Qt::LeftButton, kDragAt);
    EXPECT_EQ(frame.doubleClicks, 1);
    // Any mouse mode switched on: nothing.
    scene.conf.setMouseModeFlag(11, true);
    scene.doubleClick(0, Qt::LeftButton, kDragAt);
    EXPECT_EQ(frame.doubleClicks, 1);
    scene.conf.setMouseModeFlag(11, false);
    QXImageWnd* pane = scene.panes[0];
    const RECT grip = pane->getGripRect(0);
    ASSERT_LT(grip.left, grip.right);
    const QPoint onGrip((grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2);
    ASSERT_EQ(pane->hitTestArea(POINT{onGrip.x(), onGrip.y()}), ToolServices::kDragOutArea);
    scene.doubleClick(0, Qt::LeftButton, onGrip);
    EXPECT_EQ(std::count(frame.commands.begin(), frame.commands.end(), MHFullDivide::kCopyStackCommand), 1);
    EXPECT_EQ(frame.doubleClicks, 1);
    ViewContext::setMainFrame(&scene.frame);
}

TEST(DoubleClick, CtrlOnAnObliquePlaneCentresItThere)
{
    ToolScene scene;
    ClickFrame frame;
    frame.panes = scene.frame.panes;
    ViewContext::setMainFrame(&frame);
    ImageModel* model = scene.models[0];
    std::vector<ImageInfo*> recon{toolpane::valueRecord(0, scene.profile.get())};
    model->setReconImages(std::move(recon));
    model->setViewModeValue(ToolServices::kObliqueViewMode);
    model->setFocusIndex(0);
    model->setObliquePlane(dPain(dPoint(0, 0, 0), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1)));
    scene.panes[0]->updateBackBuffer(-1, false);
    const dPoint before = model->getObliqueCentre();
    scene.doubleClick(0, Qt::LeftButton, QPoint(60, 140), Qt::ControlModifier);
    EXPECT_EQ(frame.doubleClicks, 0);
    EXPECT_FALSE(model->getObliqueCentre() == before);
    // Without Ctrl the frame's action runs.
    scene.doubleClick(0, Qt::LeftButton, QPoint(60, 140));
    EXPECT_EQ(frame.doubleClicks, 1);
    ViewContext::setMainFrame(&scene.frame);
}
