#include "ToolPaneScene.h"

#include "view/tools/MHNextSeries.h"

#include <QElapsedTimer>
#include <QTimer>

using toolpane::ToolScene;

namespace {

const QPoint kInside{100, 100};

struct WheelCase {
    const char* name;
    bool accel;
    int delta;
    Qt::KeyboardModifiers modifiers;
    int start;
    int expected;
};

} // namespace

TEST(WheelPaging, StepsByDeltaAccelerationAndTheTenKey)
{
    const WheelCase cases[] = {
        {"fine delta with acceleration pages one", true, -60, {}, 5, 6},
        {"two notches back", true, 240, {}, 25, 23},
        {"two notches back with Alt pages twenty", true, 240, Qt::AltModifier, 25, 5},
        {"four notches without acceleration page one", false, -480, {}, 5, 6},
        {"Alt without acceleration pages one page of ten", false, -120, Qt::AltModifier, 5, 15},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        ToolScene scene(30);
        scene.conf.pagingAccel = c.accel;
        scene.models[0]->setFocusIndex(c.start);
        if (std::abs(c.delta) < 120) {
            scene.routeWheel(0, c.delta, kInside);
        } else {
            scene.wheel(0, c.delta, kInside, c.modifiers);
        }
        EXPECT_EQ(scene.focus(0), c.expected);
        EXPECT_EQ(scene.focus(1), 0);
    }
}

TEST(WheelPaging, FineWheelEventsAddUpToANotch)
{
    ToolScene scene;
    scene.conf.pagingAccel = true;
    scene.wheel(0, -60, kInside);
    EXPECT_EQ(scene.focus(0), 0);
    scene.wheel(0, -60, kInside);
    EXPECT_EQ(scene.focus(0), 1);
}

TEST(WheelPaging, AltWithoutAccelerationPagesOneTilePage)
{
    ToolScene scene(20);
    scene.models[0]->setPanelDivide(2, 2, 0);
    scene.models[0]->setFocusIndex(8);
    scene.wheel(0, 120, kInside, Qt::AltModifier);
    EXPECT_EQ(scene.focus(0), 4);
    scene.wheel(0, -120, kInside, Qt::AltModifier);
    EXPECT_EQ(scene.focus(0), 8);
}

TEST(WheelPaging, LoopWrapsAtTheEndsOnlyWhenOn)
{
    ToolScene scene;
    scene.models[0]->setFocusIndex(9);
    scene.wheel(0, -120, kInside);
    EXPECT_EQ(scene.focus(0), 9);
    scene.conf.pagingLoop = true;
    scene.wheel(0, -120, kInside);
    EXPECT_EQ(scene.focus(0), 0);
    scene.wheel(0, 120, kInside);
    EXPECT_EQ(scene.focus(0), 9);
}

TEST(WheelPaging, RateLimitSpreadsStepsWithoutBlockingTheEventLoop)
{
    ToolScene scene(20);
    scene.conf.pagingAccel = true;
    scene.conf.pagingLimit = 10;
    scene.conf.accelTimer = 1000;
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&ticks] { ++ticks; });
    other.start(10);
    MHPaging* paging = scene.tool<MHPaging>(0);
    ASSERT_NE(paging, nullptr);
    QElapsedTimer clock;
    clock.start();
    scene.wheel(0, -600, kInside);
    // The first step at once, the others later.
    EXPECT_EQ(scene.focus(0), 1);
    EXPECT_EQ(paging->pendingSteps(), 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paging->pendingSteps() == 0; }, 3000));
    EXPECT_GE(clock.elapsed(), 390);
    EXPECT_EQ(scene.focus(0), 5);
    // The other timer kept firing meanwhile (a sleep would have starved it).
    EXPECT_GE(ticks, 15);
}

TEST(WheelPaging, NewWheelOrPressDropsPendingSteps)
{
    ToolScene scene(30);
    scene.conf.pagingAccel = true;
    scene.conf.pagingLimit = 10;
    scene.conf.accelTimer = 1000;
    MHPaging* paging = scene.tool<MHPaging>(0);
    scene.wheel(0, -600, kInside);
    EXPECT_EQ(paging->pendingSteps(), 4);
    scene.press(0, Qt::LeftButton, kInside);
    scene.release(0, Qt::LeftButton, kInside);
    EXPECT_EQ(paging->pendingSteps(), 0);
    QTest::qWait(250);
    EXPECT_EQ(scene.focus(0), 1);
    // A new message replaces the old one's steps (its own first step is
    // paced after the last step too).
    scene.wheel(0, -600, kInside);
    scene.wheel(0, 240, kInside);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paging->pendingSteps() == 0; }, 3000));
    EXPECT_EQ(scene.focus(0), 0);
}

TEST(WheelPaging, AccelTimerEndsALongMessage)
{
    ToolScene scene(30);
    scene.conf.pagingAccel = true;
    scene.conf.pagingLimit = 10;
    scene.conf.accelTimer = 250;
    MHPaging* paging = scene.tool<MHPaging>(0);
    scene.wheel(0, -1200, kInside);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paging->pendingSteps() == 0; }, 3000));
    EXPECT_GE(scene.focus(0), 2);
    EXPECT_LE(scene.focus(0), 4);
}

TEST(WheelPaging, ShiftPagesTheLayoutByOneGridPage)
{
    ToolScene scene;
    scene.doc.getModelAt(12, true);
    scene.conf.stackPagingMode = 3;
    scene.conf.panelColumns = 2;
    scene.conf.panelRows = 2;
    scene.conf.layoutJoinMonitor = false;
    ASSERT_TRUE(scene.doc.setFirstStackIndex(4));
    scene.wheel(0, -120, kInside, Qt::ShiftModifier);
    EXPECT_EQ(scene.doc.getFirstStackIndex(), 8);
    scene.wheel(0, 240, kInside, Qt::ShiftModifier);
    EXPECT_EQ(scene.doc.getFirstStackIndex(), 0);
    scene.wheel(0, 120, kInside, Qt::ShiftModifier);
    EXPECT_EQ(scene.doc.getFirstStackIndex(), 0);  // refused below the first stack
    EXPECT_EQ(scene.frame.relayouts, 3);
    EXPECT_EQ(scene.focus(0), 0);
}

TEST(WheelPaging, LineLayoutPagingAndMoveToShift)
{
    ToolScene scene(30);
    scene.doc.getModelAt(12, true);
    scene.conf.panelColumns = 3;
    scene.conf.panelRows = 2;
    scene.conf.stackPagingMode = 2;
    scene.wheel(0, -120, kInside, Qt::ShiftModifier);
    EXPECT_EQ(scene.doc.getFirstStackIndex(), 3);
    // "moveto": no layout paging, Shift is the ten key.
    scene.conf.stackPagingMode = 4;
    scene.conf.pagingAccel = true;
    scene.wheel(0, -120, kInside, Qt::ShiftModifier);
    EXPECT_EQ(scene.doc.getFirstStackIndex(), 3);
    EXPECT_EQ(scene.focus(0), 10);
}

TEST(WheelPaging, OnMousePagingActivatesTheStackUnderTheCursor)
{
    ToolScene scene;
    scene.conf.onMousePaging = true;
    scene.doc.setActiveModel(scene.models[0]);
    // The wheel reaches pane 0, with the pointer over pane 2.
    scene.wheel(0, -120, QPoint(2 * ToolScene::kPaneSide + 50, 50));
    EXPECT_EQ(scene.doc.getActiveModel(), scene.models[2]);
    EXPECT_TRUE(scene.models[2]->isSelected());
    EXPECT_EQ(scene.focus(2), 1);
    EXPECT_EQ(scene.focus(0), 0);
}

TEST(WheelPaging, WithoutOnMousePagingTheActiveStackPages)
{
    ToolScene scene;
    scene.doc.setActiveModel(scene.models[1]);
    scene.wheel(0, -120, kInside);
    EXPECT_EQ(scene.focus(1), 1);
    EXPECT_EQ(scene.focus(0), 0);
    // Ctrl with ISORATE:MOUSE: the stack under the cursor alone.
    scene.conf.isorateMouseOff = false;
    scene.wheel(0, -120, kInside, Qt::ControlModifier);
    EXPECT_EQ(scene.focus(0), 1);
    EXPECT_EQ(scene.focus(1), 1);
}

TEST(WheelPaging, AWheelOverTheStereoWindowActsOnTheStackItMirrors)
{
    ToolScene scene;
    scene.conf.isorateMouseOff = false;
    const QPoint origin = scene.parent.mapToGlobal(QPoint(0, 0));
    scene.frame.mainWindow = RECT{origin.x(), origin.y(), origin.x() + 600, origin.y() + 200};
    scene.frame.stereo = RECT{origin.x() + 1000, origin.y(), origin.x() + 1600, origin.y() + 200};
    scene.frame.stereoShown = true;
    // Over the stereo window's copy of pane 1.
    scene.wheel(0, -120, QPoint(1000 + ToolScene::kPaneSide + 50, 50), Qt::ControlModifier);
    EXPECT_EQ(scene.focus(1), 1);
    EXPECT_EQ(scene.focus(0), 0);
    // Hidden, the same point is over no pane.
    scene.frame.stereoShown = false;
    scene.wheel(0, -120, QPoint(1000 + ToolScene::kPaneSide + 50, 50), Qt::ControlModifier);
    EXPECT_EQ(scene.focus(1), 1);
}

TEST(WheelPaging, NothingWhileAnotherToolHoldsTheLoader)
{
    ToolScene scene;
    scene.panes[0]->setLoaderLocked(true);
    scene.wheel(0, -120, kInside);
    EXPECT_EQ(scene.focus(0), 0);
    scene.panes[0]->setLoaderLocked(false);
}

TEST(NextSeriesClick, MiddleClickOnAMovieInCardiologyModePostsTheCommand)
{
    ToolScene scene;
    scene.makeMovie(0);
    scene.frame.cardiology = true;
    scene.press(0, Qt::MiddleButton, kInside);
    scene.release(0, Qt::MiddleButton, kInside);
    ASSERT_EQ(scene.frame.commands.size(), 1u);
    EXPECT_EQ(scene.frame.commands[0], MHNextSeries::kNextSeriesCommand);
}

TEST(NextSeriesClick, NoCommandAfterAMoveOfTheMarginOrWithoutTheMode)
{
    ToolScene scene;
    scene.makeMovie(0);
    scene.frame.cardiology = true;
    scene.conf.dragMargin = 10;
    scene.press(0, Qt::MiddleButton, kInside);
    scene.move(0, kInside + QPoint(10, 0));
    scene.release(0, Qt::MiddleButton, kInside + QPoint(10, 0));
    EXPECT_TRUE(scene.frame.commands.empty());
    scene.frame.cardiology = false;
    scene.press(0, Qt::MiddleButton, kInside);
    scene.release(0, Qt::MiddleButton, kInside);
    EXPECT_TRUE(scene.frame.commands.empty());
    // A stack that is no movie.
    scene.frame.cardiology = true;
    scene.press(1, Qt::MiddleButton, kInside);
    scene.release(1, Qt::MiddleButton, kInside);
    EXPECT_TRUE(scene.frame.commands.empty());
}
