#include "ToolPaneScene.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <cmath>

using toolpane::ToolScene;

namespace {

const QPoint kPanStart{100, 100};

POINT panOf(const ToolScene& scene, int stack, int image = -1)
{
    const ImageInfo* record = image < 0 ? scene.focusImage(stack) : scene.models[std::size_t(stack)]->getImageAt(image);
    return record->getPanOffsetPoint(record->getDisplayScale(0));
}

} // namespace

TEST(ImagePos, PanIsCarriedOverByPhysicalDistance)
{
    ToolScene scene;
    scene.selectAll();
    for (int stack : {0, 1})
        for (ImageInfo* image : scene.models[std::size_t(stack)]->getImageList()) {
            image->prepareCompressedImage();  // the image's own parameters
            image->setPixelSpacing(stack == 0 ? 0.5 : 1.0);
        }
    ASSERT_DOUBLE_EQ(scene.focusImage(0)->getPixelSpacingX(false), 0.5);
    const POINT start0 = panOf(scene, 0), start1 = panOf(scene, 1);
    scene.drag(0, Qt::LeftButton, kPanStart, kPanStart + QPoint(40, 20));
    const POINT pan0 = panOf(scene, 0), pan1 = panOf(scene, 1);
    EXPECT_EQ(pan0.x - start0.x, 40);
    EXPECT_EQ(pan0.y - start0.y, 20);
    EXPECT_EQ(panOf(scene, 0, 6).x - start0.x, 40);
    // Half the millimetres per pixel on the source: half the pixels here.
    EXPECT_EQ(pan1.x - start1.x, 20);
    EXPECT_EQ(pan1.y - start1.y, 10);
    EXPECT_FALSE(scene.models[0]->isHoldingBackground());
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
}

TEST(ImagePos, VerticalAndHorizontalModesMoveOneAxis)
{
    struct Case {
        int mode;
        int dx, dy;
    } cases[] = {{0, 40, 20}, {1, 0, 20}, {2, 40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ToolScene scene;
        scene.conf.currentDrag[QXImageConf::kLeft] = c.mode;
        const POINT start = panOf(scene, 0);
        scene.drag(0, Qt::LeftButton, kPanStart, kPanStart + QPoint(40, 20));
        EXPECT_EQ(panOf(scene, 0).x - start.x, c.dx);
        EXPECT_EQ(panOf(scene, 0).y - start.y, c.dy);
    }
}

TEST(ImagePos, CtrlOnADsaStackShiftsOnlyItsMask)
{
    ToolScene scene;
    scene.selectAll();
    scene.models[0]->setMaskMode(1);
    const POINT start0 = panOf(scene, 0), start1 = panOf(scene, 1);
    scene.drag(0, Qt::LeftButton, kPanStart, kPanStart + QPoint(30, -10), Qt::ControlModifier);
    EXPECT_EQ(scene.models[0]->getMaskShiftX(scene.focusImage(0)), 30);
    EXPECT_EQ(scene.models[0]->getMaskShiftY(scene.focusImage(0)), -10);
    EXPECT_EQ(panOf(scene, 0), start0);
    EXPECT_EQ(panOf(scene, 1), start1);
}

TEST(ImagePos, CtrlOnAPairedImageMovesOnlyThePair)
{
    ToolScene scene;
    scene.selectAll();
    scene.focusImage(0)->setPairedImage(toolpane::valueRecord(7, scene.profile.get()), true);
    const POINT start0 = panOf(scene, 0), start1 = panOf(scene, 1);
    scene.drag(0, Qt::LeftButton, kPanStart, kPanStart + QPoint(-20, 30), Qt::ControlModifier);
    EXPECT_EQ(scene.models[0]->getStereoOffset(scene.focusImage(0)), (POINT{-20, 30}));
    EXPECT_EQ(panOf(scene, 0), start0);
    EXPECT_EQ(panOf(scene, 1), start1);
}

TEST(ImagePos, CtrlPansThisStackAlone)
{
    ToolScene scene;
    scene.selectAll();
    const POINT start1 = panOf(scene, 1);
    scene.drag(0, Qt::LeftButton, kPanStart, kPanStart + QPoint(30, 0), Qt::ControlModifier);
    EXPECT_EQ(panOf(scene, 1), start1);
}

TEST(ImagePos, GripPanAccumulatesAcrossPointerJumps)
{
    ToolScene scene;
    const RECT grip = scene.panes[0]->getGripRect(2);
    ASSERT_GT(grip.right, grip.left);
    const QPoint at((grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2);
    const POINT start = panOf(scene, 0);
    scene.press(0, Qt::LeftButton, at);
    QPoint pointer = at;
    scene.moveFollowingWarps(0, pointer, QPoint(10, 0), 9);
    EXPECT_EQ(scene.warps.size(), 3u);
    scene.release(0, Qt::LeftButton, pointer);
    EXPECT_EQ(panOf(scene, 0).x - start.x, 90);
    EXPECT_EQ(panOf(scene, 0).y - start.y, 0);
    // The pointer is back at the grip.
    EXPECT_EQ(QPoint(scene.warps.back().x, scene.warps.back().y), scene.panes[0]->mapToGlobal(at));
}

TEST(ImagePos, RotationIsInWholeDegreesAndReversedOnAMirroredImage)
{
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        ToolScene scene;
        scene.conf.currentDrag[QXImageConf::kLeft] = 5;
        if (mirrored)
            for (ImageInfo* image : scene.models[0]->getImageList())
                image->setRotation(0, true);
        const POINT c = scene.focusImage(0)->getCenter(-1);
        const QPoint centre(c.x, c.y);
        const double t = 30.4 * 3.14159265358979323846 / 180;
        const QPoint origin = centre + QPoint(60, 0);
        const QPoint to = centre + QPoint(int(std::lround(60 * std::cos(t))), int(std::lround(60 * std::sin(t))));
        scene.press(0, Qt::LeftButton, origin);
        scene.move(0, to);
        MHImagePos* tool = scene.tool<MHImagePos>(0);
        const int angle = tool->angleAt(POINT{to.x(), to.y()});
        EXPECT_EQ(angle, mirrored ? 30 : -30);
        scene.release(0, Qt::LeftButton, to);
        EXPECT_EQ(ImageModel::getSignedRotation(scene.focusImage(0)), -30);
        EXPECT_EQ(ImageModel::getSignedRotation(scene.models[0]->getImageAt(4)), -30);
        EXPECT_FALSE(scene.models[0]->isHoldingBackground());
        EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    }
}

TEST(ImagePos, SingleClickStopsAPlayingMovieAfterTheDoubleClickTime)
{
    ToolScene scene;
    scene.makeMovie(0);
    scene.panes[0]->startAutoPaging(10.0, true);
    scene.panes[1]->startAutoPaging(10.0, true);
    scene.press(0, Qt::LeftButton, kPanStart);
    scene.release(0, Qt::LeftButton, kPanStart);
    MHImagePos* tool = scene.tool<MHImagePos>(0);
    EXPECT_TRUE(tool->isClickTimerActive());
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tool->isClickTimerActive(); }, interval + 1000));
    EXPECT_FALSE(scene.panes[0]->autoPagingActive());
    // The other visible panes follow.
    EXPECT_FALSE(scene.panes[1]->autoPagingActive());
    // A click on the stopped movie starts it (the timer's turn called at
    // once).
    scene.press(0, Qt::LeftButton, kPanStart);
    scene.release(0, Qt::LeftButton, kPanStart);
    tool->onTimer(MHImagePos::kClickTimer);
    EXPECT_TRUE(scene.panes[0]->autoPagingActive());
    EXPECT_TRUE(scene.panes[1]->autoPagingActive());
}

TEST(ImagePos, DoubleClickResumesTheMovieAndSuppressesTheClick)
{
    ToolScene scene;
    scene.makeMovie(0);
    scene.panes[0]->startAutoPaging(10.0, true);
    scene.doubleClick(0, Qt::LeftButton, kPanStart);
    MHImagePos* tool = scene.tool<MHImagePos>(0);
    EXPECT_FALSE(tool->isClickTimerActive());
    EXPECT_TRUE(scene.panes[0]->autoPagingActive());
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    EXPECT_TRUE(scene.panes[0]->autoPagingActive());
}

TEST(ImagePos, ShiftClickOnAMovieDoesNothingAtTheTimer)
{
    ToolScene scene;
    scene.makeMovie(0);
    scene.press(0, Qt::LeftButton, kPanStart, Qt::ShiftModifier);
    scene.release(0, Qt::LeftButton, kPanStart, Qt::ShiftModifier);
    scene.tool<MHImagePos>(0)->onTimer(MHImagePos::kClickTimer);
    EXPECT_FALSE(scene.panes[0]->autoPagingActive());
}

TEST(ImagePos, AClickResumesAStackMarkedPagingAndRestartsOnlyOthers)
{
    // A stack in state 2 refuses a fresh movie start but may resume: the
    // click must take the way its auto-paging flag says.
    for (const bool flagged : {true, false}) {
        SCOPED_TRACE(flagged);
        ToolScene scene;
        scene.makeMovie(0);
        scene.models[0]->setStateValue(2);
        scene.models[0]->setAutoPagingFlag(flagged);
        ASSERT_FALSE(scene.panes[0]->autoPagingActive());
        scene.press(0, Qt::LeftButton, kPanStart);
        scene.release(0, Qt::LeftButton, kPanStart);
        scene.tool<MHImagePos>(0)->onTimer(MHImagePos::kClickTimer);
        EXPECT_EQ(scene.panes[0]->autoPagingActive(), flagged);
        EXPECT_EQ(scene.models[0]->getAutoPagingFlag(), flagged);
    }
}

TEST(ImagePos, PagingPressThenTwoButtonPanStartsAtTheFirstPress)
{
    ToolScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = 3;
    scene.conf.currentDrag[QXImageConf::kBoth] = 0;
    scene.conf.hideFrameMove = true;
    const POINT start = panOf(scene, 0);
    scene.press(0, Qt::LeftButton, kPanStart);
    scene.press(0, Qt::RightButton, kPanStart + QPoint(20, 0));
    scene.moveTo(0, kPanStart + QPoint(20, 0), kPanStart + QPoint(50, 0));
    scene.release(0, Qt::RightButton, kPanStart + QPoint(50, 0));
    scene.release(0, Qt::LeftButton, kPanStart + QPoint(50, 0));
    EXPECT_EQ(panOf(scene, 0).x - start.x, 50);
}

TEST(ImagePos, MainFramePagingRestartsAfterAPanWithRestart)
{
    ToolScene scene;
    scene.conf.autoPagingRestart = true;
    scene.frame.paging = {true, 12, true};
    scene.drag(0, Qt::LeftButton, kPanStart, kPanStart + QPoint(30, 0));
    ASSERT_EQ(scene.frame.started.size(), 1u);
    EXPECT_EQ(scene.frame.started[0], std::make_pair(12, true));
}
