// Starts a private Xvfb server and shows the image view in a bare window at
// the top-left of the screen, over four stacks of distinct constant images
// in a 2 x 2 divide. A screenshot of the root window must show the four
// panes with their grey levels, in the order of the stacks, at the panes'
// rectangles, and the gap colour between them.

#include "../ViewFixtures.h"
#include "support/XvfbSmoke.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using xvfb_smoke::check;
using xvfb_smoke::failures;

int runChecks()
{
    view_test::ViewSettingsScope scope;
    QXImageDoc doc;
    QXImageConf conf;
    conf.panelColumns = 2;
    conf.panelRows = 2;
    const int values[] = {0, 1000, 2000, 3000};
    for (int i = 0; i < 4; ++i)
        view_test::fill(doc.getModelAt(i, true), values[i]);
    QXImageView view;
    view.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    view.setDocument(&doc);
    view.setConf(&conf);
    view.setGeometry(0, 0, 401, 301);
    view.setMediaViewerPanels(false);
    view.onInitialUpdate();
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        check(false, "the window shows");
        return 1;
    }
    view.recalcLayout(false);
    QTest::qWait(500);
    const QPoint origin = view.mapToGlobal(QPoint(0, 0));
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    check(!shot.isNull(), "the root window is grabbed");
    if (shot.isNull())
        return 1;
    int previous = -100;
    for (int i = 0; i < 4; ++i) {
        const QRect g = view.getWnd(i)->geometry().translated(origin);
        const int grey = qGray(shot.pixel(g.center()));
        // The square image fills the pane's height in its middle.
        const int other = qGray(shot.pixel(g.center() + QPoint(g.height() / 4, -g.height() / 4)));
        std::printf("pane %d at %d,%d %dx%d: grey %d and %d\n", i, g.x(), g.y(), g.width(), g.height(), grey, other);
        check(std::abs(grey - other) <= 2, "pane " + std::to_string(i) + " is one grey level");
        check(grey > previous + 30, "pane " + std::to_string(i) + " is lighter than the one before");
        previous = grey;
    }
    // Pane 0 spans (1,1)-(200,150); the gap column at x = 200 is the view's colour.
    const QRgb gap = shot.pixel(origin + QPoint(200, 75));
    check(gap == qRgb(180, 180, 180), "the gap between the panes has the view's colour");
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return xvfb_smoke::runOnPrivateXvfb(argc, argv, runChecks);
}
