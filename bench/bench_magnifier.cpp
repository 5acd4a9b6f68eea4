// The magnifier over a real image pane (QXImageWnd on the offscreen
// platform) showing a 1024 x 1024 16-bit image: a drag of 1,000 mouse moves
// with the magnifier window 400 x 400 at rate 300 (large size, as with
// Shift), each move sent as a Qt event, so that the tool renders the
// window's copy of the image and repaints the window. Prints ms per move
// and the ratio against a plain QPainter::drawImage of a 400 x 400 image
// (target: 60 moves per second or more on 2 cores, taskset -c 0,1).

#include "PaneBenchScene.h"
#include "SecondsReporter.h"

#include "settings/config/QXImageConf.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/base/ViewContext.h"
#include "view/dialogs/GlassDlg.h"

#include <QMouseEvent>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace panebench;

constexpr int kSide = 1024;
constexpr int kPane = 512;
constexpr int kMoves = 1000;
std::map<std::string, double> seconds;

// A frame that owns the one magnifier window, as the main frame does.
struct GlassFrame : IMainFrame {
    void postCommand(unsigned) override {}
    bool isMagnifierShown() const override { return window && window->isVisible(); }
    GlassDlg* getGlassDlg(bool large, bool glass) override
    {
        if (!window) {
            window = new GlassDlg(nullptr);
            window->create(large, glass);
        }
        return window;
    }
    void closeGlassDlg() override { delete window.data(); }
    QPointer<GlassDlg> window;
};
GlassFrame* glassFrame = nullptr;

void sendMouse(QWidget* pane, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent e(type, QPointF(at), QPointF(pane->mapToGlobal(at)), button, held, Qt::ShiftModifier);
    QApplication::sendEvent(pane, &e);
}

void BM_MagnifierMoves(benchmark::State& state)
{
    PaneBench bench({loadedRecord(0, kSide)}, kPane);
    bench.pane->repaint();
    const QPoint centre(kPane / 2, kPane / 2);
    KeyState::current().shift = true;
    sendMouse(bench.pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, centre);
    if (!glassFrame->window || !glassFrame->window->isVisible() || glassFrame->window->getWindowSize() != 400 ||
        !glassFrame->window->getImage()) {
        state.SkipWithError("the magnifier does not show");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the pane.
        const int phase = step++ % 400;
        const int d = phase < 200 ? phase : 400 - phase;
        sendMouse(bench.pane, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, centre + QPoint(d - 100, d / 2 - 50));
    }
    sendMouse(bench.pane, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, centre);
    KeyState::current() = KeyState{};
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MagnifierMoves)->Name("magnifier")->Iterations(kMoves)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainDrawImage(benchmark::State& state)
{
    plainDrawImage(state);
}
BENCHMARK(BM_PlainDrawImage)->Name("plain")->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

double msOf(const std::string& name)
{
    auto it = seconds.find(name);
    return it != seconds.end() ? it->second * 1000 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication application(argc, argv);
    QXImageConf conf;
    conf.currentDrag[QXImageConf::kLeft] = 24;
    conf.glassRate = 300;
    conf.glassLargeSize = 400;
    ViewContext::setConf(&conf);
    GlassFrame frame;
    glassFrame = &frame;
    ViewContext::setMainFrame(&frame);
    SecondsReporter reporter(seconds, "/iterations");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double p = msOf("magnifier"), q = msOf("plain/400/real_time");
    const double perSecond = p > 0 ? 1000 / p : 0.0;
    std::printf("\nMagnifier 400 x 400 at rate 300 over a %d x %d 16-bit image, %d moves\n", kSide, kSide, kMoves);
    std::printf("%-18s %8.1f moves/s %8.3f ms/move   drawImage 400 %8.3f ms   ratio %6.1f   target 60 moves/s: %s\n",
                "magnifier", perSecond, p, q, q > 0 ? p / q : 0.0, perSecond >= 60 ? "met" : "missed");
    ViewContext::setMainFrame(nullptr);
    ViewContext::setConf(nullptr);
    ImageDrawer::setOverlayValueFunction(nullptr);
    ImageDrawer::settings().fontList = nullptr;
    return 0;
}
