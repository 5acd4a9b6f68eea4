// Saved window places with real top-level windows on two offscreen screens
// side by side (0,0 1280x1024 and 1280,0 1920x1080), the popup centre, the
// one-shot maximise request and the layout message.
#include "app/QXImageApp.h"
#include "settings/IniFileManager.h"
#include "ui/base/Observer.h"

#include "TestSource.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Before the test main makes the application: two offscreen screens. A
// run on a real X server (QT_QPA_PLATFORM=xcb) keeps that server's screens.
const bool kTwoScreensConfigured = [] {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform) != "offscreen")
        return true;
    const std::string config = std::string(testSourceDir()) + "/tests/app/placement/two_screens.json";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    return true;
}();

class PlacementApp : public QXImageApp {
public:
    PlacementApp() { previousValueIni = std::make_unique<IniFileManager>(); }
    IniFile& previous() { return *previousValueIni; }
};

constexpr const char* kSection = "QXImage";

class WindowPlacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kTwoScreensConfigured);
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the platform gave no second screen";
        QXImageApp::windowPositionsNotSaved = false;
        window.setGeometry(100, 120, 300, 200);
    }
    void TearDown() override { QXImageApp::windowPositionsNotSaved = false; }
    void store(const char* key, const char* value) { app.previous().setString(kSection, key, value); }
    std::string stored(const char* key) { return app.previous().getString(kSection, key, "(missing)"); }

    PlacementApp app;
    QWidget window;
};

} // namespace

TEST_F(WindowPlacesTest, PlacementOnTheSecondScreenIsApplied)
{
    store("RECT:SubWindow", "1400,100,1800,500");
    store("MAXSHOW:SubWindow", "false");
    app.restoreWindowPlacement(&window, "RECT:SubWindow", "MAXSHOW:SubWindow");
    EXPECT_EQ(window.geometry(), QRect(1400, 100, 400, 400));
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowPlacesTest, PlacementOffEveryScreenKeepsTheRectangleButTakesTheState)
{
    struct Case {
        const char* rect;
        bool maximised;
    };
    for (const Case& c : {Case{"5000,100,5400,500", true}, Case{"100,-400,500,-100", false},
                          Case{"3300,100,3700,500", true}}) {
        QWidget w;
        w.setGeometry(100, 120, 300, 200);
        store("RECT:Passage", c.rect);
        app.previous().setBool(kSection, "MAXSHOW:Passage", c.maximised);
        app.restoreWindowPlacement(&w, "RECT:Passage", "MAXSHOW:Passage");
        EXPECT_EQ(w.normalGeometry().isValid() ? w.normalGeometry() : w.geometry(), QRect(100, 120, 300, 200))
            << c.rect;
        EXPECT_EQ(bool(w.windowState() & Qt::WindowMaximized), c.maximised) << c.rect;
    }
}

TEST_F(WindowPlacesTest, MaximisedOnlyWithAMaxKeyAndZerosCountAsMissing)
{
    store("RECT:Mirror", "200,200,600,500");
    store("MAXSHOW:Mirror", "true");
    window.setWindowState(Qt::WindowMaximized);
    app.restoreWindowPlacement(&window, "RECT:Mirror", "");
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window.geometry(), QRect(200, 200, 400, 300));

    app.restoreWindowPlacement(&window, "RECT:Mirror", "MAXSHOW:Mirror");
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window.normalGeometry(), QRect(200, 200, 400, 300));

    QWidget other;
    other.setGeometry(10, 20, 30, 40);
    for (const char* zeros : {static_cast<const char*>("0,0,0,0"), static_cast<const char*>(nullptr)}) {
        if (zeros)
            store("RECT:Stereo", zeros);
        store("MAXSHOW:Stereo", "true");
        app.restoreWindowPlacement(&other, "RECT:Stereo", "MAXSHOW:Stereo");
        EXPECT_EQ(other.geometry(), QRect(10, 20, 30, 40));
        EXPECT_FALSE(other.windowState() & Qt::WindowMaximized);
    }
}

TEST_F(WindowPlacesTest, PlacementIsSavedAsTheNormalRectangleAndTheState)
{
    window.setGeometry(1500, 200, 640, 480);
    app.saveWindowPlacement(&window, "RECT:SubWindow", "MAXSHOW:SubWindow");
    EXPECT_EQ(stored("RECT:SubWindow"), "1500,200,2140,680");
    EXPECT_EQ(stored("MAXSHOW:SubWindow"), "false");
    window.show();
    window.setWindowState(Qt::WindowMaximized);
    app.saveWindowPlacement(&window, "RECT:MPRFRM", "MAXSHOW:MPR");
    EXPECT_EQ(stored("RECT:MPRFRM"), "1500,200,2140,680");
    EXPECT_EQ(stored("MAXSHOW:MPR"), "true");
    app.saveWindowPlacement(&window, "RECT:CPR", "");
    EXPECT_EQ(stored("RECT:CPR"), "1500,200,2140,680");
    EXPECT_EQ(stored("MAXSHOW:CPR"), "(missing)");

    // Saved and restored, the window comes back where it was.
    QWidget again;
    app.restoreWindowPlacement(&again, "RECT:MPRFRM", "MAXSHOW:MPR");
    EXPECT_EQ(again.normalGeometry(), QRect(1500, 200, 640, 480));
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowPlacesTest, DialogRectanglesMoveOrSizeOnlyOnAScreen)
{
    struct Case {
        const char* stored;  // null: missing
        RECT defaultRect;
        bool moveOnly;
        bool moved;
        QRect expected;
    };
    const Case cases[] = {
        {"1300,50,1700,350", {}, false, true, QRect(1300, 50, 400, 300)},
        {"1300,50,1700,350", {}, true, true, QRect(1300, 50, 300, 200)},
        {nullptr, {}, false, false, QRect(100, 120, 300, 200)},
        {nullptr, {40, 50, 240, 150}, false, true, QRect(40, 50, 200, 100)},
        {"0,0,0,0", {40, 50, 240, 150}, false, false, QRect(100, 120, 300, 200)},
        {"9000,50,9400,350", {}, false, false, QRect(100, 120, 300, 200)},
        {"3190,50,3600,350", {}, true, true, QRect(3190, 50, 300, 200)},
        {"3300,50,3600,350", {}, true, false, QRect(100, 120, 300, 200)},
    };
    for (const Case& c : cases) {
        QDialog dialog;
        dialog.setGeometry(100, 120, 300, 200);
        app.previous().removeSection(kSection, false);
        if (c.stored)
            store("RECT:Memo", c.stored);
        EXPECT_EQ(app.restoreWindowRect(&dialog, "RECT:Memo", c.moveOnly, c.defaultRect), c.moved)
            << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(dialog.geometry(), c.expected) << (c.stored ? c.stored : "(missing)");
    }
    QDialog dialog;
    dialog.setGeometry(1290, 10, 320, 240);
    app.saveWindowRect(&dialog, "RECT:Memo");
    EXPECT_EQ(stored("RECT:Memo"), "1290,10,1610,250");
}

TEST_F(WindowPlacesTest, NoSavePosWritesNothingButRestoringStillReads)
{
    app.popupMode = 1;
    QXImageApp::windowPositionsNotSaved = true;
    QDialog dialog;
    dialog.setGeometry(100, 100, 201, 101);
    app.saveWindowPlacement(&window, "RECT:SubWindow", "MAXSHOW:SubWindow");
    app.saveWindowRect(&dialog, "RECT:Memo");
    app.savePopupCenter(&dialog);
    std::vector<std::string> keys;
    app.previous().getKeyNames(keys, kSection, "");
    EXPECT_TRUE(keys.empty());

    store("RECT:SubWindow", "1400,100,1800,500");
    store("RECT:Memo", "300,300,500,400");
    app.restoreWindowPlacement(&window, "RECT:SubWindow", "MAXSHOW:SubWindow");
    EXPECT_EQ(window.geometry(), QRect(1400, 100, 400, 400));
    EXPECT_TRUE(app.restoreWindowRect(&dialog, "RECT:Memo", false, RECT{}));
    EXPECT_EQ(dialog.geometry(), QRect(300, 300, 200, 100));
}

TEST_F(WindowPlacesTest, PopupCentreInPopupModeOne)
{
    QDialog popup;
    popup.setGeometry(100, 100, 201, 101);  // (100, 100, 301, 201)
    ASSERT_EQ(popup.frameGeometry(), QRect(100, 100, 201, 101));
    app.popupMode = 0;
    app.savePopupCenter(&popup);
    EXPECT_EQ(stored("POPUPCenter"), "(missing)");
    app.popupMode = 1;
    app.savePopupCenter(&popup);
    EXPECT_EQ(stored("POPUPCenter"), "200,150");
    // Halves truncate towards zero left of and above the first screen.
    popup.setGeometry(-301, -201, 200, 100);  // (-301, -201, -101, -101)
    app.savePopupCenter(&popup);
    EXPECT_EQ(stored("POPUPCenter"), "-201,-151");
}

TEST(ShowMaximizedRequest, TrueOnceThenFalse)
{
    QXImageApp app;
    EXPECT_FALSE(app.takeShowMaximizedRequest());
    app.showMaximizedRequest = true;
    EXPECT_TRUE(app.takeShowMaximizedRequest());
    EXPECT_FALSE(app.takeShowMaximizedRequest());
}

namespace {

struct FakeView : QXImageApp::ImageViewLayout {
    void recalcLayout(int flag) override { layouts.push_back(flag); }
    bool redrawNow() override
    {
        ++redraws;
        return true;
    }
    std::vector<int> layouts;
    int redraws = 0;
};

struct FakeMainWindow : QXImageApp::MainWindowHost {
    QXImageApp::ImageViewLayout* getImageView() override { return view; }
    QXImageApp::ImageViewLayout* view = nullptr;
};

struct Listener : Observer {
    void update(Subject*, std::int32_t message, std::intptr_t param) override { heard.emplace_back(message, param); }
    std::vector<std::pair<std::int32_t, std::intptr_t>> heard;
};

} // namespace

TEST(LayoutMessage, OnlyMessage156LaysTheImageViewOutAgain)
{
    QXImageApp app;
    Listener listener;
    app.attach(&listener);
    app.notify(156, 7);  // no main window: only forwarded
    FakeView view;
    FakeMainWindow frame;
    app.mainWindowHost = &frame;
    app.notify(156, 8);  // no view yet
    frame.view = &view;
    for (std::int32_t message : {155, 157, 2, 0})
        app.notify(message, 9);
    EXPECT_TRUE(view.layouts.empty());
    app.notify(156, 10);
    EXPECT_EQ(view.layouts, std::vector<int>{1});
    EXPECT_EQ(view.redraws, 1);
    const std::vector<std::pair<std::int32_t, std::intptr_t>> expected{{156, 7}, {156, 8}, {155, 9}, {157, 9},
                                                                          {2, 9},   {0, 9},   {156, 10}};
    EXPECT_EQ(listener.heard, expected);
    app.detach(&listener);
}
