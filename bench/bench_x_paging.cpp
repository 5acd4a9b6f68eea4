// Paging the sample medium's 100-slice CT series through the viewer's real
// window on an X server (Xvfb): a main frame with its image view shows the
// medium (the CT and MR stacks in the default profile's grid), and each
// step pages the active stack the way the paging keys do
// (MainFrame::stepPaging), lets the view repaint through the event loop
// and waits until the X server has taken the window's new pixels (a round
// trip on the program's X connection). Prints the images shown per second
// (target: 60 or more on 2 cores), cold (each slice decoded on its first
// showing) and warm (the series paged round again). Starts its own Xvfb
// unless DISPLAY names a server; the medium comes from
// scripts/make_sample_medium.py.

#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/ImageModel.h"
#include "model/load/DicomFileLoadUtil.h"
#include "settings/IniFileManager.h"
#include "util/Messages.h"
#include "view/base/OverlayFontList.h"
#include "view/pane/QXImageWnd.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerSettings.h"

#include "FrameBenchScene.h"
#include "SecondsReporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kSlices = 100;
fs::path base;
std::map<std::string, double> seconds;
std::unique_ptr<StudyInfoList> studies;

// A private X server on the display it chooses, when none is named.
struct PrivateXServer {
    PrivateXServer()
    {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            ::setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~PrivateXServer()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    pid_t pid = -1;
};

// The renderer's overlay fonts, as the application sets them.
struct OverlayFonts {
    OverlayFonts()
    {
        ImageDrawer::registerStackDrawerFactory();
        IniFileManager ini;
        fonts.load(ini);
        ImageDrawer::settings().fontList = &fonts;
        ImageDrawer::settings().overlayFont = std::make_unique<QFont>(QStringLiteral("DejaVu Sans"));
    }
    ~OverlayFonts() { ImageDrawer::settings().fontList = nullptr; }
    OverlayFontList fonts;
};

// Waits until the X server has handled every request sent so far.
void syncWithServer()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The frame showing the sample medium, with the CT stack active.
struct PagingScene {
    PagingScene()
    {
        StudyInfo* study = scene.frame.installOpenedStudies(*studies);
        if (study)
            scene.frame.showStudy(scene.doc.getCurrentPatient(), study, true, "", "", "");
        QCoreApplication::processEvents();
        pane = scene.view->getWnd(0);
        model = pane ? pane->getImageModel() : nullptr;
        if (model)
            scene.doc.setActiveModel(model);
    }
    bool ready() const { return model && model->getImageCount() == kSlices; }
    // One step of the kind, repainted and on the server; false when the
    // pane did not paint.
    bool step(int kind)
    {
        const int painted = pane->paintCount();
        if (!scene.frame.stepPaging(kind))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (pane->paintCount() == painted && clock.elapsed() < 5000)
            QCoreApplication::processEvents();
        syncWithServer();
        return pane->paintCount() != painted;
    }
    framebench::FrameScene scene;
    QXImageWnd* pane = nullptr;
    ImageModel* model = nullptr;
};

std::unique_ptr<PagingScene> paging;

void BM_XPaging(benchmark::State& state)
{
    if (!paging || !paging->ready()) {
        state.SkipWithError("the CT stack is not shown");
        return;
    }
    for (auto _ : state) {
        const bool atEnd = paging->model->getFocusIndex() + 1 >= paging->model->getImageCount();
        if (!paging->step(atEnd ? ImageModel::kPageToStart : ImageModel::kPageForward)) {
            state.SkipWithError("the pane did not repaint");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
// The first pass decodes each slice as it is shown; the second round pages
// images already read.
BENCHMARK(BM_XPaging)->Name("cold")->Iterations(kSlices - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XPaging)->Name("warm")->Iterations(5 * kSlices)->Unit(benchmark::kMillisecond)->UseRealTime();

bool setUp()
{
    base = fs::temp_directory_path() / ("qx_bench_x_paging_" + std::to_string(::getpid()));
    const std::string command = "/usr/bin/python3 " QX_SOURCE_DIR "/scripts/make_sample_medium.py '" +
                                (base / "medium").string() + "' " + std::to_string(kSlices) + " >/dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "the sample medium script failed\n");
        return false;
    }
    studies = std::make_unique<StudyInfoList>(true);
    DicomFileLoadUtil loader;
    loader.addFile((base / "medium" / "DICOMDIR").string());
    std::vector<std::string> opened;
    if (!loader.loadStudies(*studies, opened) || studies->size() == 0) {
        std::fprintf(stderr, "the sample medium did not load\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    PrivateXServer server;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no X server: install Xvfb or set DISPLAY\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    util::initMessageTable("en");
    benchmark::Initialize(&argc, argv);
    int status = 1;
    if (setUp()) {
        {
            OverlayFonts fonts;
            paging = std::make_unique<PagingScene>();
            SecondsReporter reporter(seconds, "/");
            benchmark::RunSpecifiedBenchmarks(&reporter);
            paging.reset();
        }
        for (const char* row : {"cold", "warm"}) {
            const double s = seconds[row];
            std::printf("%-5s %8.3f ms per image  %7.1f images shown per second through the X window  "
                        "target 60: %s\n",
                        row, s * 1000, s > 0 ? 1 / s : 0.0, s > 0 && 1 / s >= 60 ? "met" : "missed");
        }
        status = 0;
    }
    studies.reset();
    std::error_code ec;
    fs::remove_all(base, ec);
    benchmark::Shutdown();
    return status;
}
