#include "ToolTestPane.h"

#include "view/base/KeyState.h"
#include "view/base/VirtualKey.h"
#include "view/tools/VirtualKeyFromEvent.h"

#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using tooltest::TestPane;

namespace {

RouterMessage translate(RouterInput& input, const QEvent& e, bool* made = nullptr)
{
    RouterMessage m;
    bool ok = input.toRouterMessage(&e, m);
    if (made)
        *made = ok;
    return m;
}

QWheelEvent wheelEvent(QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return QWheelEvent(QPointF(10, 10), QPointF(610, 410), QPoint(), angle, Qt::NoButton, mods, Qt::NoScrollPhase,
                       false);
}

} // namespace

TEST(RouterInputTest, MouseEventsBecomeOneMessageEach)
{
    TestPane pane;
    RouterInput& input = *pane.input;
    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        unsigned message;
        WPARAM keys;
    };
    const Case cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, WM_LBUTTONDOWN, MK_LBUTTON},
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, WM_LBUTTONUP, 0},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, WM_LBUTTONDBLCLK, MK_LBUTTON},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton | Qt::LeftButton, WM_RBUTTONDOWN,
         MK_RBUTTON | MK_LBUTTON},
        {QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, WM_RBUTTONUP, MK_LBUTTON},
        {QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, WM_RBUTTONDBLCLK, MK_RBUTTON},
        {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, WM_MBUTTONDOWN, MK_MBUTTON},
        {QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, WM_MBUTTONUP, 0},
        {QEvent::MouseButtonDblClick, Qt::MiddleButton, Qt::MiddleButton, WM_MBUTTONDBLCLK, MK_MBUTTON},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, WM_MOUSEMOVE, MK_LBUTTON},
    };
    for (const Case& c : cases) {
        QMouseEvent e(c.type, QPointF(-3, 70000), QPointF(0, 0), c.button, c.held, Qt::ShiftModifier);
        bool made = false;
        RouterMessage m = translate(input, e, &made);
        ASSERT_TRUE(made);
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.wParam, c.keys | MK_SHIFT);
        // Two signed 16-bit halves: y wraps as a 16-bit value does.
        EXPECT_EQ(pointFromParam(m.lParam), (POINT{-3, static_cast<std::int16_t>(70000)}));
        EXPECT_TRUE(KeyState::current().shift);
    }
    QMouseEvent back(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(0, 0), Qt::BackButton, Qt::BackButton,
                     Qt::NoModifier);
    bool made = true;
    translate(input, back, &made);
    EXPECT_FALSE(made);
    EXPECT_FALSE(KeyState::current().shift);
}

TEST(RouterInputTest, WheelIsSummedToWholeNotchesAndTakesTheHorizontalAmountWhenAlone)
{
    TestPane pane;
    RouterInput& input = *pane.input;
    bool made = true;
    auto half = wheelEvent(QPoint(0, 60));
    translate(input, half, &made);
    EXPECT_FALSE(made);
    EXPECT_EQ(input.pendingWheel(), 60);
    RouterMessage m = translate(input, half, &made);
    ASSERT_TRUE(made);
    EXPECT_EQ(m.message, WM_MOUSEWHEEL);
    EXPECT_EQ(wheelDeltaFromParam(m.wParam), 120);
    EXPECT_EQ(pointFromParam(m.lParam), (POINT{610, 410}));  // the screen point
    EXPECT_EQ(input.pendingWheel(), 0);

    auto altWheel = wheelEvent(QPoint(-240, 0), Qt::AltModifier);
    m = translate(input, altWheel, &made);
    ASSERT_TRUE(made);
    EXPECT_EQ(wheelDeltaFromParam(m.wParam), -240);
    EXPECT_TRUE(KeyState::current().alt);

    auto fine = wheelEvent(QPoint(0, -50));
    translate(input, fine, &made);
    translate(input, fine, &made);
    EXPECT_FALSE(made);
    m = translate(input, fine, &made);
    ASSERT_TRUE(made);
    EXPECT_EQ(wheelDeltaFromParam(m.wParam), -120);
    EXPECT_EQ(input.pendingWheel(), -30);
}

TEST(RouterInputTest, FocusDeactivationAndGrabEnd)
{
    TestPane pane;
    struct Case {
        QEvent::Type type;
        unsigned message;
    };
    const Case cases[] = {{QEvent::FocusOut, WM_KILLFOCUS},
                          {QEvent::WindowDeactivate, WM_NCACTIVATE},
                          {QEvent::UngrabMouse, WM_CAPTURECHANGED}};
    for (const Case& c : cases) {
        QEvent e(c.type);
        bool made = false;
        RouterMessage m = translate(*pane.input, e, &made);
        ASSERT_TRUE(made);
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.wParam, 0u);
        EXPECT_EQ(m.lParam, 0);
    }
    QEvent other(QEvent::Enter);
    bool made = true;
    translate(*pane.input, other, &made);
    EXPECT_FALSE(made);
}

TEST(RouterInputTest, VirtualKeysOfQtKeys)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        quint32 scanCode;
        unsigned expected;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 0, 'A'},
        {Qt::Key_Z, Qt::ShiftModifier, 0, 'Z'},
        {Qt::Key_1, Qt::NoModifier, 0, '1'},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, '1'},  // no key code: the symbol table
        {Qt::Key_Exclam, Qt::ShiftModifier, 10, '1'},  // X11 key code of the 1 key
        {Qt::Key_Percent, Qt::ShiftModifier, 14, '5'},
        {Qt::Key_Equal, Qt::ShiftModifier, 20, vk::OemMinus},
        {Qt::Key_At, Qt::NoModifier, 34, vk::Oem3},
        {Qt::Key_Backslash, Qt::NoModifier, 97, vk::Oem102},
        {Qt::Key_Colon, Qt::NoModifier, 0, vk::Oem1},
        {Qt::Key_BracketLeft, Qt::NoModifier, 0, vk::Oem4},
        {Qt::Key_5, Qt::KeypadModifier, 0, vk::Numpad0 + 5},
        {Qt::Key_Slash, Qt::KeypadModifier, 0, vk::Divide},
        {Qt::Key_Plus, Qt::KeypadModifier, 0, vk::Add},
        {Qt::Key_Period, Qt::KeypadModifier, 0, vk::Decimal},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, vk::Return},
        {Qt::Key_Home, Qt::ShiftModifier, 0, vk::Home},
        {Qt::Key_F11, Qt::NoModifier, 0, vk::F1 + 10},
        {Qt::Key_Delete, Qt::NoModifier, 0, vk::Delete},
        {Qt::Key_Space, Qt::NoModifier, 0, vk::Space},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0, vk::Tab},
        {Qt::Key_Launch0, Qt::NoModifier, 0, 0},
    };
    for (const Case& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.scanCode, 0, 0);
        EXPECT_EQ(util::virtualKeyFromEvent(e), c.expected) << std::hex << c.key;
    }
}

TEST(RouterInputTest, KeyPressesTellTheModifiersAndWhichShift)
{
    TestPane pane;
    // As X11 sends them: the state before the event (Qt turns the Shift bit).
    QKeyEvent shiftLeft(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 50, 0xffe1, 0);
    RouterMessage m = translate(*pane.input, shiftLeft);
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wParam, vk::Shift);
    EXPECT_TRUE(KeyState::current().leftShift);
    EXPECT_FALSE(KeyState::current().rightShift);
    QKeyEvent one(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10, 0x21, 0, "!", true);
    m = translate(*pane.input, one);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('1'));
    EXPECT_NE(m.lParam & (LPARAM{1} << 30), 0);  // auto-repeat
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 50, 0xffe1, 0);
    bool made = true;
    translate(*pane.input, release, &made);
    EXPECT_FALSE(made);
    EXPECT_FALSE(KeyState::current().shift);
    EXPECT_FALSE(KeyState::current().leftShift);
}

TEST(RouterInputTest, HoverRequestDeliversOnceAtTheLastPointAfterRest)
{
    TestPane pane;
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    std::vector<RouterMessage> hovers;
    pane.input->setHoverSink([&](const RouterMessage& m) { hovers.push_back(m); });
    pane.input->requestHover(30);
    for (int i = 0; i < 4; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(10 + i, 20), QPointF(0, 0), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&pane, &move);
        QTest::qWait(10);
    }
    EXPECT_TRUE(hovers.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hovers.empty(); }, 2000));
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(hovers[0].message, WM_MOUSEHOVER);
    EXPECT_EQ(pointFromParam(hovers[0].lParam), (POINT{13, 20}));
    QTest::qWait(60);
    EXPECT_EQ(hovers.size(), 1u);
    EXPECT_FALSE(pane.input->isHoverRequested());
}
