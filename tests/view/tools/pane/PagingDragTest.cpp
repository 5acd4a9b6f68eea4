// The paging drags on real panes: the auto-paging speed set by the
// distance from the press point, and the frame move by vertical motion, on
// the paging scale and with the pointer pinned.

#include "ToolPaneScene.h"

#include "model/StudyInfo.h"
#include "view/render/ImageDrawer.h"
#include "view/tools/MHAutoPaging.h"
#include "view/tools/MHFrameMove.h"

using toolpane::SceneFrame;
using toolpane::ToolScene;

namespace {

// Away from the paging scale at the pane's side.
const QPoint kStart{120, 100};

struct KeepFrame : SceneFrame {
    bool keep = true;
    std::vector<std::pair<const ImageInfo*, int>> kept;
    bool keepsStudyPlaybackRate() const override { return keep; }
    void keepStudyPlaybackRate(const ImageInfo& image, int rate) override { kept.emplace_back(&image, rate); }
};

struct AutoScene : ToolScene {
    AutoScene()
    {
        conf.currentDrag[QXImageConf::kLeft] = MHAutoPaging::kMouseMode;
        doc.setActiveModel(models[0]);
    }
    MHAutoPaging* autoTool() { return tool<MHAutoPaging>(0); }
    int interval(int pane) const { return panes[std::size_t(pane)]->pagingInterval(); }
    bool running(int pane) const { return panes[std::size_t(pane)]->autoPagingActive(); }
};

} // namespace

TEST(AutoPaging, TheDistanceSetsTheSpeedAndTheCursor)
{
    AutoScene scene;
    scene.press(0, Qt::LeftButton, kStart);
    scene.moveTo(0, kStart, kStart + QPoint(15, 0));
    EXPECT_DOUBLE_EQ(scene.autoTool()->getRate(), 0);
    EXPECT_EQ(scene.autoTool()->getCursorIndex(), 0);
    scene.move(0, kStart + QPoint(20, 0));
    EXPECT_DOUBLE_EQ(scene.autoTool()->getRate(), 0);
    EXPECT_FALSE(scene.running(0));
    scene.moveTo(0, kStart + QPoint(20, 0), kStart + QPoint(170, 0));
    EXPECT_DOUBLE_EQ(scene.autoTool()->getRate(), 10);
    EXPECT_EQ(scene.autoTool()->getCursorIndex(), 5);
    EXPECT_EQ(MHAutoPaging::cursorResource(5), 419u);
    EXPECT_TRUE(scene.running(0));
    EXPECT_EQ(scene.interval(0), 100);
    EXPECT_TRUE(scene.panes[0]->pagingForward());
    // Every visible pane pages at the speed.
    EXPECT_EQ(scene.interval(2), 100);
    EXPECT_TRUE(scene.panes[0]->isLoaderLocked());
    scene.moveTo(0, kStart + QPoint(170, 0), kStart + QPoint(400, 0));
    EXPECT_DOUBLE_EQ(scene.autoTool()->getRate(), 20);
    EXPECT_EQ(scene.autoTool()->getCursorIndex(), 6);
    EXPECT_EQ(scene.interval(0), 50);
    // Upward is backward.
    scene.moveTo(0, kStart + QPoint(400, 0), kStart + QPoint(0, -100));
    // (100 - 20) x 20 / 300
    EXPECT_DOUBLE_EQ(scene.autoTool()->getRate(), -16.0 / 3.0);
    EXPECT_EQ(scene.autoTool()->getCursorIndex(), 1);
    EXPECT_EQ(scene.interval(0), 200);
    EXPECT_FALSE(scene.panes[0]->pagingForward());
    scene.release(0, Qt::LeftButton, kStart + QPoint(0, -100));
    // Paging goes on after the release; the drag's holds end.
    EXPECT_TRUE(scene.running(0));
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    EXPECT_EQ(scene.autoTool()->getCursorIndex(), 0);
    EXPECT_EQ(scene.panes[0]->getCaptureCount(), 0);
}

TEST(AutoPaging, AMoviePlayingBackwardStartsFromItsRate)
{
    AutoScene scene;
    scene.makeMovie(0);
    scene.panes[0]->startAutoPaging(-100);
    ASSERT_TRUE(scene.running(0));
    scene.press(0, Qt::LeftButton, kStart);
    scene.moveTo(0, kStart, kStart + QPoint(20, 0));
    EXPECT_DOUBLE_EQ(scene.autoTool()->getRate(), -10);
    scene.moveTo(0, kStart + QPoint(20, 0), kStart + QPoint(170, 0));
    EXPECT_DOUBLE_EQ(scene.autoTool()->getRate(), 0);
    EXPECT_FALSE(scene.running(0));
    scene.release(0, Qt::LeftButton, kStart + QPoint(170, 0));
    EXPECT_FALSE(scene.running(0));
}

TEST(AutoPaging, ANonPositiveDistanceEndsTheDrag)
{
    AutoScene scene;
    scene.conf.autoPagingDragDistance = 0;
    scene.press(0, Qt::LeftButton, kStart);
    scene.moveTo(0, kStart, kStart + QPoint(100, 0));
    EXPECT_FALSE(scene.autoTool()->isDragging());
    EXPECT_FALSE(scene.running(0));
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    EXPECT_EQ(scene.panes[0]->getCaptureCount(), 0);
    scene.release(0, Qt::LeftButton, kStart + QPoint(100, 0));
}

TEST(AutoPaging, KeepDelayRecordsTheRateAndSpreadsItOverTheStudy)
{
    AutoScene scene;
    KeepFrame frame;
    frame.panes = scene.frame.panes;
    ViewContext::setMainFrame(&frame);
    StudyInfo first(1), second(1);
    first.setValue(12, "1.2.1");
    second.setValue(12, "1.2.2");
    for (int stack = 0; stack < ToolScene::kPanes; ++stack) {
        scene.makeMovie(stack);
        for (ImageInfo* image : scene.models[std::size_t(stack)]->getImageList())
            image->setStudy(stack == 2 ? &second : &first);
    }
    // The movie plays at 5 frames per second: the drag starts from there.
    scene.panes[0]->startAutoPaging(200);
    scene.press(0, Qt::LeftButton, kStart);
    scene.moveTo(0, kStart, kStart + QPoint(170, 0));
    // The other panes page at their own speed before the release.
    scene.panes[1]->startAutoPaging(-500);
    scene.panes[2]->startAutoPaging(-500);
    scene.release(0, Qt::LeftButton, kStart + QPoint(170, 0));
    ASSERT_EQ(frame.kept.size(), 1u);
    EXPECT_EQ(frame.kept[0].first, scene.models[0]->getImageAt(0));
    // 5 + 10 frames per second, 1000 / 15 ms apart.
    EXPECT_EQ(frame.kept[0].second, 15);
    EXPECT_EQ(scene.interval(1), 66);
    EXPECT_TRUE(scene.panes[1]->pagingForward());
    EXPECT_EQ(scene.interval(2), 500);
    // Without the option nothing is kept.
    frame.keep = false;
    scene.drag(0, Qt::LeftButton, kStart, kStart + QPoint(320, 0));
    EXPECT_EQ(frame.kept.size(), 1u);
    ViewContext::setMainFrame(&scene.frame);
}

// Frame move ------------------------------------------------------------------------------

namespace {

struct MoveScene : ToolScene {
    MoveScene() : ToolScene(20)
    {
        conf.currentDrag[QXImageConf::kLeft] = MHFrameMove::kMouseMode;
        doc.setActiveModel(models[0]);
        models[0]->setFocusIndex(10);
    }
};

} // namespace

TEST(FrameMove, EightPixelsAnImage)
{
    MoveScene scene;
    scene.press(0, Qt::LeftButton, kStart);
    scene.moveTo(0, kStart, kStart + QPoint(0, 23));
    EXPECT_EQ(scene.focus(0), 13);
    EXPECT_TRUE(scene.panes[0]->isLoaderLocked());
    // -2.5 images round away from zero.
    scene.moveTo(0, kStart + QPoint(0, 23), kStart + QPoint(0, -20));
    EXPECT_EQ(scene.focus(0), 7);
    scene.release(0, Qt::LeftButton, kStart + QPoint(0, -20));
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    EXPECT_EQ(scene.panes[0]->getCaptureCount(), 0);
}

TEST(FrameMove, PastTheEndClampsOrWraps)
{
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "clamp");
        MoveScene scene;
        scene.conf.pagingLoop = loop;
        scene.drag(0, Qt::LeftButton, kStart, kStart + QPoint(0, 100));
        // 10 + 12.5 rounds to 23: the last image is 19.
        EXPECT_EQ(scene.focus(0), loop ? 3 : 19);
    }
}

TEST(FrameMove, ShiftMakesItTwoPixelsAnImage)
{
    MoveScene scene;
    scene.press(0, Qt::LeftButton, kStart, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(scene.tool<MHFrameMove>(0)->getPixelsPerImage(), 2);
    scene.moveTo(0, kStart, kStart + QPoint(0, 12), Qt::ShiftModifier);
    EXPECT_EQ(scene.focus(0), 16);
    scene.release(0, Qt::LeftButton, kStart + QPoint(0, 12), Qt::ShiftModifier);
}

TEST(FrameMove, APressOnThePagingScaleJumpsThere)
{
    render_test::SettingsScope keepRenderer;
    ImageDrawer::settings().pane.scrollBar = "left";
    MoveScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = 0;
    QXImageWnd* pane = scene.panes[0];
    pane->repaint();
    const RECT bar = pane->getPagingBarRect();
    ASSERT_LT(bar.left, bar.right) << "the pane shows no paging scale";
    const QPoint onScale((bar.left + bar.right) / 2, bar.top + (bar.bottom - bar.top) * 3 / 4);
    ASSERT_EQ(pane->hitTestArea(POINT{onScale.x(), onScale.y()}), MHFrameMove::kPagingScaleArea);
    const int expected = pane->pagingScaleIndexAt(POINT{onScale.x(), onScale.y()});
    scene.press(0, Qt::LeftButton, onScale);
    EXPECT_EQ(scene.focus(0), std::clamp(expected, 0, 19));
    const int further = pane->pagingScaleIndexAt(POINT{onScale.x(), onScale.y() - 100});
    scene.move(0, onScale - QPoint(0, 100));
    EXPECT_EQ(scene.focus(0), std::clamp(further, 0, 19));
    scene.release(0, Qt::LeftButton, onScale - QPoint(0, 100));
    EXPECT_FALSE(pane->isLoaderLocked());
}

TEST(FrameMove, HiddenPointerIsPinnedAndPutBack)
{
    MoveScene scene;
    scene.conf.hideFrameMove = true;
    QXImageWnd* pane = scene.panes[0];
    QCursor::setPos(pane->mapToGlobal(kStart));
    const QPoint savedScreen = QCursor::pos();
    QPoint pointer = kStart;
    scene.press(0, Qt::LeftButton, pointer);
    QCoreApplication::processEvents();
    ASSERT_TRUE(scene.tool<MHFrameMove>(0)->isPinned());
    ASSERT_FALSE(scene.warps.empty());
    const QPoint centre = pane->mapFromGlobal(QPoint(scene.warps[0].x, scene.warps[0].y));
    EXPECT_EQ(centre, QPoint(ToolScene::kPaneSide / 2, ToolScene::kPaneSide / 2));
    pointer = centre;
    // 5 steps of 8 pixels down: each image follows, the pointer stays
    // pinned near the centre.
    scene.moveFollowingWarps(0, pointer, QPoint(0, 8), 5);
    EXPECT_EQ(scene.focus(0), 15);
    scene.moveFollowingWarps(0, pointer, QPoint(0, 8), 3);
    EXPECT_EQ(scene.focus(0), 18);
    EXPECT_LE(std::abs(pointer.y() - centre.y()), 20 + 8);
    scene.release(0, Qt::LeftButton, pointer);
    ASSERT_FALSE(scene.warps.empty());
    EXPECT_EQ(QPoint(scene.warps.back().x, scene.warps.back().y), savedScreen);
    EXPECT_FALSE(scene.tool<MHFrameMove>(0)->isPinned());
    EXPECT_FALSE(pane->isLoaderLocked());
}
