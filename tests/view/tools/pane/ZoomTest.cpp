#include "ToolPaneScene.h"

using toolpane::ToolScene;

namespace {

const QPoint kZoomStart{100, 40};

double scaleOf(const ToolScene& scene, int stack, int image = -1)
{
    const ImageInfo* record = image < 0 ? scene.focusImage(stack) : scene.models[std::size_t(stack)]->getImageAt(image);
    return record->getDisplayScale(1);
}

} // namespace

TEST(Zoom, TwoHundredPixelsDownMagnifyTenTimes)
{
    ToolScene scene;
    const double before = scaleOf(scene, 0);
    scene.press(0, Qt::MiddleButton, kZoomStart);
    scene.moveTo(0, kZoomStart, kZoomStart + QPoint(0, 200));
    EXPECT_TRUE(scene.tool<MHZoom>(0)->isZooming());
    EXPECT_NEAR(scaleOf(scene, 0) / before, 10.0, 0.1);
    scene.release(0, Qt::MiddleButton, kZoomStart + QPoint(0, 200));
    // Committed to the whole stack.
    EXPECT_NEAR(scaleOf(scene, 0, 4) / before, 10.0, 0.1);
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    EXPECT_FALSE(scene.models[0]->isHoldingBackground());
}

TEST(Zoom, CoefficientZeroMakesEachPixelAFullStep)
{
    ToolScene scene;
    scene.conf.zoomCoefficient = 0;
    const double before = scaleOf(scene, 0);
    scene.drag(0, Qt::MiddleButton, kZoomStart, kZoomStart + QPoint(0, 20));
    EXPECT_NEAR(scaleOf(scene, 0) / before, std::pow(10.0, 0.05 * 20), 0.1);
}

TEST(Zoom, InvertAndHorizontalReverseAndTurnTheAxis)
{
    ToolScene scene;
    scene.conf.zoomInvert = true;
    scene.conf.zoomHorizon = true;
    const double before = scaleOf(scene, 0);
    scene.drag(0, Qt::MiddleButton, kZoomStart, kZoomStart + QPoint(-100, 60));
    EXPECT_NEAR(scaleOf(scene, 0) / before, std::pow(10.0, 0.5), 0.05);
}

TEST(Zoom, GripDragKeepsZoomingWithThePointerPutBackAndReturnsIt)
{
    pane_test::PaneSettingsScope keep;
    QXImageWnd::settings().zoomGripSize = 16;
    ToolScene scene;
    const RECT grip = scene.panes[0]->getGripRect(3);
    ASSERT_GT(grip.right, grip.left);
    const QPoint at((grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2);
    const QPoint centre(ToolScene::kPaneSide / 2, ToolScene::kPaneSide / 2);
    const double before = scaleOf(scene, 0);
    scene.press(0, Qt::LeftButton, at);
    ASSERT_EQ(scene.warps.size(), 1u);
    EXPECT_EQ(QPoint(scene.warps[0].x, scene.warps[0].y), scene.panes[0]->mapToGlobal(centre));
    QCoreApplication::processEvents();
    QPoint pointer = centre;
    scene.moveFollowingWarps(0, pointer, QPoint(0, 10), 30);
    // Put back on the centre every time it strayed more than 50 pixels.
    EXPECT_EQ(scene.warps.size(), 1u + 5u);
    EXPECT_NEAR(scaleOf(scene, 0) / before, std::pow(10.0, 0.05 * 30), 0.5);
    scene.release(0, Qt::LeftButton, pointer);
    EXPECT_EQ(QPoint(scene.warps.back().x, scene.warps.back().y), scene.panes[0]->mapToGlobal(at));
    EXPECT_FALSE(scene.tool<MHZoom>(0)->isDragging());
}

TEST(Zoom, CtrlAtTheFirstMoveLeavesTheOtherStacks)
{
    ToolScene scene;
    scene.selectAll();
    const double others = scaleOf(scene, 1);
    scene.drag(0, Qt::MiddleButton, kZoomStart, kZoomStart + QPoint(0, 60), Qt::ControlModifier);
    EXPECT_NEAR(scaleOf(scene, 0) / others, std::pow(10.0, 0.3), 0.05);
    EXPECT_DOUBLE_EQ(scaleOf(scene, 1), others);
    EXPECT_DOUBLE_EQ(scaleOf(scene, 2), others);
    // Without Ctrl the targets take the same factor.
    scene.drag(0, Qt::MiddleButton, kZoomStart, kZoomStart + QPoint(0, 60));
    EXPECT_NEAR(scaleOf(scene, 1) / others, std::pow(10.0, 0.3), 0.05);
    EXPECT_NEAR(scaleOf(scene, 2) / others, std::pow(10.0, 0.3), 0.05);
}

TEST(Zoom, SameSizeStacksTakeTheReferenceScale)
{
    ToolScene scene;
    scene.selectAll();
    // Stack 2 shows larger images: it is not of the group.
    for (ImageInfo* image : scene.models[2]->getImageList())
        image->setPixelImage(render_test::uniform16(128, 128, 500).release());
    scene.models[2]->setViewSize(ToolScene::kPaneSide, ToolScene::kPaneSide);
    for (ImageInfo* image : scene.models[0]->getImageList())
        image->setZoom(0, 0.5, false);
    const double start2 = scaleOf(scene, 2);
    // Twice the magnification: stack 0 ends at scale 1 and is the reference.
    scene.drag(0, Qt::MiddleButton, kZoomStart, kZoomStart + QPoint(0, 60));
    const double reference = scaleOf(scene, 0);
    EXPECT_NEAR(reference, 1.0, 0.01);
    EXPECT_DOUBLE_EQ(scaleOf(scene, 1), reference);
    EXPECT_DOUBLE_EQ(scaleOf(scene, 1, 3), reference);
    EXPECT_NEAR(scaleOf(scene, 2) / start2, std::pow(10.0, 0.3), 0.05);
}

TEST(Zoom, BelowTheThresholdNothingChanges)
{
    ToolScene scene;
    const double before = scaleOf(scene, 0);
    scene.drag(0, Qt::MiddleButton, kZoomStart, kZoomStart + QPoint(0, 9));
    EXPECT_DOUBLE_EQ(scaleOf(scene, 0), before);
    EXPECT_FALSE(scene.tool<MHZoom>(0)->isZooming());
}

TEST(Zoom, DoubleClicksCycleTheScalingModes)
{
    ToolScene scene;
    scene.profile->scaling->scalingType = ProfileScaling::scaleWidth;
    for (ImageInfo* image : scene.models[0]->getImageList())
        image->setZoom(0, 2.0, false);
    EXPECT_EQ(MHZoom::scalingModeOf(*scene.focusImage(0)), 0);
    const int expected[] = {3, 1, 0};
    for (int mode : expected) {
        scene.doubleClick(0, Qt::MiddleButton, kZoomStart);
        EXPECT_EQ(MHZoom::scalingModeOf(*scene.focusImage(0)), mode);
        EXPECT_EQ(MHZoom::scalingModeOf(*scene.models[0]->getImageAt(5)), mode);
    }
}

TEST(Zoom, RealSizeSetsTheRateOnEveryTarget)
{
    ToolScene scene;
    scene.selectAll();
    scene.profile->scaling->scalingType = ProfileScaling::scaleReal;
    scene.profile->scaling->scalingRate = 200;
    const double fitted = scaleOf(scene, 1);
    scene.doubleClick(0, Qt::MiddleButton, kZoomStart);
    for (int stack = 0; stack < ToolScene::kPanes; ++stack) {
        SCOPED_TRACE(stack);
        EXPECT_NEAR(scaleOf(scene, stack), 2.0 * scene.focusImage(stack)->getMaxPixelSpacing(), 1e-9);
    }
    EXPECT_NE(scaleOf(scene, 1), fitted);
}

TEST(Zoom, NoDoubleClickResetWithoutTheModeOrOnAnotherArea)
{
    ToolScene scene;
    scene.profile->scaling->scalingType = ProfileScaling::scaleWidth;
    for (ImageInfo* image : scene.models[0]->getImageList())
        image->setZoom(0, 2.0, false);
    scene.doubleClick(0, Qt::RightButton, kZoomStart);
    EXPECT_EQ(MHZoom::scalingModeOf(*scene.focusImage(0)), 0);
}
