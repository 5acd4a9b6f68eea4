#include "view/tools/GlobalKeyFilter.h"

#include "view/base/IMainFrame.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/KeyState.h"
#include "view/base/ViewContext.h"
#include "view/tools/VirtualKeyFromEvent.h"

#include <QApplication>
#include <QKeyEvent>

GlobalKeyFilter::GlobalKeyFilter(KeyConfigCtrl* table, QObject* parent) : QObject(parent), keys(table)
{
    activeCheck = [] { return QApplication::activeWindow() != nullptr; };
}

bool GlobalKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // A key event passes the filter once for each widget it propagates to;
    // the window objects beside them are left out.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->isAutoRepeat() || !activeCheck || !activeCheck())
        return false;
    KeyConfigCtrl* table = keys ? keys : ViewContext::keyConfig();
    IMainFrame* frame = ViewContext::mainFrame();
    if (!table || !frame)
        return false;
    const unsigned code = util::virtualKeyFromEvent(*key);
    if (code == 0)
        return false;
    KeyState& state = KeyState::current();
    state.shift = key->modifiers() & Qt::ShiftModifier;
    state.ctrl = key->modifiers() & Qt::ControlModifier;
    state.alt = key->modifiers() & Qt::AltModifier;
    const unsigned command = table->translateHookKey(code);
    if (command == 0)
        return false;
    frame->postCommand(command);
    return true;
}
