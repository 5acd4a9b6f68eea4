// One repaint of a 16-bit image, from stored values to the 32-bit screen
// image: window table (recomputed per frame), the display pipeline into an
// 8-bit rendering with its histogram, zoom to the screen size, copy through
// the colour table into the screen. Each case reports ns per output pixel, the same for a plain memory
// copy of the bytes the frame reads and writes (the machine's limit), their
// ratio, and the heap allocations per warm frame. A second case runs the same
// repaint through the image class's draw.

#include "image/BitmapInfo.h"
#include "image/DisplayRender.h"
#include "image/DrawBitmap.h"
#include "image/BufferPtr.h"
#include "image/ParallelRows.h"
#include "image/VMkImage16u.h"
#include "image/ZoomResample.h"
#include "util/NamedBuffer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

static std::atomic<long long> allocations{0};

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int screenSide = 1024;

struct Frame {
    int side;
    std::vector<std::uint16_t> stored;
    std::vector<std::uint8_t> table = std::vector<std::uint8_t>(4096);
    int histogram[256] = {};
    util::NamedBuffer rendering;
    util::NamedBuffer zoomed;
    std::unique_ptr<BITMAPINFO> info;
    QImage screen{screenSide, screenSide, QImage::Format_RGB32};

    explicit Frame(int s) : side(s), stored(static_cast<std::size_t>(s) * s)
    {
        for (std::size_t i = 0; i < stored.size(); ++i)
            stored[i] = static_cast<std::uint16_t>((i * 2654435761u >> 7) & 0xFFF);
        info = util::createBitmapInfo(screenSide, screenSide, 8, 1, nullptr, false);
        rendering.allocate(stored.size());
        zoomed.allocate(static_cast<std::size_t>(screenSide) * screenSide);
    }

    // Time of each stage (window, zoom, screen copy) over all frames, ns.
    double stageNs[3] = {};

    void render(QPainter& painter, int mode)
    {
        using clock = std::chrono::steady_clock;
        const auto t0 = clock::now();
        util::DisplaySettings settings;
        settings.centre = 2048;
        settings.width = 1800;
        settings.tableSize = 4096;
        settings.bitsStored = 12;
        util::prepareTable(settings, table.data());
        std::fill(std::begin(histogram), std::end(histogram), 0);
        util::renderDisplay16u({stored.data(), side, side, side, 1}, settings,
                               {rendering.data(), side, 1, RECT{0, 0, side, side}, false, histogram});
        const auto t1 = clock::now();
        const double zoom = double(screenSide) / side;
        util::zoom8({rendering.data(), side, side, side, 1}, {zoomed.data(), 0, 0, screenSide, screenSide, screenSide},
                    {.zoom = zoom, .mode = static_cast<util::Interpolation>(mode)});
        const auto t2 = clock::now();
        DrawUtil::drawDib(&painter, POINT{0, 0}, RECT{0, 0, screenSide, screenSide}, 0, zoomed.data(), info.get(),
                          nullptr);
        const auto t3 = clock::now();
        stageNs[0] += std::chrono::duration<double, std::nano>(t1 - t0).count();
        stageNs[1] += std::chrono::duration<double, std::nano>(t2 - t1).count();
        stageNs[2] += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }

    // A plain copy of the bytes one frame reads and writes: the stored values
    // and the screen.
    double copyNsPerOutputPixel()
    {
        std::vector<std::uint8_t> from(stored.size() * 2 + screen.sizeInBytes());
        std::vector<std::uint8_t> to(from.size());
        const int reps = 20;
        const auto run = [&] {
            util::parallelRows(256, from.size(), [&](int begin, int end) {
                const std::size_t a = from.size() * begin / 256, b = from.size() * end / 256;
                std::memcpy(to.data() + a, from.data() + a, b - a);
            });
        };
        run();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i)
            run();
        benchmark::DoNotOptimize(to.data());
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        return ns / reps / (double(screenSide) * screenSide);
    }
};

// Runs repaint warm, counts the heap allocations of warm frames outside the
// benchmark loop, then times the loop and reports ns per output pixel
// against the plain copy; returns the frames timed.
template<typename Repaint>
long long timeFrames(benchmark::State& state, Frame& frame, Repaint&& repaint)
{
    repaint();
    const long long before = allocations.load();
    for (int i = 0; i < 5; ++i)
        repaint();
    const double allocationsPerFrame = double(allocations.load() - before) / 5;
    for (double& ns : frame.stageNs)
        ns = 0;
    const auto start = std::chrono::steady_clock::now();
    long long frames = 0;
    for (auto _ : state) {
        repaint();
        ++frames;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double perPixel = ns / frames / (double(screenSide) * screenSide);
    const double copy = frame.copyNsPerOutputPixel();
    state.counters["ns_per_px"] = perPixel;
    state.counters["copy_ns_per_px"] = copy;
    state.counters["ratio_to_copy"] = perPixel / copy;
    state.counters["allocs_per_frame"] = allocationsPerFrame;
    return frames;
}

void BM_Repaint16(benchmark::State& state)
{
    Frame frame(static_cast<int>(state.range(0)));
    const int mode = static_cast<int>(state.range(1));
    QPainter painter(&frame.screen);
    const long long frames = timeFrames(state, frame, [&] { frame.render(painter, mode); });
    const double pixels = double(frames) * screenSide * screenSide;
    state.counters["window_ns_per_px"] = frame.stageNs[0] / pixels;
    state.counters["zoom_ns_per_px"] = frame.stageNs[1] / pixels;
    state.counters["screen_ns_per_px"] = frame.stageNs[2] / pixels;
    state.counters["threads"] = util::parallelThreadCount();
}

// The same repaint through the image class: a window change per frame, so
// every frame renders 1:1 through the table, zooms into the scaled copy and
// draws it.
void BM_ImageRepaint16(benchmark::State& state)
{
    Frame frame(static_cast<int>(state.range(0)));
    const int mode = static_cast<int>(state.range(1));
    VMkImage16u image("", 1);
    image.setFormat({frame.side, frame.side}, 1, 12, 16, false, false);
    {
        util::BufferPtr<std::uint16_t> p(image.getPixelBuffer());
        std::copy(frame.stored.begin(), frame.stored.end(), p.get());
    }
    image.enableHistogram();
    QPainter painter(&frame.screen);
    util::NamedBuffer target;
    util::NamedBuffer scratch;
    const double zoom = double(screenSide) / frame.side;
    int step = 0;
    const auto repaint = [&] {
        image.setWindow(1800, 2048 + (step++ & 1));
        const ViewTransform view{.zoom = zoom,
                                 .clip = {0, 0, screenSide, screenSide},
                                 .viewSize = {screenSide, screenSide},
                                 .centre = {screenSide / 2, screenSide / 2}};
        image.draw(&painter, view,
                   {.target = &target, .scratch = &scratch, .interpolation = static_cast<util::Interpolation>(mode)});
    };
    timeFrames(state, frame, repaint);
}

} // namespace

BENCHMARK(BM_ImageRepaint16)
    ->Args({512, 2})
    ->Args({4096, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// 512 × 512 zoomed up (bilinear, bicubic), 4096 × 4096 down (area average,
// nearest), both to 1024 × 1024.
BENCHMARK(BM_Repaint16)->Args({512, 2})->Args({512, 4})->Args({4096, 0})->Args({4096, 1})->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
