// The panels of a grid over two monitors lie each on its own screen.

#include "../ViewFixtures.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace view_test;

namespace {

TEST(ImageViewScreens, EachMonitorsPanelLiesOnItsScreen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "the platform's screen configuration";
    ViewSettingsScope scope;
    QXImageDoc doc;
    QXImageConf conf;
    conf.panelColumns = 2;
    conf.panelRows = 1;
    conf.monitorRowCol = POINT{1, 2};
    QXImageView view;
    view.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    view.setDocument(&doc);
    view.setConf(&conf);
    view.setMediaViewerPanels(false);
    view.setGeometry(0, 0, 1600, 600);
    view.onInitialUpdate();
    view.show();
    view.recalcLayout(true);
    ASSERT_EQ(view.paneCount(), 4);
    ASSERT_EQ(view.panelCount(), 2);
    for (int i = 0; i < 4; ++i) {
        QXImageWnd* pane = view.getWnd(i);
        const QRect global(pane->mapToGlobal(QPoint(0, 0)), pane->size());
        QScreen* expected = screens[i / 2];
        EXPECT_TRUE(expected->geometry().contains(global)) << "pane " << i << " on screen " << i / 2;
        EXPECT_EQ(QGuiApplication::screenAt(global.center()), expected) << i;
        EXPECT_EQ(view.placementOf(pane)->panel, i / 2) << i;
    }
}

} // namespace
