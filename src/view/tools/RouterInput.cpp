#include "view/tools/RouterInput.h"

#include "view/base/KeyState.h"
#include "view/tools/VirtualKeyFromEvent.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

namespace {

constexpr quint32 kShiftLeftKeysym = 0xffe1;
constexpr quint32 kShiftRightKeysym = 0xffe2;
constexpr int kWheelNotch = 120;

void takeModifiers(Qt::KeyboardModifiers modifiers)
{
    KeyState& state = KeyState::current();
    state.shift = modifiers & Qt::ShiftModifier;
    state.ctrl = modifiers & Qt::ControlModifier;
    state.alt = modifiers & Qt::AltModifier;
    if (!state.shift)
        state.leftShift = state.rightShift = false;
}

WPARAM mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// The message of a button event: base + 0 down, + 1 up, + 2 double click.
unsigned buttonMessage(Qt::MouseButton button, unsigned offset)
{
    switch (button) {
    case Qt::LeftButton: return WM_LBUTTONDOWN + offset;
    case Qt::RightButton: return WM_RBUTTONDOWN + offset;
    case Qt::MiddleButton: return WM_MBUTTONDOWN + offset;
    default: return 0;
    }
}

// Which Shift key a press or release of a Shift key concerns (X11 keysyms).
void noteShiftKey(const QKeyEvent& key, bool down)
{
    KeyState& state = KeyState::current();
    if (key.nativeVirtualKey() == kShiftLeftKeysym)
        state.leftShift = down;
    else if (key.nativeVirtualKey() == kShiftRightKeysym)
        state.rightShift = down;
}

} // namespace

RouterInput::RouterInput(QWidget* owner) : QObject(owner), pane(owner), hoverTimer(new QTimer(this))
{
    hoverTimer->setSingleShot(true);
    connect(hoverTimer, &QTimer::timeout, this, &RouterInput::onHoverTimeout);
}

RouterInput::~RouterInput() = default;

bool RouterInput::toRouterMessage(const QEvent* event, RouterMessage& out)
{
    out = RouterMessage{};
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        takeModifiers(mouse->modifiers());
        const QPoint p = mouse->position().toPoint();
        out.wParam = mouseKeys(mouse->buttons(), mouse->modifiers());
        out.lParam = makePointParam(p.x(), p.y());
        if (event->type() == QEvent::MouseMove) {
            out.message = WM_MOUSEMOVE;
            lastPoint = p;
            lastKeys = out.wParam;
            if (hoverRequested)
                hoverTimer->start();
            return true;
        }
        const unsigned offset = event->type() == QEvent::MouseButtonPress     ? 0
                                : event->type() == QEvent::MouseButtonRelease ? 1
                                                                              : 2;
        out.message = buttonMessage(mouse->button(), offset);
        return out.message != 0;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<const QWheelEvent*>(event);
        takeModifiers(wheel->modifiers());
        // Alt turns a vertical wheel horizontal on X11: the horizontal amount
        // stands for the wheel when there is no vertical one.
        const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        wheelRest += delta;
        const int whole = wheelRest / kWheelNotch * kWheelNotch;
        if (whole == 0)
            return false;
        wheelRest -= whole;
        const QPoint screen = wheel->globalPosition().toPoint();
        out.message = WM_MOUSEWHEEL;
        out.wParam = makeWheelParam(whole, mouseKeys(wheel->buttons(), wheel->modifiers()));
        out.lParam = makePointParam(screen.x(), screen.y());
        return true;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        takeModifiers(key->modifiers());
        noteShiftKey(*key, true);
        unsigned code = util::virtualKeyFromEvent(*key);
        if (code == 0)
            return false;
        out.message = WM_KEYDOWN;
        out.wParam = code;
        // Bit 30: the key was already down (an auto-repeat).
        out.lParam = key->isAutoRepeat() ? (LPARAM{1} << 30) | 1 : 1;
        return true;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        takeModifiers(key->modifiers());
        noteShiftKey(*key, false);
        return false;
    }
    case QEvent::FocusOut:
        out.message = WM_KILLFOCUS;
        return true;
    case QEvent::WindowDeactivate:
        out.message = WM_NCACTIVATE;
        out.wParam = 0;
        return true;
    case QEvent::UngrabMouse:
        // The window that takes the capture is not known: never the pane.
        out.message = WM_CAPTURECHANGED;
        out.lParam = 0;
        return true;
    default:
        return false;
    }
}

void RouterInput::requestHover(int milliseconds)
{
    hoverRequested = true;
    hoverTimer->start(milliseconds > 0 ? milliseconds : 1);
}

void RouterInput::cancelHover()
{
    hoverRequested = false;
    hoverTimer->stop();
}

void RouterInput::onHoverTimeout()
{
    if (!hoverRequested)
        return;
    hoverRequested = false;
    if (hoverSink)
        hoverSink(RouterMessage{WM_MOUSEHOVER, lastKeys, makePointParam(lastPoint.x(), lastPoint.y())});
}
