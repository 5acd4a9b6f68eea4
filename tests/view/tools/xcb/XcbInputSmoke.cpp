// Starts a private Xvfb server, shows a pane-like widget on the xcb platform
// and drives it with xdotool: the order of the click messages, Alt+wheel
// arriving horizontal and routed as a wheel message of the same amount, no
// context-menu event on a right drag, and Shift+1 as the key "1" with Shift.

#include "support/XvfbSmoke.h"
#include "view/base/KeyState.h"
#include "view/tools/RouterInput.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using xvfb_smoke::check;
using xvfb_smoke::failures;

struct Probe : QWidget {
    RouterInput* input = nullptr;
    std::vector<RouterMessage> routed;
    std::vector<bool> shiftAtMessage;
    int contextMenus = 0;
    QPoint lastAngle;

    Probe()
    {
        input = new RouterInput(this);
        setContextMenuPolicy(Qt::PreventContextMenu);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Wheel)
            lastAngle = static_cast<QWheelEvent*>(e)->angleDelta();
        RouterMessage m;
        if (input && input->toRouterMessage(e, m) && m.message != WM_MOUSEMOVE) {
            routed.push_back(m);
            shiftAtMessage.push_back(KeyState::current().shift);
        }
        return QWidget::event(e);
    }
    // X11 sends the context-menu event right after the right press; with
    // Qt::PreventContextMenu QWidget drops it before this handler.
    void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
    std::vector<unsigned> messages() const
    {
        std::vector<unsigned> out;
        for (const RouterMessage& m : routed)
            out.push_back(m.message);
        return out;
    }
};

void xdotool(const QString& program, const QStringList& args)
{
    QProcess::execute(program, args);
    QTest::qWait(300);
}

int runChecks(const QString& xdo)
{
    Probe probe;
    probe.setGeometry(100, 100, 300, 200);
    probe.show();
    if (!QTest::qWaitForWindowExposed(&probe)) {
        check(false, "the window shows");
        return 1;
    }
    probe.activateWindow();
    probe.setFocus();
    QTest::qWait(300);
    const QPoint centre = probe.mapToGlobal(QPoint(150, 100));
    xdotool(xdo, {"mousemove", QString::number(centre.x()), QString::number(centre.y())});

    probe.routed.clear();
    xdotool(xdo, {"click", "--repeat", "2", "--delay", "80", "1"});
    check(probe.messages() ==
              std::vector<unsigned>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
          "a double click arrives as press, release, double click, release");

    probe.routed.clear();
    xdotool(xdo, {"keydown", "alt", "click", "4", "keyup", "alt"});
    check(probe.lastAngle.y() == 0 && probe.lastAngle.x() != 0, "Alt+wheel arrives horizontal");
    int wheels = 0;
    bool sameAmount = false;
    for (const RouterMessage& m : probe.routed) {
        if (m.message == WM_MOUSEWHEEL) {
            ++wheels;
            sameAmount = wheelDeltaFromParam(m.wParam) == probe.lastAngle.x();
        }
    }
    check(wheels == 1 && sameAmount, "Alt+wheel is routed as one wheel message of the same amount");

    probe.routed.clear();
    xdotool(xdo, {"mousedown", "3", "mousemove_relative", "--", "40", "0", "mouseup", "3"});
    check(probe.messages() == std::vector<unsigned>{WM_RBUTTONDOWN, WM_RBUTTONUP}, "a right drag is down, up");
    check(probe.contextMenus == 0 && !QApplication::activePopupWidget(),
          "no context menu reaches the pane on a right drag");

    probe.routed.clear();
    probe.shiftAtMessage.clear();
    xdotool(xdo, {"key", "shift+1"});
    bool foundOne = false;
    for (std::size_t i = 0; i < probe.routed.size(); ++i) {
        if (probe.routed[i].message == WM_KEYDOWN && probe.routed[i].wParam == '1')
            foundOne = probe.shiftAtMessage[i];
    }
    check(foundOne, "Shift+1 is the key 1 with Shift held");
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const QString xdo = QStandardPaths::findExecutable("xdotool");
    if (xdo.isEmpty()) {
        std::printf("skipped: xdotool is missing\n");
        return 77;
    }
    return xvfb_smoke::runOnPrivateXvfb(argc, argv, [&] { return runChecks(xdo); });
}
