// The viewer on a real X server (Xvfb): it starts maximised and its window
// shows on the screen; started on a medium, its panes show the medium's
// images. A child run of this test program grabs the screen.

#include "app/base/AppNames.h"
#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "platform/PathKey.h"
#include "platform/RuntimeFolder.h"
#include "platform/WindowMessage.h"
#include "util/SystemUtil.h"

#include "PeerProcess.h"
#include "TempDir.h"
#include "TestSource.h"
#include "../HandOverRecord.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>
#include <spawn.h>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kGrabVariable = "QX_TEST_GRAB_PATH";

// An X server of this test, on the display it chose itself.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-wr", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The server writes its display number when it is ready.
        std::string number;
        char c = 0;
        while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            display = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    std::string display;

private:
    pid_t pid = -1;
};

TEST(ViewerXvfbChild, GrabScreen)
{
    const char* path = std::getenv(kGrabVariable);
    if (!path)
        GTEST_SKIP() << "run by ViewerXvfb";
    static int argc = 3;
    static char name[] = "grab";
    static char platform[] = "-platform";
    static char xcb[] = "xcb";
    static char* argv[] = {name, platform, xcb, nullptr};
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->grabWindow(0).save(QString::fromUtf8(path)));
}

// Xvfb with the viewer started on it (the arguments given), and a grab of
// the screen once the viewer has shown its window.
struct XvfbRun {
    // False when the test must be skipped (no Xvfb).
    bool start(const std::vector<std::string>& args, std::chrono::milliseconds afterShown)
    {
        if (x.display.empty())
            return false;
        fs::create_directories(tmp / "rt");
        fs::permissions(tmp / "rt", fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (tmp / "rt").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        ::setenv("DISPLAY", x.display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        fs::create_directories(tmp / "prog");
        fs::copy_file(util::getModuleFolder("QXImage"), tmp / "prog/QXImage");
        tmp.write("prog/QXLocal.ini", "[LOG]\nEXIST=true\nLOG_OUTPUT_LEVEL=0\n");
        log = tmp / "data" / util::workFlavourFolder(1, 1) / "log";
        recordOwner = writeHandOverRecord(tmp / "prog");
        if (!recordOwner)
            return true;
        run = std::thread([this, args] { viewer = runPeerProcess((tmp / "prog/QXImage").string(), args, {}, 60s); });
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (logText().find("main window shown") == std::string::npos && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(afterShown);
        const fs::path shot = tmp / "screen.png";
        ::setenv(kGrabVariable, shot.c_str(), 1);
        grab = runPeerProcess(util::getModulePath(), {"--gtest_filter=ViewerXvfbChild.GrabScreen"}, {}, 30s);
        ::unsetenv(kGrabVariable);
        MFCUtil::sendToWindow("L_QXIMAGE_LWND", 0x408, 0, 0, false, 0, nullptr);
        run.join();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        image = QImage(QString::fromStdString(shot.string()));
        return true;
    }
    std::string logText() const
    {
        std::string text;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(log, ec))
            text += TempDir::read(e.path());
        return text;
    }

    TempDir tmp;
    VirtualDisplay x;
    fs::path log;
    decltype(writeHandOverRecord(fs::path())) recordOwner;
    std::thread run;
    PeerResult viewer;
    PeerResult grab;
    QImage image;
};

TEST(ViewerXvfb, OpensAMediumAndShowsItsImagesInThePanes)
{
    XvfbRun r;
    const fs::path medium = r.tmp / "medium";
    const std::string make = std::string("/usr/bin/python3 ") + testSourceDir() +
                             "/tests/app/show/scripts/make_show_medium.py '" + medium.string() + "' a:ct a:ct";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string dicomDir = "dcmmkdir +r +id '" + medium.string() + "' +D '" + (medium / "DICOMDIR").string() +
                                 "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(dicomDir.c_str()), 0);
    const std::string folder = medium.string();
    if (!r.start({"/File", folder, "/PathKey", util::makePathKey(folder)}, 1500ms))
        GTEST_SKIP() << "no Xvfb";
    ASSERT_NE(r.recordOwner, nullptr);
    EXPECT_EQ(r.grab.exitCode, 0) << r.grab.output << r.grab.error;
    EXPECT_EQ(r.viewer.exitCode, 0) << r.viewer.error;
    EXPECT_NE(r.logText().find("opened: 1 studies, 2 series"), std::string::npos) << r.logText();
    ASSERT_FALSE(r.image.isNull());
    // The gradients of the stacks: grey levels that neither the white root
    // nor the black view background has, in more than one shade.
    std::set<int> shades;
    for (int y = 0; y < r.image.height(); ++y)
        for (int x = 0; x < r.image.width(); ++x) {
            const QRgb p = r.image.pixel(x, y);
            const int v = qRed(p);
            if (v == qGreen(p) && v == qBlue(p) && v > 16 && v < 240)
                shades.insert(v);
        }
    EXPECT_GT(shades.size(), 8u) << "no image on the screen";
}

TEST(ViewerXvfb, StartsMaximisedAndShowsItsWindow)
{
    XvfbRun r;
    if (!r.start({}, 500ms))  // (its first paint)
        GTEST_SKIP() << "no Xvfb";
    ASSERT_NE(r.recordOwner, nullptr);
    EXPECT_NE(r.logText().find("main window shown: maximized=true"), std::string::npos) << r.logText();
    EXPECT_EQ(r.grab.exitCode, 0) << r.grab.output << r.grab.error;
    EXPECT_EQ(r.viewer.exitCode, 0) << r.viewer.error;

    const QImage& image = r.image;
    ASSERT_FALSE(image.isNull());
    // The root is white; the viewer's window covers part of it (without a
    // window manager nobody enlarges a maximised window: the state is asked
    // for, as the log line says, and a desktop applies it).
    int covered = 0;
    int samples = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8, ++samples)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++covered;
    EXPECT_GT(covered, samples / 100) << "the screen is blank";
}

} // namespace
