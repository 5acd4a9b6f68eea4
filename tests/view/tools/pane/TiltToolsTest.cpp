// Tilting resliced stacks on real panes: the reformat angles of an axial,
// sagittal or coronal reformat, and the sliding tilt of oblique planes.

#include "ToolPaneScene.h"

#include "ui/base/ModelEvents.h"
#include "view/tools/MHSlidingVoxelDegree.h"
#include "view/tools/MHVoxelDegree.h"

using toolpane::SceneFrame;
using toolpane::ToolScene;

namespace {

const QPoint kPress{100, 100};

struct SlidingFrame : SceneFrame {
    int sliding = 0x11;
    int slidingMode() const override { return sliding; }
};

// Stacks shown in a view mode, each with reconstructed images of its own.
struct TiltScene : ToolScene {
    explicit TiltScene(std::initializer_list<int> viewModes)
    {
        slidingFrame.panes = frame.panes;
        ViewContext::setMainFrame(&slidingFrame);
        int stack = 0;
        for (int mode : viewModes) {
            ImageModel* model = models[std::size_t(stack)];
            std::vector<ImageInfo*> recon;
            for (int k = 0; k < 4; ++k)
                recon.push_back(toolpane::valueRecord(100 * k, profile.get()));
            model->setReconImages(std::move(recon));
            model->setViewModeValue(mode);
            model->setFocusIndex(0);
            panes[std::size_t(stack)]->setClock(clock.clock());
            panes[std::size_t(stack)]->updateBackBuffer(-1, false);
            ++stack;
        }
        doc.setActiveModel(models[0]);
    }
    ~TiltScene() { ViewContext::setMainFrame(&frame); }
    void angles(int stack, double& a, double& b, double& c) const
    {
        models[std::size_t(stack)]->getReformatAngles(a, b, c);
    }
    // A move after the clock advanced by ms.
    void moveLater(int pane, QPoint at, int ms, Qt::KeyboardModifiers m = {})
    {
        clock.now += ms;
        move(pane, at, m);
    }
    const ImageModel::ObliqueTurn& turn(int stack) const { return models[std::size_t(stack)]->getObliqueTurn(); }

    SlidingFrame slidingFrame;
    pane_test::FakeClock clock;
};

} // namespace

TEST(ReformatTilt, ATenthOfADegreeAPixelIntoWholeTurns)
{
    struct Case {
        double a, b;
        QPoint by;
        Qt::KeyboardModifiers keys;
        double expectA, expectB;
    } cases[] = {
        {350, 0, {25, 5}, {}, 350.5, 2.5},
        {5, 0, {0, -100}, {}, 355, 0},
        {10, 20, {30, 30}, Qt::ShiftModifier, 10, 23},
        {10, 20, {-10, 40}, Qt::ShiftModifier, 14, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " by " + std::to_string(c.by.x()) + "," + std::to_string(c.by.y()));
        TiltScene scene({1});
        scene.conf.currentDrag[QXImageConf::kLeft] = MHVoxelDegree::kMouseMode;
        scene.models[0]->setReformatAngles(c.a, c.b, 0);
        scene.press(0, Qt::LeftButton, kPress, c.keys);
        // The first move starts the drag; the update follows 20 ms on.
        scene.moveLater(0, kPress + c.by, 0, c.keys);
        scene.moveLater(0, kPress + c.by, 30, c.keys);
        double a = 0, b = 0, cc = 0;
        scene.angles(0, a, b, cc);
        EXPECT_NEAR(a, c.expectA, 1e-9);
        EXPECT_NEAR(b, c.expectB, 1e-9);
        EXPECT_TRUE(scene.panes[0]->isLoaderLocked());
        EXPECT_TRUE(scene.models[0]->isHoldingBackground());
        scene.release(0, Qt::LeftButton, kPress + c.by, c.keys);
        scene.angles(0, a, b, cc);
        EXPECT_NEAR(a, c.expectA, 1e-9);
        EXPECT_NEAR(b, c.expectB, 1e-9);
        EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
        EXPECT_FALSE(scene.models[0]->isHoldingBackground());
    }
}

TEST(ReformatTilt, UpdatesAtMostEveryTenMillisecondsAndSpreadsOnRelease)
{
    TiltScene scene({1, 2});
    scene.conf.currentDrag[QXImageConf::kLeft] = MHVoxelDegree::kMouseMode;
    scene.selectAll();
    scene.models[1]->setReformatAngles(100, 200, 7);
    scene.press(0, Qt::LeftButton, kPress);
    // The drag starts; the first update waits 20 ms, later ones 10.
    scene.moveLater(0, kPress + QPoint(0, 20), 0);
    double a = 0, b = 0, c = 0;
    scene.angles(0, a, b, c);
    EXPECT_DOUBLE_EQ(a, 0);
    scene.moveLater(0, kPress + QPoint(0, 30), 15);
    scene.angles(0, a, b, c);
    EXPECT_DOUBLE_EQ(a, 0);
    scene.moveLater(0, kPress + QPoint(0, 40), 5);
    scene.angles(0, a, b, c);
    EXPECT_DOUBLE_EQ(a, 4);
    scene.moveLater(0, kPress + QPoint(0, 50), 5);
    scene.angles(0, a, b, c);
    EXPECT_DOUBLE_EQ(a, 4);
    // The other target keeps its angles until the release, then moves by
    // the same amounts with C cleared.
    scene.angles(1, a, b, c);
    EXPECT_DOUBLE_EQ(a, 100);
    scene.release(0, Qt::LeftButton, kPress + QPoint(20, 60));
    scene.angles(0, a, b, c);
    EXPECT_DOUBLE_EQ(a, 6);
    EXPECT_DOUBLE_EQ(b, 2);
    scene.angles(1, a, b, c);
    EXPECT_DOUBLE_EQ(a, 106);
    EXPECT_DOUBLE_EQ(b, 202);
    EXPECT_DOUBLE_EQ(c, 0);
}

TEST(ReformatTilt, OtherViewModesRefuseThePress)
{
    TiltScene scene({0});
    scene.conf.currentDrag[QXImageConf::kLeft] = MHVoxelDegree::kMouseMode;
    scene.press(0, Qt::LeftButton, kPress);
    EXPECT_FALSE(scene.tool<MHVoxelDegree>(0)->isDragging());
    scene.release(0, Qt::LeftButton, kPress);
}

// Sliding tilt ----------------------------------------------------------------------------

TEST(SlidingTilt, APaneWidthTurnsTwoFullTurns)
{
    TiltScene scene({6});
    // (Clear of the paging scale at the left.) The first move starts the
    // drag, the next 20 cross the pane's width.
    scene.press(0, Qt::LeftButton, QPoint(40, 100));
    for (int x = 50; x <= 50 + ToolScene::kPaneSide; x += 10)
        scene.moveLater(0, QPoint(x, 100), 20);
    EXPECT_NEAR(scene.turn(0).horizontal, 720, 1e-9);
    EXPECT_NEAR(scene.turn(0).vertical, 0, 1e-9);
    EXPECT_TRUE(scene.panes[0]->isLoaderLocked());
    const int commits = scene.turn(0).commits;
    scene.release(0, Qt::LeftButton, QPoint(50 + ToolScene::kPaneSide, 100));
    EXPECT_EQ(scene.turn(0).commits, commits + 1);
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    EXPECT_FALSE(scene.models[0]->isHoldingBackground());
}

TEST(SlidingTilt, ShiftOnADiagonalTiltsOneAxis)
{
    TiltScene scene({6});
    scene.press(0, Qt::LeftButton, kPress, Qt::ShiftModifier);
    scene.moveLater(0, kPress + QPoint(20, 20), 20, Qt::ShiftModifier);
    scene.moveLater(0, kPress + QPoint(40, 40), 20, Qt::ShiftModifier);
    EXPECT_NEAR(scene.turn(0).horizontal, 72, 1e-9);
    EXPECT_NEAR(scene.turn(0).vertical, 0, 1e-9);
    scene.release(0, Qt::LeftButton, kPress + QPoint(40, 40), Qt::ShiftModifier);
}

TEST(SlidingTilt, VerticalOnlyWhileMovingBothAxesOnRest)
{
    TiltScene scene({6});
    scene.slidingFrame.sliding = MHSlidingVoxelDegree::kVertical;
    scene.press(0, Qt::LeftButton, QPoint(50, 100));
    scene.moveLater(0, QPoint(70, 100), 20);
    scene.moveLater(0, QPoint(110, 110), 20);
    EXPECT_NEAR(scene.turn(0).horizontal, 0, 1e-9);
    EXPECT_NEAR(scene.turn(0).vertical, 36, 1e-9);
    // Within 10 ms: no update, the rest will make it with both axes.
    scene.moveLater(0, QPoint(130, 110), 5);
    EXPECT_NEAR(scene.turn(0).horizontal, 0, 1e-9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.turn(0).horizontal > 0; }, 1000));
    EXPECT_NEAR(scene.turn(0).horizontal, 72, 1e-9);
    EXPECT_NEAR(scene.turn(0).vertical, 36, 1e-9);
    scene.release(0, Qt::LeftButton, QPoint(130, 110));
}

TEST(SlidingTilt, OneUpdateTellsEachObliqueStackOnce)
{
    TiltScene scene({6, 6, 0});
    std::array<pane_test::EventSpy, 3> spies;
    for (int i = 0; i < 3; ++i)
        scene.models[std::size_t(i)]->attach(&spies[std::size_t(i)]);
    scene.press(0, Qt::LeftButton, kPress);
    scene.moveLater(0, kPress + QPoint(20, 0), 20);
    for (auto& spy : spies)
        spy.events.clear();
    scene.moveLater(0, kPress + QPoint(30, 0), 20);
    EXPECT_EQ(spies[0].count(event::ReconstructionChanged), 1);
    EXPECT_EQ(spies[1].count(event::ReconstructionChanged), 1);
    EXPECT_EQ(spies[2].count(event::ReconstructionChanged), 0);
    // Nothing else reached the dragged stack's observers.
    EXPECT_EQ(spies[0].events.size(), 1u);
    scene.release(0, Qt::LeftButton, kPress + QPoint(30, 0));
    for (int i = 0; i < 3; ++i)
        scene.models[std::size_t(i)]->detach(&spies[std::size_t(i)]);
}

TEST(SlidingTilt, OffWithoutSlidingModeAndNoTurnWithoutSize)
{
    TiltScene scene({6});
    // The pane's passive tool.
    MHSlidingVoxelDegree* sliding = nullptr;
    for (MHandler* h : scene.panes[0]->getPassiveHandlers())
        if (auto* s = dynamic_cast<MHSlidingVoxelDegree*>(h))
            sliding = s;
    ASSERT_NE(sliding, nullptr);
    scene.slidingFrame.sliding = 0;
    scene.press(0, Qt::LeftButton, kPress);
    EXPECT_FALSE(sliding->isDragging());
    scene.release(0, Qt::LeftButton, kPress);
    scene.slidingFrame.sliding = 0x11;
    scene.press(0, Qt::LeftButton, kPress);
    ASSERT_TRUE(sliding->isDragging());
    scene.panes[0]->resize(0, 0);
    EXPECT_FALSE(sliding->rotateBy(POINT{150, 150}, true));
    EXPECT_DOUBLE_EQ(scene.turn(0).horizontal, 0);
    scene.release(0, Qt::LeftButton, kPress);
}
