// The viewing tools driving a real image pane (QXImageWnd on the offscreen
// platform) over a 500-image 16-bit stack with its pixels loaded, overlay
// text and an annotation layer of 20 shapes per image, as in the pane
// paging benchmark. Two rows at pane sizes 512 x 512 and 1024 x 1024:
// a window/level drag of 1,000 mouse moves (each move re-windows the focus
// image live), wheel paging of 500 notches and a frame-move drag of 500
// moves of 8 pixels (one image each). Every event is sent to the
// pane as a Qt event and followed by the pane's full repaint, so that every
// event is painted. Prints events per second, ms per event and the ratio
// against a plain QPainter::drawImage of pre-rendered pixels of the same
// size (target: 60 events per second or more on 2 cores, taskset -c 0,1,
// at both sizes).

#include "PaneBenchScene.h"
#include "SecondsReporter.h"

#include "settings/config/QXImageConf.h"
#include "util/Messages.h"
#include "view/base/ViewContext.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace panebench;

constexpr int kImages = 500;
constexpr int kSide = 512;
constexpr int kDragMoves = 1000;
constexpr int kWheelNotches = 500;
constexpr int kFrameMoves = 500;
constexpr int kFrameMoveMode = 3;
std::map<std::string, double> seconds;

std::vector<ImageInfo*> loadedStack()
{
    std::vector<ImageInfo*> records;
    for (int i = 0; i < kImages; ++i)
        records.push_back(loadedRecord(i, kSide));
    return records;
}

void sendMouse(QWidget* pane, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), QPointF(pane->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(pane, &e);
}

// A window/level drag with the right button: after the press, each
// iteration moves the pointer by one pixel (back and forth across the
// pane, so that the window keeps changing) and repaints.
void BM_WindowLevelDrag(benchmark::State& state)
{
    const int size = int(state.range(0));
    PaneBench bench(loadedStack(), size);
    bench.pane->repaint();
    const QPoint centre(size / 2, size / 2);
    sendMouse(bench.pane, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, centre);
    int step = 0;
    for (auto _ : state) {
        // 0 .. 199 pixels right of the start and back, always past the
        // drag margin once started.
        const int phase = step++ % 400;
        const int dx = phase < 200 ? phase : 400 - phase;
        sendMouse(bench.pane, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, centre + QPoint(dx - 100, dx / 2));
        bench.pane->repaint();
    }
    sendMouse(bench.pane, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, centre);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WindowLevelDrag)->Name("wwwl")->Arg(512)->Iterations(kDragMoves)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WindowLevelDrag)->Name("wwwl")->Arg(1024)->Iterations(kDragMoves)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Wheel paging: each iteration one notch forward (wrapping at the end) and
// the repaint.
void BM_WheelPaging(benchmark::State& state)
{
    const int size = int(state.range(0));
    PaneBench bench(loadedStack(), size);
    // Every image rendered once, so that the run pages loaded pixels.
    for (int i = 0; i < kImages; ++i)
        bench.step(i);
    bench.model.setFocusIndex(0);
    const QPoint centre(size / 2, size / 2);
    for (auto _ : state) {
        QWheelEvent e(QPointF(centre), QPointF(bench.pane->mapToGlobal(centre)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bench.pane, &e);
        bench.pane->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WheelPaging)->Name("wheel")->Arg(512)->Iterations(kWheelNotches)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WheelPaging)->Name("wheel")->Arg(1024)->Iterations(kWheelNotches)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame-move drag with the left button in frame-move mode: each
// iteration moves the pointer 8 pixels (one image) down, or back up at the
// pane's edge, and repaints. Ctrl is held, so that the pane's own stack
// pages (the bench's stack is none of the document's).
void BM_FrameMoveDrag(benchmark::State& state)
{
    const int size = int(state.range(0));
    PaneBench bench(loadedStack(), size);
    for (int i = 0; i < kImages; ++i)
        bench.step(i);
    bench.model.setFocusIndex(kImages / 2);
    QXImageConf& conf = *ViewContext::conf();
    const int before = conf.currentDrag[QXImageConf::kLeft];
    conf.currentDrag[QXImageConf::kLeft] = kFrameMoveMode;
    // Clear of the grips along the top and the paging scale at the side.
    const QPoint top(size / 3, 40);
    sendMouse(bench.pane, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, top, Qt::ControlModifier);
    const int span = (size - 80) / 8;
    int step = 0;
    int paged = 0;
    int focus = bench.model.getFocusIndex();
    for (auto _ : state) {
        const int phase = step++ % (2 * span);
        const int y = top.y() + 8 * (phase < span ? phase + 1 : 2 * span - phase - 1);
        sendMouse(bench.pane, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(top.x(), y),
                  Qt::ControlModifier);
        bench.pane->repaint();
        paged += bench.model.getFocusIndex() != focus;
        focus = bench.model.getFocusIndex();
    }
    sendMouse(bench.pane, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, top, Qt::ControlModifier);
    conf.currentDrag[QXImageConf::kLeft] = before;
    // Nearly every move pages one image (the first ones start the drag).
    if (paged < state.iterations() * 9 / 10)
        state.SkipWithError("the frame move did not page");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameMoveDrag)->Name("framemove")->Arg(512)->Iterations(kFrameMoves)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FrameMoveDrag)->Name("framemove")->Arg(1024)->Iterations(kFrameMoves)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlainDrawImage(benchmark::State& state)
{
    plainDrawImage(state);
}
BENCHMARK(BM_PlainDrawImage)->Name("plain")->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainDrawImage)->Name("plain")->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

double msOf(const std::string& name)
{
    auto it = seconds.find(name);
    return it != seconds.end() ? it->second * 1000 : 0;
}

void printRow(const char* label, const std::string& tool, const std::string& plain)
{
    const double p = msOf(tool);
    const double q = msOf(plain);
    const double perSecond = p > 0 ? 1000 / p : 0.0;
    std::printf("%-18s %8.1f events/s %8.3f ms/event   drawImage %8.3f ms   ratio %6.1f   target 60 events/s: %s\n",
                label, perSecond, p, q, q > 0 ? p / q : 0.0, perSecond >= 60 ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication application(argc, argv);
    // The default mouse modes (window/level on the right button) and
    // paging that wraps at the end of the stack.
    QXImageConf conf;
    conf.pagingLoop = true;
    ViewContext::setConf(&conf);
    SecondsReporter reporter(seconds, "/iterations");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nTools on a real pane over a 500-image stack; every event is followed by the pane's full repaint\n");
    printRow("wwwl drag 512", "wwwl/512", "plain/512/real_time");
    printRow("wwwl drag 1024", "wwwl/1024", "plain/1024/real_time");
    printRow("wheel paging 512", "wheel/512", "plain/512/real_time");
    printRow("wheel paging 1024", "wheel/1024", "plain/1024/real_time");
    printRow("frame move 512", "framemove/512", "plain/512/real_time");
    printRow("frame move 1024", "framemove/1024", "plain/1024/real_time");
    ViewContext::setConf(nullptr);
    ImageDrawer::setOverlayValueFunction(nullptr);
    ImageDrawer::settings().fontList = nullptr;
    return 0;
}
