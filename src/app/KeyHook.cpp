#include "app/KeyHook.h"

#include "platform/WindowMessageEvent.h"
#include "view/tools/VirtualKeyFromEvent.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

namespace {
constexpr std::uint32_t kKeyHookMessage = 0x43C;
constexpr std::intptr_t kRepeatFlag = 0x40000000;
constexpr std::intptr_t kReleaseFlag = static_cast<std::intptr_t>(0x80000000u);
} // namespace

KeyHook::KeyHook(QWidget* frame) : frame_(frame)
{
    activeCheck_ = [] { return QApplication::activeWindow() != nullptr; };
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

KeyHook::~KeyHook()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool KeyHook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // A key event passes the filter once for each widget it propagates to:
    // it is told once, at the widget that has the focus (or the window
    // when nothing has it).
    if (!watched->isWidgetType() || !frame_)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : !widget->isWindow())
        return false;
    if (!activeCheck_ || !activeCheck_())
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const unsigned code = util::virtualKeyFromEvent(*key);
    if (code == 0)
        return false;
    std::intptr_t flags = 0;
    if (key->isAutoRepeat())
        flags |= kRepeatFlag;
    if (event->type() == QEvent::KeyRelease)
        flags |= kRepeatFlag | kReleaseFlag;
    auto modifiers = std::make_shared<Modifiers>();
    modifiers->shift = key->modifiers() & Qt::ShiftModifier;
    modifiers->ctrl = key->modifiers() & Qt::ControlModifier;
    modifiers->alt = key->modifiers() & Qt::AltModifier;
    QCoreApplication::postEvent(frame_, new WindowMessageEvent(kKeyHookMessage, static_cast<std::intptr_t>(code),
                                                                flags, std::move(modifiers)));
    return false;
}
