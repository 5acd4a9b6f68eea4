// Where the main frame is first placed on two offscreen screens side by
// side (the platform configuration of this test program).
#include "app/MainFrame.h"
#include "app/QXImageApp.h"
#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

class PlacedApp : public QXImageApp {
public:
    PlacedApp()
    {
        previousValueIni = std::make_unique<IniFileManager>();
        QXApp::setInstance(this);
    }
    ~PlacedApp() override { QXApp::setInstance(nullptr); }
    IniFile& previous() { return *previousValueIni; }
};

TEST(MainFramePlacement, StateZeroKeepsTheRectangleOtherStatesCoverTheNearestScreen)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the platform gave no second screen";
    QScreen* second = QGuiApplication::screens().at(1);
    struct Case {
        const char* state;  // null: the key is missing (default 1)
        const char* rect;
        QRect expected;
        QScreen* screen;
    };
    const Case cases[] = {
        {"0", "100,120,900,720", QRect(100, 120, 800, 600), nullptr},
        {"0", nullptr, QRect(0, 0, 0, 0), nullptr},
        {"1", "1500,100,2000,600", second->availableGeometry(), second},
        {nullptr, "1500,100,2000,600", second->availableGeometry(), second},
        {"2", "100,120,900,720", QGuiApplication::screens().at(0)->availableGeometry(),
         QGuiApplication::screens().at(0)},
        // A corner off every screen takes the nearest one.
        {"1", "5000,50,5100,150", second->availableGeometry(), second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state ? c.state : "-") + " " + (c.rect ? c.rect : "-"));
        PlacedApp app;
        if (c.state)
            app.previous().setString("QXImage", "WNDSTATE", c.state);
        if (c.rect)
            app.previous().setString("QXImage", "RECT:MAIN", c.rect);
        MainFrame frame;
        MainFrame::CreateStruct cs;
        ASSERT_TRUE(frame.PreCreateWindow(cs));
        EXPECT_EQ(cs.rect, c.expected);
        EXPECT_EQ(frame.getMonitor(), c.screen);
        if (c.screen) {
            EXPECT_EQ(frame.getMonitorRect(), c.screen->availableGeometry());
        }
    }
}

} // namespace
