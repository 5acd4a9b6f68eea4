// The viewer on a real X server (Xvfb): it starts maximised and its window
// shows on the screen. A child run of this test program grabs the screen.

#include "app/base/AppNames.h"
#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "image/VMkImage.h"
#include "image/ViewTransform.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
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
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QRect>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <spawn.h>
#include <string>
#include <thread>
#include <vector>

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

// The viewer (or the launcher that starts it) on a private X server: the
// program runs until its window is shown, the screen is grabbed, and the
// viewer is asked to close.
struct XvfbRun {
    PeerResult program;
    PeerResult grab;
    std::string log;
    QImage screen;
};

// The programs of one run in tmp/prog with a start-up ini that logs
// everything (and ini), the runtime and data folders in tmp, and the X
// display; the folder the viewer logs into.
fs::path prepareViewerFolder(TempDir& tmp, const std::string& display, const std::string& ini)
{
    fs::create_directories(tmp / "rt");
    fs::permissions(tmp / "rt", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (tmp / "rt").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    fs::create_directories(tmp / "prog");
    for (const char* name : {"QXImage", "QXClient"})
        fs::copy_file(util::getModuleFolder(name), tmp / "prog" / name);
    tmp.write("prog/QXLocal.ini", "[LOG]\nEXIST=true\nLOG_OUTPUT_LEVEL=0\n" + ini);
    return tmp / "data" / util::workFlavourFolder(1, 1) / "log";
}

// Everything the viewer has logged so far.
std::string readLogFolder(const fs::path& folder)
{
    std::string text;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        text += TempDir::read(e.path());
    return text;
}

XvfbRun runAndGrab(TempDir& tmp, const std::string& display, const std::string& ini, const std::string& program,
                   const std::vector<std::string>& arguments)
{
    XvfbRun r;
    const fs::path log = prepareViewerFolder(tmp, display, ini);
    const auto recordOwner = program == "QXImage" ? writeHandOverRecord(tmp / "prog") : nullptr;

    std::thread run([&] { r.program = runPeerProcess((tmp / "prog" / program).string(), arguments, {}, 60s); });
    auto logText = [&] { return readLogFolder(log); };
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (logText().find("main window shown") == std::string::npos && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(1000ms);  // its first paint
    r.log = logText();

    const fs::path shot = tmp / "screen.png";
    ::setenv(kGrabVariable, shot.c_str(), 1);
    r.grab = runPeerProcess(util::getModulePath(), {"--gtest_filter=ViewerXvfbChild.GrabScreen"}, {}, 30s);
    ::unsetenv(kGrabVariable);
    MFCUtil::sendToWindow("L_QXIMAGE_LWND", 0x408, 0, 0, false, 0, nullptr);
    run.join();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    r.screen = QImage(QString::fromStdString(shot.string()));
    return r;
}

TEST(ViewerXvfb, StartsMaximisedAndShowsItsWindow)
{
    TempDir tmp;
    VirtualDisplay x;
    if (x.display.empty())
        GTEST_SKIP() << "no Xvfb";
    const XvfbRun r = runAndGrab(tmp, x.display, "", "QXImage", {});
    EXPECT_NE(r.log.find("main window shown: maximized=true"), std::string::npos) << r.log;
    EXPECT_EQ(r.grab.exitCode, 0) << r.grab.output << r.grab.error;
    EXPECT_EQ(r.program.exitCode, 0) << r.program.error;

    const QImage& image = r.screen;
    ASSERT_FALSE(image.isNull());
    // The root is white; the viewer's window covers part of it.
    int covered = 0;
    int samples = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8, ++samples)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++covered;
    EXPECT_GT(covered, samples / 100) << "the screen is blank";
}

// The frame's strip of study panels over the image view, as a column of
// the screen shows it: the panels' white lists, then the view's black.
struct StripProbe {
    int listTop = -1;
    int listBottom = -1;
    int viewTop = -1;
};

StripProbe probeColumn(const QImage& image, int x)
{
    StripProbe p;
    const auto at = [&](int y) { return image.pixel(x, y) & 0xFFFFFF; };
    int y = 0;
    while (y < image.height() && at(y) != 0xFFFFFF)
        ++y;
    p.listTop = y;
    while (y < image.height() && at(y) == 0xFFFFFF)
        ++y;
    p.listBottom = y;
    while (y < image.height() && at(y) != 0)
        ++y;
    p.viewTop = y < image.height() ? y : -1;
    return p;
}

TEST(ViewerXvfb, LauncherShowsTheMaximisedFrameWithItsPanelStripOnTop)
{
    TempDir tmp;
    VirtualDisplay x;
    if (x.display.empty())
        GTEST_SKIP() << "no Xvfb";
    const fs::path dump = tmp.write("dump.txt", "(0008,0016) UI =SecondaryCaptureImageStorage\n"
                                                "(0008,0018) UI [1.2.3.8.1]\n(0010,0010) PN [Strip^Test]\n"
                                                "(0020,000d) UI [1.2.3.8]\n(0020,000e) UI [1.2.3.8.2]\n");
    fs::create_directories(tmp / "folder");
    const PeerResult made = runPeerProcess("dump2dcm", {"+te", dump.string(), (tmp / "folder/a.dcm").string()});
    ASSERT_EQ(made.exitCode, 0) << made.error;
    // Out of the trial mode, as the shipped start-up settings are; without
    // the media-viewer windows, which would take the top band and the left.
    const XvfbRun r = runAndGrab(tmp, x.display, "[MODE]\nMERIDAL_BETA=false\nMEDIAVIEWER_PANELS=false\n", "QXClient",
                                 {(tmp / "folder").string()});
    EXPECT_NE(r.log.find("main window shown: maximized=true"), std::string::npos) << r.log;
    EXPECT_EQ(r.grab.exitCode, 0) << r.grab.output << r.grab.error;
    EXPECT_EQ(r.program.exitCode, 0) << r.program.error;

    const QImage& image = r.screen;
    ASSERT_FALSE(image.isNull());
    if (const char* keep = std::getenv("QX_TEST_KEEP_SCREENSHOT"))
        image.save(QString::fromUtf8(keep));
    // The frame covers the screen (its placement is the screen's available
    // area even without a window manager): the view's black reaches the
    // bottom, the panels' strip lies above it near the top, 120 pixels high
    // with the lists' borders inside it and the splitter's bar below.
    // (columns off the lines between the panes of the grid and the
    // patient's lines, through the patient information and the history
    // lists; the thumbnail strip on the right is dark)
    for (const int column : {200, 440}) {
        SCOPED_TRACE(column);
        const StripProbe p = probeColumn(image, column);
        EXPECT_LT(p.listTop, 80);
        EXPECT_GE(p.listBottom - p.listTop, 100);
        EXPECT_LE(p.listBottom - p.listTop, 120);
        ASSERT_GT(p.viewTop, 0);
        EXPECT_GE(p.viewTop - p.listTop, 110);
        EXPECT_LE(p.viewTop - p.listTop, 135);
        EXPECT_EQ(image.pixel(column, image.height() - 20) & 0xFFFFFF, 0u);
    }
    const StripProbe lists = probeColumn(image, 200);
    EXPECT_LT(qGray(image.pixel(image.width() - 40, lists.listTop + 50)), 64) << "no thumbnail strip";
}

TEST(ViewerXvfb, OpensAMediumAndShowsItsImagesInThePanes)
{
    TempDir tmp;
    VirtualDisplay x;
    if (x.display.empty())
        GTEST_SKIP() << "no Xvfb";
    const fs::path medium = tmp / "medium";
    const std::string make = std::string("/usr/bin/python3 ") + testSourceDir() +
                             "/tests/app/show/scripts/make_show_medium.py '" + medium.string() + "' a:ct a:ct";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string dicomDir = "dcmmkdir +r +id '" + medium.string() + "' +D '" + (medium / "DICOMDIR").string() +
                                 "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(dicomDir.c_str()), 0);
    const std::string folder = medium.string();
    const XvfbRun r = runAndGrab(tmp, x.display, "", "QXImage", {"/File", folder, "/PathKey", util::makePathKey(folder)});
    EXPECT_EQ(r.grab.exitCode, 0) << r.grab.output << r.grab.error;
    EXPECT_EQ(r.program.exitCode, 0) << r.program.error;
    EXPECT_NE(r.log.find("opened: 1 studies, 2 series"), std::string::npos) << r.log;
    ASSERT_FALSE(r.screen.isNull());
    // The gradients of the stacks: grey levels that neither the white root
    // nor the black view background has, in more than one shade.
    std::set<int> shades;
    for (int y = 0; y < r.screen.height(); ++y)
        for (int x = 0; x < r.screen.width(); ++x) {
            const QRgb p = r.screen.pixel(x, y);
            const int v = qRed(p);
            if (v == qGreen(p) && v == qBlue(p) && v > 16 && v < 240)
                shades.insert(v);
        }
    EXPECT_GT(shades.size(), 8u) << "no image on the screen";
}

// One line "pane shows image K of N [uid] at X,Y WxH window W/L zoom Z
// drawn at X,Y WxH origin X,Y rotation R mirror M scale S interpolation I"
// of the viewer's log, read back: the pane on the screen, then where the
// record drew itself (its drawing area on the screen and the image's corner
// in it) and how.
struct ShownImage {
    int index = 0;
    int count = 0;
    std::string uid;
    QRect pane;
    double windowWidth = 0;
    double windowCentre = 0;
    QRect drawn;
    QPoint origin;
    int rotation = 0;
    int mirror = 0;
    double scale = 0;
    int interpolation = 0;
    std::string line;
};

std::vector<ShownImage> shownImages(const std::string& log)
{
    std::vector<ShownImage> out;
    const std::string mark = "pane shows image ";
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        ShownImage s;
        int x = 0, y = 0, w = 0, h = 0, dx = 0, dy = 0, dw = 0, dh = 0, ox = 0, oy = 0;
        const std::string line = log.substr(at, log.find('\n', at) - at);
        const std::size_t open = line.find('[');
        const std::size_t where = line.find("] at ");
        if (std::sscanf(line.c_str(), "pane shows image %d of %d", &s.index, &s.count) != 2 ||
            open == std::string::npos || where == std::string::npos || where < open ||
            std::sscanf(line.c_str() + where,
                        "] at %d,%d %dx%d window %lf/%lf zoom %*f drawn at %d,%d %dx%d origin %d,%d rotation %d "
                        "mirror %d scale %lf interpolation %d",
                        &x, &y, &w, &h, &s.windowWidth, &s.windowCentre, &dx, &dy, &dw, &dh, &ox, &oy,
                        &s.rotation, &s.mirror, &s.scale, &s.interpolation) != 16)
            continue;
        s.uid = line.substr(open + 1, where - open - 1);
        s.line = line;
        s.pane = QRect(x, y, w, h);
        s.drawn = QRect(dx, dy, dw, dh);
        s.origin = QPoint(ox, oy);
        out.push_back(s);
    }
    return out;
}

// The DICOM file of the medium whose SOP Instance UID is uid.
fs::path fileOfInstance(CTagDic& dictionary, const fs::path& medium, const std::string& uid)
{
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(medium, ec)) {
        if (!e.is_regular_file() || e.path().filename() == "DICOMDIR")
            continue;
        SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
        if (file->loadFile(e.path(), true, "", nullptr, nullptr) &&
            file->getString(tag::SOPInstanceUID.group, tag::SOPInstanceUID.element) == uid)
            return e.path();
    }
    return {};
}

// The frame as this program renders it itself, below the viewer: the file
// read into an image record, the window set, and its pixel image drawn into
// a drawing area of the pane's size with the pane's placement, scale and
// interpolation. A null picture when the file cannot be read.
struct Reference {
    QImage picture;
    // Where the image lies in the drawing area.
    QRect placed;
};

Reference referenceRendering(const fs::path& medium, const ShownImage& shown, std::string& error)
{
    CTagDic dictionary;
    const fs::path path = fileOfInstance(dictionary, medium, shown.uid);
    if (path.empty()) {
        error = "no file of " + shown.uid;
        return {};
    }
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    if (!file->loadFile(path, false, "", nullptr, nullptr)) {
        error = file->getLastError();
        return {};
    }
    ImageInfo record(nullptr, false, false);
    record.setAttrString(ImageAttr::SopClassUid, file->getString(tag::SOPClassUID.group, tag::SOPClassUID.element));
    record.setDicomFile(file.get(), true);
    if (!record.createPixelImage(nullptr, nullptr, 0) || !record.getPixelImage()) {
        error = record.getImageErrorText();
        return {};
    }
    record.setWindow(shown.windowWidth, shown.windowCentre);
    const int w = shown.drawn.width(), h = shown.drawn.height();
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    ViewTransform view;
    view.zoom = shown.scale;
    view.rotation = shown.rotation;
    view.mirror = shown.mirror != 0;
    view.origin = POINT{-shown.origin.x(), -shown.origin.y()};
    view.clip = RECT{0, 0, w, h};
    view.viewSize = {w, h};
    view.centre = POINT{w / 2, h / 2};
    DrawOptions options;
    options.interpolation = static_cast<util::Interpolation>(shown.interpolation);
    VMkImage& pixels = *record.getPixelImage();
    pixels.draw(&painter, view, options);
    painter.end();
    const bool across = shown.rotation == 90 || shown.rotation == 270;
    const int iw = int(pixels.getWidth() * shown.scale), ih = int(pixels.getHeight() * shown.scale);
    return Reference{picture, QRect(shown.origin, across ? QSize(ih, iw) : QSize(iw, ih))};
}

// How the pane's pixels on the screen compare with the reference rendering
// where the image lies in a middle band of the drawing area: the corner
// texts stand in columns at the left and right sides and the paging bar at
// a side, the pane's frame at its edges.
struct PixelComparison {
    int compared = 0;
    int largestDifference = 0;
    QPoint worst;
    bool matches() const { return compared > 0 && largestDifference <= 1; }
};

PixelComparison comparePane(const QImage& screen, const Reference& reference, const ShownImage& shown)
{
    PixelComparison c;
    const QRect area(0, 0, shown.drawn.width(), shown.drawn.height());
    const QRect middle(area.width() * 21 / 50, area.height() / 8, area.width() * 8 / 50, area.height() * 3 / 4);
    // The image's own pixels, one pixel in from its edges (where the
    // rounding of the placement may show a sliver of background).
    const QRect image = middle & reference.placed.adjusted(1, 1, -1, -1);
    for (int y = image.top(); y <= image.bottom(); ++y)
        for (int x = image.left(); x <= image.right(); ++x) {
            const QPoint at = shown.drawn.topLeft() + QPoint(x, y);
            if (!screen.valid(at) || !reference.picture.valid(x, y))
                continue;
            const QRgb a = screen.pixel(at), b = reference.picture.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            ++c.compared;
            if (d > c.largestDifference) {
                c.largestDifference = d;
                c.worst = at;
            }
        }
    return c;
}

// Pixels of the rectangle that differ between two screens.
int changedPixels(const QImage& a, const QImage& b, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.valid(x, y) && b.valid(x, y) && a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

// The X server's own capture of the whole screen (xwd), kept as
// folder/name.png.
QImage takeScreen(const fs::path& work, const fs::path& folder, const std::string& name)
{
    const fs::path dump = work / (name + ".xwd");
    const fs::path png = folder / (name + ".png");
    const PeerResult xwd = runPeerProcess("xwd", {"-root", "-silent", "-out", dump.string()}, {}, 30s);
    const PeerResult conv = runPeerProcess(
        "/usr/bin/python3", {std::string(testSourceDir()) + "/tools/xwd_to_png.py", dump.string(), png.string()}, {},
        30s);
    EXPECT_EQ(xwd.exitCode, 0) << xwd.error;
    EXPECT_EQ(conv.exitCode, 0) << conv.error;
    return QImage(QString::fromStdString(png.string()));
}

// The viewer as a user starts it: the launcher opens a generated medium on
// a real X server, the first CT image shows with its corner texts, the
// keyboard pages the stack and a right-button drag changes its window. The
// screens are taken by the X server (xwd) and kept in the test's folder.
TEST(ViewerXvfb, LauncherOpensAMediumAndTheKeyboardAndMouseWorkOnItsImages)
{
    TempDir tmp;
    VirtualDisplay x;
    if (x.display.empty())
        GTEST_SKIP() << "no Xvfb";
    for (const char* tool : {"xwd", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is missing";
    const fs::path medium = tmp / "medium";
    const PeerResult made = runPeerProcess(
        "/usr/bin/python3", {std::string(testSourceDir()) + "/scripts/make_sample_medium.py", medium.string(), "12"}, {},
        120s);
    ASSERT_EQ(made.exitCode, 0) << made.error;

    // The panes at their full size, without the media-viewer windows: the
    // overlay texts of a smaller pane reach into the compared middle.
    const fs::path logFolder = prepareViewerFolder(tmp, x.display, "[MODE]\nMEDIAVIEWER_PANELS=false\n");
    const auto logText = [&] { return readLogFolder(logFolder); };
    const auto waitFor = [&](const std::function<bool(const std::vector<ShownImage>&)>& ready) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            if (ready(shownImages(logText())))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    };
    const fs::path screens = fs::current_path() / "viewer-screens";
    fs::create_directories(screens);
    const auto screen = [&](const std::string& name) { return takeScreen(tmp.path(), screens, name); };
    // The screen once it shows what ready asks for (the repaint reaches the
    // X server after the pane's log line), else the last one taken.
    const auto screenWhen = [&](const std::string& name, const std::function<bool(const QImage&)>& ready) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        QImage image = screen(name);
        while (!image.isNull() && !ready(image) && std::chrono::steady_clock::now() < end)
            image = screen(name);
        return image;
    };
    // This program's own rendering of a shown frame, kept beside the screens.
    const auto reference = [&](const ShownImage& shown, const std::string& name) {
        std::string error;
        Reference r = referenceRendering(medium, shown, error);
        EXPECT_FALSE(r.picture.isNull()) << error;
        if (!r.picture.isNull())
            r.picture.save(QString::fromStdString((screens / (name + ".png")).string()));
        return r;
    };
    const auto expectMatch = [&](const QImage& image, const Reference& r, const ShownImage& shown) {
        const PixelComparison c = comparePane(image, r, shown);
        EXPECT_GT(c.compared, 1000) << "image " << shown.index << " [" << shown.uid << "]: too little of it to compare";
        EXPECT_LE(c.largestDifference, 1) << "image " << shown.index << " [" << shown.uid << "] differs by "
                                           << c.largestDifference << " grey levels at " << c.worst.x() << ","
                                           << c.worst.y() << " of the screen\n" << shown.line;
    };
    const auto input = [&](const std::vector<std::string>& args) {
        const PeerResult r = runPeerProcess("xdotool", args, {}, 30s);
        EXPECT_EQ(r.exitCode, 0) << r.error;
    };

    const auto start = std::chrono::steady_clock::now();
    PeerResult launcher;
    std::thread run([&] { launcher = runPeerProcess((tmp / "prog/QXClient").string(), {medium.string()}, {}, 90s); });
    const bool shown = waitFor([](const auto& images) { return images.size() >= 2; });
    const auto firstImage = std::chrono::steady_clock::now() - start;
    std::printf("time to the first image on the screen: %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(firstImage).count()));
    EXPECT_TRUE(shown) << logText();
    const std::vector<ShownImage> images = shownImages(logText());
    if (shown && images.size() >= 2) {
        // CT in the first pane, MR in the second, each at its first slice.
        const ShownImage ct = images[0];
        const ShownImage mr = images[1];
        EXPECT_EQ(ct.index, 1);
        EXPECT_EQ(mr.index, 1);
        EXPECT_LT(ct.pane.left(), mr.pane.left());
        EXPECT_TRUE(ct.pane.contains(ct.drawn)) << "the CT drawn outside its pane";
        // Each pane shows its frame as this program renders it through the
        // window and the placement the pane reports.
        const Reference ctReference = reference(ct, "1-first-image-ct-reference");
        const Reference mrReference = reference(mr, "1-first-image-mr-reference");
        const QImage first = screenWhen("1-first-image", [&](const QImage& image) {
            return comparePane(image, ctReference, ct).matches() && comparePane(image, mrReference, mr).matches();
        });
        EXPECT_FALSE(first.isNull());
        expectMatch(first, ctReference, ct);
        expectMatch(first, mrReference, mr);
        // The image: many grey levels in the CT pane.
        std::set<int> shades;
        for (int yy = ct.pane.top(); yy <= ct.pane.bottom(); yy += 2)
            for (int xx = ct.pane.left(); xx <= ct.pane.right(); xx += 2)
                if (first.valid(xx, yy))
                    shades.insert(qGray(first.pixel(xx, yy)));
        EXPECT_GT(shades.size(), 32u) << "no CT image on the screen";
        // The corner texts: bright text on the black around the small MR
        // phantom, in the pane's lower left corner (ID, name and date).
        const QRect corner(mr.pane.left() + 8, mr.pane.bottom() - mr.pane.height() / 4, mr.pane.width() / 3,
                           mr.pane.height() / 4 - 8);
        int bright = 0;
        for (int yy = corner.top(); yy <= corner.bottom(); ++yy)
            for (int xx = corner.left(); xx <= corner.right(); ++xx)
                if (first.valid(xx, yy) && qGray(first.pixel(xx, yy)) > 160)
                    ++bright;
        EXPECT_GT(bright, 100) << "no overlay text in the MR pane's corner";

        // The keyboard: End shows the CT stack's last slice, as this
        // program renders it.
        const QPoint centre = ct.pane.center();
        input({"mousemove", std::to_string(centre.x()), std::to_string(centre.y())});
        input({"click", "1"});
        input({"key", "End"});
        const auto lastSlice = [&](const std::vector<ShownImage>& all) {
            return std::find_if(all.begin(), all.end(), [&](const ShownImage& s) {
                return s.index == s.count && s.count == 12 && s.pane.left() == ct.pane.left();
            });
        };
        EXPECT_TRUE(waitFor([&](const auto& all) { return lastSlice(all) != all.end(); })) << logText();
        const std::vector<ShownImage> after = shownImages(logText());
        if (const auto last = lastSlice(after); last != after.end()) {
            const Reference lastReference = reference(*last, "2-paged-ct-reference");
            const QImage paged = screenWhen("2-paged-with-the-keyboard", [&](const QImage& image) {
                return comparePane(image, lastReference, *last).matches();
            });
            EXPECT_FALSE(paged.isNull());
            expectMatch(paged, lastReference, *last);
            EXPECT_GT(changedPixels(first, paged, ct.pane), 1000) << "the keyboard paged nothing";

            // The mouse: a right-button drag changes the window.
            input({"mousedown", "3"});
            for (int step = 1; step <= 5; ++step)
                input({"mousemove", std::to_string(centre.x() + 12 * step), std::to_string(centre.y() + 8 * step)});
            input({"mouseup", "3"});
            const QImage windowed = screenWhen("3-windowed-with-the-mouse", [&](const QImage& image) {
                return changedPixels(paged, image, ct.pane) > 1000;
            });
            EXPECT_GT(changedPixels(paged, windowed, ct.pane), 1000) << "the drag changed nothing";
        }
    }

    // Closing the viewer ends both programs.
    MFCUtil::sendToWindow("L_QXIMAGE_LWND", 0x408, 0, 0, false, 0, nullptr);
    run.join();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EXPECT_TRUE(launcher.finished) << "the launcher outlived the viewer";
    EXPECT_EQ(launcher.exitCode, 0) << launcher.error;
}

// Where the patient information list ends along a row of the panel strip:
// the first white run from the left, or -1.
int patientListEnd(const QImage& image, int y)
{
    int x = 0;
    while (x < image.width() && (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
        ++x;
    while (x < image.width() && (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
        ++x;
    return x < image.width() ? x : -1;
}

// Every file below the folder (folders themselves are not counted).
std::vector<std::string> filesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (!e.is_directory())
            files.push_back(e.path().string());
    return files;
}

// A user drags the bar between the patient information and the history
// list 100 pixels to the right and closes the viewer: nothing is left in
// the runtime folder, the previous-value ini keeps the wider panel, and
// the next start shows the panel as wide as the user left it.
TEST(ViewerXvfb, ClosingLeavesNoRuntimeFilesAndKeepsThePanelWidthTheUserSet)
{
    TempDir tmp;
    VirtualDisplay x;
    if (x.display.empty())
        GTEST_SKIP() << "no Xvfb";
    for (const char* tool : {"xwd", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is missing";
    const fs::path dump = tmp.write("dump.txt", "(0008,0016) UI =SecondaryCaptureImageStorage\n"
                                                "(0008,0018) UI [1.2.3.9.1]\n(0010,0010) PN [Close^Test]\n"
                                                "(0020,000d) UI [1.2.3.9]\n(0020,000e) UI [1.2.3.9.2]\n");
    fs::create_directories(tmp / "folder");
    const PeerResult made = runPeerProcess("dump2dcm", {"+te", dump.string(), (tmp / "folder/a.dcm").string()});
    ASSERT_EQ(made.exitCode, 0) << made.error;
    const fs::path logFolder = prepareViewerFolder(tmp, x.display, "[MODE]\nMERIDAL_BETA=false\n");
    const fs::path screens = fs::current_path() / "viewer-screens";
    fs::create_directories(screens);
    const auto input = [&](const std::vector<std::string>& args) {
        const PeerResult r = runPeerProcess("xdotool", args, {}, 30s);
        EXPECT_EQ(r.exitCode, 0) << r.error;
    };
    // One run of the launcher: started, its frame shown, the action done
    // on it, then closed as the launcher closes it.
    const auto run = [&](const std::function<void()>& action) {
        PeerResult launcher;
        std::thread program(
            [&] { launcher = runPeerProcess((tmp / "prog/QXClient").string(), {(tmp / "folder").string()}, {}, 90s); });
        const std::size_t before = readLogFolder(logFolder).size();
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (readLogFolder(logFolder).find("main window shown", before) == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(1000ms);  // its first paint
        action();
        MFCUtil::sendToWindow("L_QXIMAGE_LWND", 0x408, 0, 0, false, 0, nullptr);
        program.join();
        EXPECT_TRUE(launcher.finished);
        EXPECT_EQ(launcher.exitCode, 0) << launcher.error;
    };

    int row = -1, startEnd = -1, draggedEnd = -1;
    run([&] {
        const QImage before = takeScreen(tmp.path(), screens, "close-1-before-the-drag");
        ASSERT_FALSE(before.isNull());
        row = probeColumn(before, 40).listTop + 50;
        startEnd = patientListEnd(before, row);
        ASSERT_GT(startEnd, 100);
        // The bar lies just after the list's right border.
        const int bar = startEnd + 4;
        input({"mousemove", std::to_string(bar), std::to_string(row)});
        input({"mousedown", "1"});
        for (int step = 1; step <= 5; ++step)
            input({"mousemove", std::to_string(bar + 20 * step), std::to_string(row)});
        input({"mouseup", "1"});
        std::this_thread::sleep_for(300ms);
        const QImage after = takeScreen(tmp.path(), screens, "close-2-after-the-drag");
        draggedEnd = patientListEnd(after, row);
    });
    ASSERT_GE(startEnd, 0);
    EXPECT_NEAR(draggedEnd, startEnd + 100, 8) << "the drag did not move the bar";

    // Nothing of the run is left in the runtime folder.
    const std::vector<std::string> left = filesBelow(tmp / "rt");
    EXPECT_TRUE(left.empty()) << left.size() << " runtime files left: " << ::testing::PrintToString(left);

    // The previous-value ini keeps the width the user gave the panel.
    std::string kept;
    for (const std::string& path : filesBelow(tmp / "data"))
        if (path.ends_with(".ini") && TempDir::read(path).find("PatientInfoWidth") != std::string::npos)
            kept = TempDir::read(path);
    ASSERT_FALSE(kept.empty()) << "no previous-value ini with the panel widths";
    const std::size_t at = kept.find("PatientInfoWidth=");
    ASSERT_NE(at, std::string::npos) << kept;
    const int width = std::atoi(kept.c_str() + at + std::strlen("PatientInfoWidth="));
    EXPECT_NEAR(width, 300 + (draggedEnd - startEnd), 4) << kept;

    // The next start shows the panel as the user left it.
    int restoredEnd = -1;
    run([&] {
        const QImage again = takeScreen(tmp.path(), screens, "close-3-next-start");
        ASSERT_FALSE(again.isNull());
        restoredEnd = patientListEnd(again, row);
    });
    EXPECT_NEAR(restoredEnd, draggedEnd, 2) << "the next start forgot the panel's width";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace
