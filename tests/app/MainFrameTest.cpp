// The main frame as the start-up path makes it: its pane tree, title and
// size, timers, ready lock, the work folders it removes, its commands and
// its key hook, and the services the rest of the program calls.

#include "app/KeyHook.h"
#include "app/MainFrame.h"
#include "app/commands/CommandHandlers.h"
#include "platform/NamedMutex.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "ui/CCoolMenu.h"
#include "ui/CommandActions.h"
#include "ui/CommandEvent.h"
#include "ui/Splitter2Wnd.h"
#include "ui/UserMenu.h"
#include "ui/base/CommandTable.h"
#include "settings/config/QXImageConf.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/ViewContext.h"
#include "view/dialogs/GlassDlg.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/QXImageWnd.h"
#include "view/panels/HistoryListWnd.h"
#include "view/panels/PatientInfoView.h"
#include "view/panels/PersonalHistoryView.h"
#include "view/panels/SeriesView.h"
#include "view/panels/ThumListView.h"

#include "AppStartupFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// Out of beta mode the side panels follow their settings (shown by
// default).
constexpr const char* kPanelsShown = "[MODE]\nMERIDAL_BETA=false\n";

class MainFrameTest : public AppStartupTest {
protected:
    // Writes the viewer's and the previous-value ini of the work folder.
    void writeWorkIni(const std::string& viewer, const std::string& previous)
    {
        fs::create_directories(work);
        if (!viewer.empty())
            std::ofstream(work / "QXUser.ini") << viewer;
        if (!previous.empty())
            std::ofstream(work / "QXImage_local.ini") << previous;
    }
    MainFrame* start(const std::string& startupIni = "", std::uint32_t permissions = 0x30801)
    {
        writeIni(startupIni);
        writeRecord(permissions);
        app = makeApp();
        if (!app->InitInstance(""))
            return nullptr;
        return app->getMainFrame();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
    }
    static int paneHeight(QWidget* w) { return w ? w->height() : -1; }

    std::unique_ptr<QXImageApp> app;
};

TEST_F(MainFrameTest, HistoryStripIsFixedAtItsHeightOnTopOrAtTheBottom)
{
    for (const std::string position : {"", "top", "bottom"}) {
        SCOPED_TRACE(position);
        writeWorkIni(position.empty() ? "[STATE]\nSHOW_HISTORY=true\n"
                                      : "[HISTORYLIST]\nHISTORY_POSITION=" + position + "\n",
                     "");
        MainFrame* frame = start(kPanelsShown);
        ASSERT_NE(frame, nullptr) << logText();
        Splitter2Wnd* main = frame->getMainSplitter();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(frame->centralWidget(), main);
        EXPECT_EQ(main->getMainPane(), frame->getImageView());
        EXPECT_EQ(main->getSidePane(), frame->getThumbSplitter());
        for (const QSize size : {QSize(1000, 800), QSize(800, 600), QSize(1200, 900)}) {
            frame->showNormal();
            frame->resize(size);
            QApplication::processEvents();
            QWidget* strip = main->getSidePane();
            EXPECT_EQ(strip->height(), 120) << size.width();
            const bool below = strip->y() > frame->getImageView()->y();
            EXPECT_EQ(below, position == "bottom");
        }
        app->ExitInstance();
        app.reset();
        fs::remove(work / "QXUser.ini");
    }
}

TEST_F(MainFrameTest, SeriesSplitterOnlyWithTheSeriesList)
{
    struct Case {
        const char* viewer;
        bool series;
    };
    for (const Case& c : {Case{"", false}, Case{"[OPTION]\nUSE_SERIESLIST=true\n", true}}) {
        SCOPED_TRACE(c.viewer);
        writeWorkIni(c.viewer, "");
        MainFrame* frame = start();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getSeriesSplitter() != nullptr, c.series);
        EXPECT_EQ(frame->getSeriesView() != nullptr, c.series);
        EXPECT_NE(frame->getHistorySplitter(), nullptr);
        EXPECT_NE(frame->getPatientInfoView(), nullptr);
        EXPECT_NE(frame->getHistoryView(), nullptr);
        EXPECT_NE(frame->getThumView(), nullptr);
        EXPECT_EQ(frame->getThumbSplitter()->getMainPane(), frame->getThumView());
        EXPECT_EQ(frame->getHistorySplitter()->getSidePane(), frame->getPatientInfoView());
        EXPECT_EQ(frame->getHistorySplitter()->getMainPane(), frame->getHistoryView());
        if (c.series) {
            EXPECT_EQ(frame->getSeriesSplitter()->getMainPane(), frame->getSeriesView());
        }
        app->ExitInstance();
        app.reset();
        fs::remove(work / "QXUser.ini");
    }
}

TEST_F(MainFrameTest, PaneWidthsComeFromThePreviousValues)
{
    struct Case {
        const char* viewer;
        bool series;
    };
    for (const Case& c : {Case{"", false}, Case{"[OPTION]\nUSE_SERIESLIST=true\n", true}}) {
        SCOPED_TRACE(c.series);
        writeWorkIni(c.viewer, "[QXImage]\nPatientInfoWidth=220\nHistoryWidth=180\nSeriesWidth=150\n");
        MainFrame* frame = start(kPanelsShown);
        ASSERT_NE(frame, nullptr);
        frame->showNormal();
        frame->resize(1200, 800);
        QApplication::processEvents();
        EXPECT_EQ(frame->getHistorySplitter()->sideExtent(), 220);
        EXPECT_EQ(frame->getPatientInfoView()->width(), 220);
        if (c.series) {
            EXPECT_EQ(frame->getSeriesSplitter()->sideExtent(), 187 + 220);
            EXPECT_EQ(frame->getThumbSplitter()->sideExtent(), 187 + 157 + 220);
        } else {
            EXPECT_EQ(frame->getThumbSplitter()->sideExtent(), 187 + 220);
        }
        app->ExitInstance();
        app.reset();
        fs::remove(work / "QXUser.ini");
    }
}

TEST_F(MainFrameTest, AFailingPaneLeavesNoSplitterAndFailsCreation)
{
    for (int pane = 0; pane < 5; ++pane) {
        SCOPED_TRACE(pane);
        MainFrame frame;
        frame.failPaneForTest(pane);
        MainFrame::CreateStruct cs;
        // The series pane is made only with the series list, which is off
        // here: failing it fails nothing.
        const int result = frame.OnCreate(cs);
        if (pane == 2) {
            EXPECT_EQ(result, 0);
            continue;
        }
        EXPECT_EQ(result, -1);
        EXPECT_EQ(frame.getMainSplitter(), nullptr);
        EXPECT_EQ(frame.getThumbSplitter(), nullptr);
        EXPECT_EQ(frame.getHistorySplitter(), nullptr);
        EXPECT_EQ(frame.getImageView(), nullptr);
        EXPECT_TRUE(frame.findChildren<Splitter2Wnd*>().isEmpty());
        EXPECT_TRUE(frame.findChildren<PaneListView*>().isEmpty());
    }
}

TEST_F(MainFrameTest, TitleAndMinimumSize)
{
    struct Case {
        const char* ini;
        const char* title;
    };
    for (const Case& c : {Case{"", "QX tova"}, Case{"[HOSPITAL_RULE]\nHOSPITAL_NAME=North Clinic\n",
                                                     "QX tova - North Clinic"}}) {
        SCOPED_TRACE(c.title);
        MainFrame* frame = start(c.ini);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->windowTitle().toStdString(), c.title);
        EXPECT_EQ(frame->minimumSize(), QSize(640, 480));
        EXPECT_EQ(frame->getMinTrackWidth(), 640);
        EXPECT_EQ(frame->getMinTrackHeight(), 480);
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(MainFrameTest, PanesKnowTheFrameByItsRegisteredClassName)
{
    // A drop's payload names the sending frame's class: the panes must get
    // the one this frame registered, not an empty name that every payload
    // without the key would match.
    MainFrame* frame = start();
    ASSERT_NE(frame, nullptr);
    IMainFrame* services = ViewContext::mainFrame();
    ASSERT_EQ(services, static_cast<IMainFrame*>(frame));
    EXPECT_FALSE(services->getMainFrameClassName().empty());
    EXPECT_EQ(services->getMainFrameClassName(), app->getMainFrameClassName());
}

TEST_F(MainFrameTest, AutoClearMinutesAndTimer)
{
    struct Case {
        const char* minutes;
        unsigned idleMs;
    };
    for (const Case& c : {Case{"0", 60000u}, Case{"-5", 60000u}, Case{"10", 600000u}}) {
        SCOPED_TRACE(c.minutes);
        MainFrame* frame = start(std::string("[MODE]\nAUTOCLEAR=true\nAUTOCLEAR:TIME=") + c.minutes + "\n");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getAutoClearIdleMs(), c.idleMs);
        EXPECT_TRUE(frame->isTimerArmed(MainFrame::kAutoClearTimerId));
        EXPECT_EQ(frame->timerInterval(MainFrame::kAutoClearTimerId), 1000);
        app->ExitInstance();
        app.reset();
    }
    MainFrame* off = start();
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->getAutoClearIdleMs(), 0u);
    EXPECT_FALSE(off->isTimerArmed(MainFrame::kAutoClearTimerId));
}

TEST_F(MainFrameTest, AutoSavePathResolvesInsideTheWorkOrDataFolder)
{
    const std::string absolute = (tmp / "elsewhere/state.prs").string();
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {".\\autosave.prs", (work / "autosave.prs").string()},
        {"%APPDATA%/x.prs", (tmp / "data/x.prs").string()},
        {absolute, absolute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        MainFrame* frame = start("[MODE]\nAUTOSAVE=true\nAUTOSAVE:TIME=0\nAUTOSAVE:PATH=" + c.path + "\n");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getAutoSavePath(), c.expected);
        EXPECT_EQ(frame->getAutoSaveIntervalMs(), 60000u);
        EXPECT_TRUE(frame->isTimerArmed(MainFrame::kAutoSaveTimerId));
        EXPECT_EQ(frame->timerInterval(MainFrame::kAutoSaveTimerId), 60000);
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(MainFrameTest, ListRefreshTimerNeedsMinutes)
{
    struct Case {
        const char* previous;
        bool armed;
        int interval;
    };
    for (const Case& c : {Case{"[QXImage]\nAUTORESEARCH=true\nAUTORESEARCH_MINUTE=0\n", false, 0},
                          Case{"[QXImage]\nAUTORESEARCH=true\nAUTORESEARCH_MINUTE=3\n", true, 180000},
                          Case{"[QXImage]\nAUTORESEARCH=false\nAUTORESEARCH_MINUTE=3\n", false, 0}}) {
        SCOPED_TRACE(c.previous);
        writeWorkIni("", c.previous);
        MainFrame* frame = start();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->isTimerArmed(MainFrame::kAutoResearchTimerId), c.armed);
        if (c.armed) {
            EXPECT_EQ(frame->timerInterval(MainFrame::kAutoResearchTimerId), c.interval);
        }
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(MainFrameTest, AReadyLockHeldElsewhereClosesTheNewFrameWithoutAsking)
{
    writeRecord();
    // Another viewer's frame holds the lock of this edition and instance
    // (named as the started hand-over writer, of the same edition, names it).
    NamedMutex other;
    ASSERT_EQ(other.create(recordOwner->getMutexName("QXIMAGE_Ready")), NamedMutex::Result::Acquired);
    app = makeApp();
    ASSERT_TRUE(app->InitInstance(""));
    MainFrame* frame = app->getMainFrame();
    const std::string failed = util::getMessage(msg::FailedToCreateMutex_2322, "");
    EXPECT_NE(logText().find(failed.substr(0, failed.find('\n'))), std::string::npos);
    EXPECT_NE(logText().find("held by another viewer (" + recordOwner->getMutexName("QXIMAGE_Ready") + ")"),
              std::string::npos);
    EXPECT_TRUE(frame->closeRequested());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 2000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainFrameTest, ACloseBeforeReadyIsRememberedAndClosesNothing)
{
    MainFrame frame;
    frame.show();
    frame.close();
    EXPECT_TRUE(frame.reclose());
    EXPECT_TRUE(frame.isVisible());
    frame.setReady(true);
    frame.close();
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(MainFrameTest, StartUpRemovesOnlyFoldersInsideTheWorkFolder)
{
    const fs::path canary = tmp / "canary";
    fs::create_directories(canary / "keep");
    const fs::path linkTarget = tmp / "linked";
    fs::create_directories(linkTarget / "keep");
    fs::create_directories(work / "observe/a");
    fs::create_directories(work / "DnDImage/b");
    fs::create_directories(work / "KeyImage/c");
    struct Case {
        std::string workPath;
        fs::path removed;  // empty: nothing of it goes
    };
    const Case cases[] = {
        {(work / "KeyImage").string(), work / "KeyImage"},
        {canary.string(), {}},
        {"/", {}},
        {work.string(), {}},
        {(work / "linkto").string(), {}},
        {(work / "linkto/keep").string(), {}},
    };
    fs::create_directory_symlink(linkTarget, work / "linkto");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workPath);
        MainFrame* frame = start("[SENDIMAGE]\nDELETEKEYIMG=true\nWORKPATH=" + c.workPath + "\n");
        ASSERT_NE(frame, nullptr);
        if (!c.removed.empty()) {
            EXPECT_FALSE(fs::exists(c.removed));
        }
        EXPECT_TRUE(fs::exists(canary / "keep"));
        EXPECT_TRUE(fs::exists(linkTarget / "keep"));
        EXPECT_TRUE(fs::exists(work / "log"));
        app->ExitInstance();
        app.reset();
    }
    EXPECT_FALSE(fs::exists(work / "observe"));
    EXPECT_FALSE(fs::exists(work / "DnDImage"));
    EXPECT_NE(logText().find("is left alone"), std::string::npos);
}

TEST_F(MainFrameTest, RemovableWorkPathRules)
{
    const fs::path w = tmp / "w";
    fs::create_directories(w / "sub/deeper");
    fs::create_directory_symlink(tmp / "elsewhere", w / "link");
    struct Case {
        std::string path;
        bool allowed;
    };
    const Case cases[] = {
        {(w / "sub").string(), true},
        {(w / "sub/deeper/").string(), true},
        {"sub", true},
        {(w / "sub/../sub").string(), true},
        {w.string(), false},
        {(w / "sub/..").string(), false},
        {(w / "../w2").string(), false},
        {"/", false},
        {"", false},
        {(w / "link").string(), true},  // the link alone goes
        {(w / "link/anything").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_EQ(!MainFrame::removableWorkPath(w.string() + "/", c.path, reason).empty(), c.allowed) << reason;
    }
}

TEST_F(MainFrameTest, TheMediaViewerSideWindowsComeOnlyWhenAskedFor)
{
    for (const auto& [ini, on] : {std::pair<std::string, bool>{"", false},
                                  {"[MODE]\nMEDIAVIEWER_PANELS=true\n", true},
                                  {"[MODE]\nMEDIAVIEWER_PANELS=false\n", false}}) {
        SCOPED_TRACE(ini);
        MainFrame* frame = start(ini);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->getImageView(), nullptr);
        EXPECT_EQ(frame->getImageView()->hasMediaViewerPanels(), on);
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(MainFrameTest, ExitIsOfferedAndClosesTheFrame)
{
    MainFrame* frame = start();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isVisible(); }, 2000));
    bool enabled = false;
    bool checked = true;
    EXPECT_TRUE(frame->updateCommand(57665, enabled, checked));
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(checked);
    QCoreApplication::postEvent(frame, new CommandEvent(57665));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 2000));
}

TEST_F(MainFrameTest, PostedCommandsRunTheirHandlersAndUnknownOnesAreLogged)
{
    MainFrame* frame = start();
    ASSERT_NE(frame, nullptr);
    int ran = 0;
    frame->getCommandHandlers().add(
        32780, [&](int id) { ran += id == 32780; }, [](int, CommandHandlers::State& s) { s.enabled = true; });
    QCoreApplication::postEvent(frame, new CommandEvent(32780));
    QCoreApplication::postEvent(frame, new CommandEvent(33333));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ran == 1 && logText().find("command 33333 has no handler") != std::string::npos; }, 2000));
    EXPECT_EQ(ran, 1);
    EXPECT_NE(logText().find("command 33333 has no handler: ignored"), std::string::npos);
    bool enabled = false;
    bool checked = true;
    EXPECT_TRUE(frame->updateCommand(32780, enabled, checked));
    EXPECT_EQ(enabled, !CommandTable::isCommandDisabled(32780));
    EXPECT_FALSE(checked);
    EXPECT_FALSE(frame->updateCommand(33333, enabled, checked));
    EXPECT_FALSE(enabled);
}

TEST_F(MainFrameTest, BuiltInMenuHasTheGroupDropDownsOnlyWithTheMenuPermission)
{
    MainFrame* frame = start();
    ASSERT_NE(frame, nullptr);
    QMenuBar* bar = frame->menuBar();
    EXPECT_FALSE(bar->isHidden());
    std::set<int> groups;
    for (const CommandEntry& e : CommandTable::entries())
        groups.insert(e.group);
    ASSERT_GE(bar->actions().size(), 2);
    EXPECT_LE(static_cast<std::size_t>(bar->actions().size()), groups.size());
    EXPECT_EQ(bar->actions().front()->text().toStdString(), UserMenu::groupText(*groups.begin()));
    EXPECT_EQ(bar->actions().front()->text().toStdString(), "ファイル");
    // Each drop-down holds its group's command actions.
    QMenu* first = bar->actions().front()->menu();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->actions().isEmpty());
    const int id = CCoolMenu::commandIdOf(first->actions().front());
    ASSERT_NE(CommandTable::findById(id), nullptr);
    EXPECT_EQ(CommandTable::findById(id)->group, *groups.begin());
    EXPECT_EQ(first->actions().front(), frame->getCommandActions()->action(id));
    // Before a menu shows, its commands' states are asked: none has a
    // handler here, so none can be chosen.
    emit first->aboutToShow();
    EXPECT_FALSE(first->actions().front()->isEnabled());
    app->ExitInstance();
    app.reset();

    MainFrame* without = start("", 0x20801);
    ASSERT_NE(without, nullptr);
    EXPECT_TRUE(without->menuBar()->isHidden());
    EXPECT_TRUE(without->menuBar()->actions().isEmpty());
}

TEST_F(MainFrameTest, KeyHookPostsABoundKeyOnceAndNoRepeatOrRelease)
{
    MainFrame frame;
    frame.setReady(true);
    KeyConfigCtrl keys;
    const unsigned allClear = CommandTable::idOf("ALLCLEAR");
    ASSERT_NE(allClear, 0u);
    keys.getMap(false, true, false).setCommand('A', allClear, true);
    ViewContext::setKeyConfig(&keys);
    int ran = 0;
    frame.getCommandHandlers().add(static_cast<int>(allClear), [&](int) { ++ran; });
    KeyHook hook(&frame);
    hook.setActiveCheck([] { return true; });
    QWidget target;
    target.setFocusPolicy(Qt::StrongFocus);
    target.show();
    target.setFocus();
    QApplication::setActiveWindow(&target);
    struct Case {
        QEvent::Type type;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        int runs;
    };
    const Case cases[] = {
        {QEvent::KeyPress, Qt::ControlModifier, false, 1},
        {QEvent::KeyPress, Qt::ControlModifier, true, 0},
        {QEvent::KeyRelease, Qt::ControlModifier, false, 0},
        {QEvent::KeyPress, Qt::NoModifier, false, 0},  // bound with Ctrl only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.repeat);
        ran = 0;
        QKeyEvent key(c.type, Qt::Key_A, c.modifiers, QStringLiteral("a"), c.repeat);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &target, &key);
        QTest::qWait(50);
        EXPECT_EQ(ran, c.runs);
    }
    // Before the frame is ready the hook's message is refused.
    frame.setReady(false);
    EXPECT_EQ(frame.onKeyHook('A', 0, false, true, false), MainFrame::kNotReady);
    ViewContext::setKeyConfig(nullptr);
}

TEST_F(MainFrameTest, ServicesOnTheirEdgeCases)
{
    // Redraw with no view and no sub-windows; the registration end with
    // none running.
    {
        MainFrame bare;
        EXPECT_EQ(bare.redrawImageWindows(true), 0);
        EXPECT_EQ(bare.focusActiveWnd(), 0);
        bare.endRegistration();
        bare.endFullScreen();
    }
    MainFrame* frame = start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->redrawImageWindows(false), 0);
    // A second history pop-up while the first shows does nothing.
    frame->showHistoryPopup();
    HistoryListWnd* popup = frame->getHistoryPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isShown());
    EXPECT_EQ(popup->pane(), frame->getHistoryView());
    EXPECT_TRUE(popup->extended());
    const QRect where = popup->geometry();
    frame->getHistoryView()->move(frame->getHistoryView()->pos() + QPoint(5, 0));
    frame->showHistoryPopup();
    EXPECT_EQ(frame->getHistoryPopup(), popup);
    EXPECT_EQ(popup->geometry(), where);
}

TEST_F(MainFrameTest, FullScreenEndsWithTheStoredBarsOrAllBars)
{
    for (const std::uint32_t permissions : {0x30801u, 0x10801u}) {
        SCOPED_TRACE(permissions);
        writeWorkIni("", "[QXImage]\nbarA=true\nbarB=false\n");
        MainFrame* frame = start(kPanelsShown, permissions);
        ASSERT_NE(frame, nullptr);
        QXImageView* view = frame->getImageView();
        // Bars stand in for the tool bars of the frame.
        auto* a = new QWidget(frame);
        a->setObjectName("barA");
        auto* b = new QWidget(frame);
        b->setObjectName("barB");
        frame->registerToolBar(a);
        frame->registerToolBar(b);
        view->enterFullScreen(frame);
        frame->getMainSplitter()->showSidePane(false);
        ASSERT_TRUE(view->isFullScreenMode());
        frame->endFullScreen();
        EXPECT_FALSE(view->isFullScreenMode());
        EXPECT_FALSE(frame->getMainSplitter()->isSidePaneHidden()) << app->getConf()->showHistoryPanel;
        EXPECT_FALSE(a->isHidden());
        EXPECT_EQ(b->isHidden(), permissions == 0x30801u);
        // Not in full screen: nothing.
        b->hide();
        frame->endFullScreen();
        EXPECT_TRUE(b->isHidden());
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(MainFrameTest, FocusInFullScreenStillGoesToTheActivePane)
{
    MainFrame* frame = start();
    ASSERT_NE(frame, nullptr);
    QXImageView* view = frame->getImageView();
    view->enterFullScreen(frame);
    QApplication::setActiveWindow(frame);
    QXImageWnd* active = view->getActiveWnd(true);
    const int result = frame->focusActiveWnd();
    if (active) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return active->hasFocus(); }, 1000));
    } else {
        EXPECT_EQ(result, 0);
    }
    EXPECT_TRUE(view->isFullScreenMode());
    view->leaveFullScreen();
}

} // namespace

TEST_F(MainFrameTest, TheMagnifierWindowIsMadeOnceOverTheViewAndDestroyedOnClose)
{
    MainFrame frame;
    EXPECT_FALSE(frame.isMagnifierShown());
    QPointer<GlassDlg> window = frame.getGlassDlg(true, true);
    ASSERT_TRUE(window);
    EXPECT_EQ(frame.getGlassDlg(false, false), window.data());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    window->show();
    EXPECT_TRUE(frame.isMagnifierShown());
    frame.closeGlassDlg();
    EXPECT_FALSE(window);
    EXPECT_FALSE(frame.isMagnifierShown());
    // The next drag makes a new one with its own settings.
    GlassDlg* next = frame.getGlassDlg(false, true);
    ASSERT_NE(next, nullptr);
    frame.closeGlassDlg();
}
