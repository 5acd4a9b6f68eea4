#include "ToolTestPane.h"

#include "ui/base/CommandTable.h"
#include "view/base/GestureCtrl.h"
#include "view/tools/IPaneTimers.h"
#include "view/tools/MHGesture.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using tooltest::RecordingFrame;
using tooltest::TestPane;

namespace {

struct CountingTimers : IPaneTimers {
    int stops = 0;
    void stopTimers() override { ++stops; }
    void resumeAutoPaging() override {}
    void restartMoviePaging() override {}
    void startAutoPaging(double, bool) override {}
    bool autoPagingActive() const override { return false; }
    int pagingInterval() const override { return 0; }
    bool pagingForward() const override { return true; }
    bool hasSingleFrameMovieImage() const override { return false; }
};

struct TimedPane : TestPane {
    CountingTimers timers;
    IPaneTimers* getPaneTimers() override { return &timers; }
};

struct GestureFixture : ::testing::Test {
    QXImageConf conf;
    GestureCtrl table;
    RecordingFrame frame;
    TimedPane pane;
    MHGesture* gesture = nullptr;
    QPoint at{100, 100};

    void SetUp() override
    {
        conf.currentDrag[QXImageConf::kRight] = MHGesture::kMouseMode;
        ViewContext::setConf(&conf);
        ViewContext::setGestures(&table);
        ViewContext::setMainFrame(&frame);
        gesture = new MHGesture(&pane);
        pane.addHandler(gesture);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }
    void TearDown() override
    {
        pane.QWidget::releaseMouse();
        ViewContext::setConf(nullptr);
        ViewContext::setGestures(nullptr);
        ViewContext::setMainFrame(nullptr);
    }
    void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(at), QPointF(pane.mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&pane, &e);
    }
    void press() { send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton); }
    void moveBy(int dx, int dy)
    {
        at += QPoint(dx, dy);
        send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton);
    }
    void release() { send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton); }
};

} // namespace

TEST_F(GestureFixture, RightDownRightRecordsRDRAndPostsItsCommandOnce)
{
    table.setCommand("RDR", CommandTable::idOf("NEXT_IMAGE"));
    press();
    ASSERT_TRUE(gesture->isDragging());
    EXPECT_EQ(pane.timers.stops, 1);
    moveBy(12, 0);  // beyond the threshold: started
    EXPECT_TRUE(gesture->isStarted());
    EXPECT_EQ(pane.locks, 1);
    moveBy(6, 0);
    moveBy(0, 8);
    moveBy(1, 9);
    moveBy(10, 0);
    EXPECT_EQ(gesture->getGesture(), "RDR");
    release();
    EXPECT_EQ(frame.commands, (std::vector<unsigned>{CommandTable::idOf("NEXT_IMAGE")}));
    EXPECT_FALSE(gesture->isDragging());
    EXPECT_FALSE(pane.isLoaderLocked());
    EXPECT_EQ(pane.unlocks, 1);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(gesture->getGesture(), "");
}

TEST_F(GestureFixture, EqualAmountsCountAsHorizontal)
{
    press();
    moveBy(10, 10);
    EXPECT_EQ(gesture->getGesture(), "R");
    moveBy(-5, -5);
    EXPECT_EQ(gesture->getGesture(), "RL");
    moveBy(-3, -4);
    EXPECT_EQ(gesture->getGesture(), "RLU");
    release();
}

TEST_F(GestureFixture, StepsOfOnePixelAreIgnoredUntilTwoAway)
{
    press();
    moveBy(0, 10);
    ASSERT_EQ(gesture->getGesture(), "D");
    moveBy(1, 0);  // one pixel from the last accepted point
    moveBy(0, -1);  // still under two pixels from it: ignored
    EXPECT_EQ(gesture->getGesture(), "D");
    moveBy(1, 0);  // two pixels right of the last accepted point
    EXPECT_EQ(gesture->getGesture(), "DR");
    release();
}

TEST_F(GestureFixture, ReleaseBeforeTheThresholdPostsNothing)
{
    table.setCommand("R", CommandTable::idOf("NEXT_IMAGE"));
    press();
    moveBy(9, 0);
    EXPECT_FALSE(gesture->isStarted());
    release();
    EXPECT_TRUE(frame.commands.empty());
    EXPECT_EQ(pane.locks, 0);
    EXPECT_FALSE(gesture->isDragging());
}

TEST_F(GestureFixture, UnboundGesturePostsNothingAndCancelPostsNothing)
{
    table.setCommand("L", CommandTable::idOf("PREV_IMAGE"));
    press();
    moveBy(20, 0);
    release();
    EXPECT_TRUE(frame.commands.empty());

    press();
    moveBy(-20, 0);
    pane.routeMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(gesture->isDragging());
    EXPECT_FALSE(pane.isLoaderLocked());
    release();
    EXPECT_TRUE(frame.commands.empty());
}

TEST_F(GestureFixture, PressIsRefusedWithoutItsModeOrOnAMarkedAreaOrWhileLocked)
{
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);  // left is mode 0
    EXPECT_FALSE(gesture->isDragging());
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    pane.area = 5;
    press();
    EXPECT_FALSE(gesture->isDragging());
    release();
    pane.area = 0;
    pane.setLoaderLocked(true);
    press();
    EXPECT_FALSE(gesture->isDragging());
    release();
    pane.setLoaderLocked(false);
    conf.setMouseModeFlag(MHGesture::kMouseMode, true);  // switched on for every button
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(gesture->isDragging());
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}
