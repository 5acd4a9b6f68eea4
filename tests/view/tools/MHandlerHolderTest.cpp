#include "ToolTestPane.h"

#include "view/base/VirtualKey.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using tooltest::RecordingTool;
using tooltest::TestPane;

namespace {

// A mouse event with the given button state, sent as the window system would.
void sendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint pos)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

struct RouterFixture : ::testing::Test {
    std::unique_ptr<TestPane> pane = std::make_unique<TestPane>();
    std::vector<std::string> log;
    RecordingTool* first = nullptr;
    RecordingTool* second = nullptr;
    RecordingTool* third = nullptr;
    QXImageConf conf;

    void SetUp() override
    {
        ViewContext::setConf(&conf);
        first = new RecordingTool(pane.get(), "first", &log, MHandler::kLeft);
        second = new RecordingTool(pane.get(), "second", &log);
        third = new RecordingTool(pane.get(), "third", &log, MHandler::kRight);
        pane->addHandler(first);
        pane->addHandler(second);
        pane->addHandler(third);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }
    void TearDown() override
    {
        if (pane)
            pane->QWidget::releaseMouse();
        ViewContext::setConf(nullptr);
    }
    // Press, release, double click, release, as X11 delivers a double click.
    void doubleClick(Qt::MouseButton button, QPoint pos)
    {
        QTest::mousePress(pane.get(), button, Qt::NoModifier, pos);
        QTest::mouseRelease(pane.get(), button, Qt::NoModifier, pos);
        QTest::mouseDClick(pane.get(), button, Qt::NoModifier, pos);
        QTest::mouseRelease(pane.get(), button, Qt::NoModifier, pos);
    }
};

} // namespace

TEST_F(RouterFixture, WheelReachesEveryToolWhateverItsMaskAndDrag)
{
    second->takePress = true;
    sendMouse(*pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    ASSERT_TRUE(second->isDragging());
    log.clear();
    pane->routeMessage(WM_MOUSEWHEEL, makeWheelParam(-120, 0), makePointParam(300, 200));
    EXPECT_EQ(log, (std::vector<std::string>{"first:wheel", "second:wheel", "third:wheel"}));
    EXPECT_EQ(first->wheelDelta, -120);
    EXPECT_EQ(third->wheelDelta, -120);
}

TEST_F(RouterFixture, DoubleClickStopsAtTheFirstToolThatTakesIt)
{
    second->takeDoubleClick = true;
    doubleClick(Qt::LeftButton, QPoint(20, 30));
    // Presses are seen by every tool of the button, double clicks only up to
    // the taker.
    EXPECT_EQ(log, (std::vector<std::string>{"first:down1", "second:down1", "first:dbl1", "second:dbl1"}));
    ASSERT_GE(pane->routed.size(), 4u);
    EXPECT_EQ(pane->routed[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(pane->routed[1].message, WM_LBUTTONUP);
    EXPECT_EQ(pane->routed[2].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(pane->routed[3].message, WM_LBUTTONUP);
    EXPECT_EQ(pointFromParam(pane->routed[2].lParam), (POINT{20, 30}));
}

TEST_F(RouterFixture, SingleClickIsSeenByAllEvenAfterOneTookIt)
{
    first->takePress = true;
    sendMouse(*pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"first:down1", "second:down1"}));
    log.clear();
    sendMouse(*pane, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton | Qt::LeftButton, QPoint(5, 5));
    // No read-out shown: no chord, and the left drag goes on.
    EXPECT_EQ(log, (std::vector<std::string>{"second:down4", "third:down4"}));
    EXPECT_TRUE(first->isDragging());
}

TEST_F(RouterFixture, RightPressWithLeftHeldAndReadoutShownTakesTheChord)
{
    first->takePress = true;
    first->lockOnPress = true;
    second->takePress = true;
    pane->readoutShown = true;
    sendMouse(*pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    ASSERT_TRUE(first->isDragging() && second->isDragging());
    EXPECT_EQ(pane->getCaptureCount(), 2);
    EXPECT_EQ(QWidget::mouseGrabber(), pane.get());
    EXPECT_EQ(pane->locks, 1);

    sendMouse(*pane, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton | Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(pane->readoutCopies, 1);
    EXPECT_FALSE(first->isDragging());
    EXPECT_FALSE(second->isDragging());
    EXPECT_FALSE(third->isDragging());
    EXPECT_EQ(pane->unlocks, 1);
    EXPECT_FALSE(pane->isLoaderLocked());
    EXPECT_FALSE(pane->isLeftDown() || pane->isRightDown() || pane->isMiddleDown());
    EXPECT_EQ(pane->getCaptureCount(), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // The second tool took the right press and lost it to the chord.
    EXPECT_EQ(second->cancels, 2);
}

TEST_F(RouterFixture, PressOfTheSameButtonWhileDraggingCancelsFirst)
{
    second->takePress = true;
    sendMouse(*pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    ASSERT_EQ(second->cancels, 0);
    sendMouse(*pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(50, 50));
    EXPECT_EQ(second->cancels, 1);
    EXPECT_TRUE(second->isDragging());
    EXPECT_EQ(second->getDragStart(), (POINT{50, 50}));
    EXPECT_EQ(pane->getCaptureCount(), 1);
}

TEST_F(RouterFixture, TwoDraggingToolsShareOneGrab)
{
    first->takePress = true;
    second->takePress = true;
    QTest::mousePress(pane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(pane->getCaptureCount(), 2);
    EXPECT_EQ(QWidget::mouseGrabber(), pane.get());
    first->endDrag();
    EXPECT_EQ(pane->getCaptureCount(), 1);
    EXPECT_EQ(QWidget::mouseGrabber(), pane.get());
    QTest::mouseRelease(pane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(second->isDragging());
    EXPECT_EQ(pane->getCaptureCount(), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(RouterFixture, LastCaptureReleaseEndsTheLoaderLockOnce)
{
    second->takePress = true;
    second->lockOnPress = true;
    QTest::mousePress(pane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(pane->isLoaderLocked());
    QTest::mouseRelease(pane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(pane->isLoaderLocked());
    EXPECT_EQ(pane->unlocks, 1);
    pane->setLoaderLocked(false);
    EXPECT_EQ(pane->unlocks, 1);
}

TEST_F(RouterFixture, MoveAnsweredFalseCancelsTheDrag)
{
    second->takePress = true;
    second->keepMoving = false;
    sendMouse(*pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    sendMouse(*pane, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(8, 5));
    EXPECT_FALSE(second->isDragging());
    EXPECT_EQ(second->cancels, 1);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(RouterFixture, FocusLossDeactivationAndForeignCaptureCancelDrags)
{
    struct Case {
        unsigned message;
        WPARAM wParam;
        bool ownWindow;
        bool cancels;
    };
    const Case cases[] = {
        {WM_KILLFOCUS, 0, false, true},
        {WM_NCACTIVATE, 0, false, true},
        {WM_NCACTIVATE, 1, false, false},
        {WM_CAPTURECHANGED, 0, false, true},
        {WM_CAPTURECHANGED, 0, true, false},
    };
    for (const Case& c : cases) {
        second->takePress = true;
        sendMouse(*pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
        ASSERT_TRUE(second->isDragging());
        const LPARAM lParam = c.ownWindow ? reinterpret_cast<LPARAM>(static_cast<QWidget*>(pane.get())) : 0;
        EXPECT_FALSE(pane->routeMessage(c.message, c.wParam, lParam));
        EXPECT_EQ(!second->isDragging(), c.cancels) << c.message << " " << c.wParam;
        second->endDrag();
    }
}

TEST_F(RouterFixture, DeleteKeyWithTheBaseAnswerIsHandled)
{
    EXPECT_TRUE(pane->routeMessage(WM_KEYDOWN, vk::Delete, 1));
    EXPECT_FALSE(pane->routeMessage(WM_KEYDOWN, vk::Escape, 1));
    QTest::keyClick(pane.get(), Qt::Key_Delete);
    ASSERT_FALSE(pane->routed.empty());
    EXPECT_EQ(pane->routed.back().message, WM_KEYDOWN);
    EXPECT_EQ(pane->routed.back().wParam, vk::Delete);
}

TEST_F(RouterFixture, CancelAllStopsEverything)
{
    first->takePress = true;
    first->lockOnPress = true;
    sendMouse(*pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    pane->cancelAll();
    EXPECT_FALSE(first->isDragging());
    EXPECT_EQ(pane->unlocks, 1);
    EXPECT_FALSE(pane->isLeftDown());
    EXPECT_EQ(pane->getCaptureCount(), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(RouterFixture, ToolDeletingTheHolderLeavesTheMessageConsumed)
{
    // Direct routing: the router touches nothing of the dead holder.
    TestPane* raw = pane.get();
    second->onPress = [this] { pane.reset(); };
    EXPECT_TRUE(raw->routeMessage(WM_LBUTTONDOWN, MK_LBUTTON, makePointParam(5, 5)));
    EXPECT_EQ(pane, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:down1", "second:down1"}));

    // Through the window: the pane reports the event consumed.
    pane = std::make_unique<TestPane>();
    log.clear();
    auto* tool = new RecordingTool(pane.get(), "killer", &log);
    auto* after = new RecordingTool(pane.get(), "after", &log);
    pane->addHandler(tool);
    pane->addHandler(after);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    tool->onPress = [this] { pane.release()->deleteLater(); };
    QPointer<QWidget> watch(pane.get());
    sendMouse(*pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(log, (std::vector<std::string>{"killer:down1", "after:down1"}));
}

TEST_F(RouterFixture, ToolDeletingTheWidgetInsideItsEventIsSafe)
{
    QPointer<QWidget> watch(pane.get());
    second->onPress = [this] { pane.reset(); };
    QWidget* raw = pane.get();
    sendMouse(*raw, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(log, (std::vector<std::string>{"first:down1", "second:down1"}));
}

TEST(DragThresholdTest, MarginFromTheSettingsAtLeastOnePixel)
{
    struct Case {
        int margin;
        POINT move;
        bool beyond;
    };
    const Case cases[] = {
        {10, {9, 9}, false}, {10, {10, 0}, true}, {10, {0, -10}, true}, {10, {-9, 9}, false},
        {9, {9, 0}, true},   {9, {8, 8}, false},  {0, {0, 0}, false},   {0, {1, 0}, true},
        {-5, {0, 0}, false}, {-5, {0, 1}, true},
    };
    QXImageConf conf;
    ViewContext::setConf(&conf);
    TestPane pane;
    MHandler tool(&pane);
    tool.beginDrag(POINT{100, 100});
    for (const Case& c : cases) {
        conf.dragMargin = c.margin;
        EXPECT_EQ(tool.isBeyondDragThreshold(POINT{100 + c.move.x, 100 + c.move.y}), c.beyond)
            << "margin " << c.margin << " move " << c.move.x << "," << c.move.y;
    }
    tool.endDrag();
    ViewContext::setConf(nullptr);
    EXPECT_EQ(MHandler::dragMargin(), 10);
}
