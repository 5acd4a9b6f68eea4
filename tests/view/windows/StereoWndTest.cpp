// The stereo window on offscreen windows: the picture composed from the
// main window's drawing and its stereo panes, mirroring, the size bound,
// coalesced requests, the timer and pause, hiding and closing, and the
// settings it reads and writes back.
#include "RecordedMessages.h"

#include "settings/IniFileManager.h"
#include "view/base/IMainFrame.h"
#include "view/windows/StereoWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct SettingsContext : RecordedMessages {
    IniFile* getIniFile(int kind) override { return kind == 2 ? &previous : nullptr; }
    IniFileManager previous;
};

struct Frame : IMainFrame {
    void postCommand(unsigned command) override { posted.push_back(command); }
    bool isMagnifierShown() const override { return false; }
    std::vector<unsigned> posted;
};

// A main window of two panes side by side; the right one shows a stereo
// pair, which the stereo window draws again in red.
class StereoWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::setAppContext(&context);
        main.setWindowTitle(QStringLiteral("viewer"));
        main.resize(200, 100);
        left = new QWidget(&main);
        right = new QWidget(&main);
        left->setGeometry(0, 0, 100, 100);
        right->setGeometry(100, 0, 100, 100);
        for (auto [pane, colour] : {std::pair{left, Qt::blue}, std::pair{right, Qt::green}}) {
            QPalette palette;
            palette.setColor(QPalette::Window, colour);
            pane->setPalette(palette);
            pane->setAutoFillBackground(true);
        }
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    void TearDown() override { util::setAppContext(nullptr); }

    std::unique_ptr<StereoWnd> makeWindow(QSize size)
    {
        auto wnd = std::make_unique<StereoWnd>(&main, &frame, [this](QPainter& painter, POINT origin) {
            const QPoint at = right->mapToGlobal(QPoint(0, 0)) - QPoint(origin.x, origin.y);
            painter.fillRect(QRect(at, right->size()), Qt::red);
            return true;
        });
        EXPECT_TRUE(wnd->create());
        wnd->resize(size);
        wnd->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wnd.get()));
        return wnd;
    }
    // The main window's drawing with the right pane in red.
    QImage expected()
    {
        QImage image = main.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(right->geometry(), Qt::red);
        return image;
    }

    SettingsContext context;
    Frame frame;
    QWidget main;
    QWidget* left = nullptr;
    QWidget* right = nullptr;
};

TEST_F(StereoWndTest, ThePictureIsTheMainWindowWithItsStereoPanesDrawnAgain)
{
    auto wnd = makeWindow({200, 100});
    EXPECT_EQ(wnd->windowTitle(), QStringLiteral("viewer"));
    EXPECT_EQ(StereoWnd::instance(), wnd.get());
    wnd->requestUpdate(true);
    const QImage want = expected();
    ASSERT_EQ(wnd->backBuffer().size(), want.size());
    EXPECT_EQ(wnd->backBuffer(), want);
    EXPECT_EQ(qRgb(0, 0, 255), wnd->backBuffer().pixel(50, 50));
    EXPECT_EQ(qRgb(255, 0, 0), wnd->backBuffer().pixel(150, 50));

    // Mirrored both ways: the picture turned by 180 degrees.
    wnd->onCommand(StereoWnd::kMirrorHorizontal);
    wnd->onCommand(StereoWnd::kMirrorVertical);
    EXPECT_TRUE(wnd->mirrorsHorizontally() && wnd->mirrorsVertically());
    EXPECT_EQ(wnd->shownPicture(), want.transformed(QTransform().rotate(180)));
    const QImage shown = wnd->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(qRgb(255, 0, 0), shown.pixel(50, 50));
    wnd->onCommand(StereoWnd::kMirrorVertical);
    EXPECT_EQ(wnd->shownPicture(), want.mirrored(true, false));
}

TEST_F(StereoWndTest, ALargerWindowShowsTheMainWindowsSizeAtTheTopLeft)
{
    auto wnd = makeWindow({300, 160});
    wnd->requestUpdate(true);
    EXPECT_EQ(wnd->backBuffer().size(), QSize(200, 100));
    const QImage shown = wnd->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(qRgb(255, 0, 0), shown.pixel(150, 50));
    EXPECT_EQ(qRgb(0, 0, 0), shown.pixel(250, 130));
    // A smaller one: the top-left part.
    wnd->resize(120, 60);
    wnd->requestUpdate(true);
    EXPECT_EQ(wnd->backBuffer().size(), QSize(120, 60));
    EXPECT_EQ(wnd->backBuffer(), expected().copy(0, 0, 120, 60));
}

TEST_F(StereoWndTest, RequestsCoalesceAndAPausedWindowComposesNothing)
{
    context.previous.setInt("STEREO", "TIMER", 0);
    auto wnd = makeWindow({200, 100});
    EXPECT_FALSE(wnd->isTimerRunning());
    const int before = wnd->refreshCount();
    wnd->requestUpdate(false);
    wnd->requestUpdate(false);
    EXPECT_TRUE(wnd->isRefreshWaiting());
    QApplication::processEvents();
    EXPECT_EQ(wnd->refreshCount(), before + 1);
    EXPECT_FALSE(wnd->isRefreshWaiting());

    wnd->suspendUpdate();
    wnd->requestUpdate(true);
    wnd->requestUpdate(false);
    QApplication::processEvents();
    EXPECT_EQ(wnd->refreshCount(), before + 1);
    wnd->resumeUpdate();
    wnd->requestUpdate(true);
    EXPECT_EQ(wnd->refreshCount(), before + 2);

    // A hidden main window: nothing either.
    main.hide();
    wnd->requestUpdate(true);
    EXPECT_EQ(wnd->refreshCount(), before + 2);
}

TEST_F(StereoWndTest, TheDefaultTimerRefreshesEverySecond)
{
    auto wnd = makeWindow({200, 100});
    EXPECT_TRUE(wnd->isTimerRunning());
    const int before = wnd->refreshCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wnd->refreshCount() > before; }, 2500));
}

TEST_F(StereoWndTest, HidingOnlyHidesWhileClosingPostsTheExitCommand)
{
    auto wnd = makeWindow({200, 100});
    wnd->onCommand(StereoWnd::kHideCommand);
    EXPECT_FALSE(wnd->isVisible());
    EXPECT_TRUE(frame.posted.empty());
    wnd->show();
    wnd->close();
    EXPECT_EQ(frame.posted, std::vector<unsigned>{57665});
}

TEST_F(StereoWndTest, TheInputFilterFollowsTheSettingsWhichAreWrittenBackOnDestruction)
{
    {
        context.previous.setBool("STEREO", "KEY_HOOK", true);
        context.previous.setInt("STEREO", "TIMER", 0);
        context.previous.setBool("STEREO", "INVERT_HORZ", true);
        auto wnd = makeWindow({200, 100});
        EXPECT_TRUE(wnd->isInputFilterInstalled());
        EXPECT_TRUE(wnd->mirrorsHorizontally());
        QApplication::processEvents();
        const int before = wnd->refreshCount();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(left, &press);
        QApplication::sendEvent(left, &press);
        QApplication::processEvents();
        EXPECT_EQ(wnd->refreshCount(), before + 1);
        // The mouse is not watched.
        QTest::mouseMove(left, QPoint(10, 10));
        QApplication::processEvents();
        EXPECT_EQ(wnd->refreshCount(), before + 1);
        wnd->onCommand(StereoWnd::kMirrorVertical);
        context.previous.setBool("STEREO", "MOUSE_HOOK", true);  // not what was installed
    }
    EXPECT_EQ(StereoWnd::instance(), nullptr);
    EXPECT_TRUE(context.previous.getBool("STEREO", "KEY_HOOK", false));
    EXPECT_FALSE(context.previous.getBool("STEREO", "MOUSE_HOOK", true));
    EXPECT_EQ(context.previous.getInt("STEREO", "TIMER", -5, -100, 100000), 0);
    EXPECT_TRUE(context.previous.getBool("STEREO", "INVERT_HORZ", false));
    EXPECT_TRUE(context.previous.getBool("STEREO", "INVERT_VERT", false));
    // Without the hooks no filter.
    context.previous.setBool("STEREO", "KEY_HOOK", false);
    context.previous.setBool("STEREO", "MOUSE_HOOK", false);
    auto wnd = makeWindow({200, 100});
    EXPECT_FALSE(wnd->isInputFilterInstalled());
}

} // namespace
