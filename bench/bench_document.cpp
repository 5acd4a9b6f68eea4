// The document's background loading.
//
// Pause latency: four loader threads each in the middle of a load of a
// fixed length (one read the thread cannot leave); the time of one pause,
// printed as a ratio to one load. The threads are signalled together, so
// the pause costs about one load, not one per thread.
//
// Dispatch: 16 ready stacks of 500, 2,000 and 8,000 images handed out one
// by one through QXImageDoc::nextImageToLoad, against a mutex-and-deque
// queue that hands out the same order; printed: the time per image and the
// ratio to the queue, which stays flat when handing out a stack costs O(n).

#include "model/ImageInfo.h"
#include "model/document/BGImageThread.h"
#include "model/document/DocumentSettings.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/ThreadSettings.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLoad = std::chrono::milliseconds(8);

// A stack with an endless supply of images, each load one read of kLoad.
class SlowStack : public ImageModel {
public:
    explicit SlowStack(QXImageDoc& doc)
    {
        setReady(true);
        setBackgroundLoading(true);
        doc.addWindowModel(this);
    }
    int nextImageToLoad(bool) override { return 0; }
    ImageInfo* fetchImage(int, std::string&, std::string&, FusionParameter*, FusionParameter*, bool, bool) override
    {
        inLoad.fetch_add(1);
        std::this_thread::sleep_for(kLoad);
        inLoad.fetch_sub(1);
        return nullptr;
    }
    std::atomic<int> inLoad{0};
};

void BM_PauseLatency(benchmark::State& state)
{
    QXImageDoc doc;
    SlowStack stack(doc);
    ThreadSettings settings;
    settings.threadCount = 4;
    settings.wakeupSleep = 0;
    settings.wakeupSleepN = 0;
    settings.priority = 0;
    doc.setThreadSettings(settings);
    double worst = 0;
    double total = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc.startBGImageThread();
        while (stack.inLoad.load() < 4)
            std::this_thread::yield();
        std::this_thread::sleep_for(kLoad / 2);  // every thread half-way through a load
        state.ResumeTiming();
        const auto start = Clock::now();
        doc.stopBGImageThreads();
        const double ratio = std::chrono::duration<double>(Clock::now() - start) /
                             std::chrono::duration<double>(kLoad);
        worst = std::max(worst, ratio);
        total += ratio;
        ++rounds;
    }
    state.counters["pause_per_load"] = total / rounds;
    state.counters["worst_pause_per_load"] = worst;
    std::printf("pause with 4 threads mid-load: %.2f loads on average, %.2f at worst (target at most 1.5)\n",
                total / rounds, worst);
}
BENCHMARK(BM_PauseLatency)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int kStacks = 16;

struct Dispatch {
    std::vector<std::unique_ptr<ImageInfo>> records;
    std::vector<ImageInfo*> images;
    explicit Dispatch(int count)
    {
        for (int i = 0; i < count; ++i) {
            records.push_back(std::make_unique<ImageInfo>(nullptr, false, false));
            images.push_back(records.back().get());
        }
    }
};

double perImageDocument(int count, int rounds)
{
    Dispatch data(count);
    QXImageDoc doc;
    std::vector<ImageModel*> models;
    for (int s = 0; s < kStacks; ++s) {
        models.push_back(doc.getModelAt(s, true));
        models.back()->setReady(true);
        models.back()->setBackgroundLoading(true);
    }
    Clock::duration spent{};
    long long handed = 0;
    for (int r = 0; r < rounds; ++r) {
        for (ImageModel* m : models) {
            m->setImages(data.images);
            m->setFocusIndex(count / 2);
        }
        const auto start = Clock::now();
        int index = -1;
        while (doc.nextImageToLoad(index, nullptr))
            ++handed;
        spent += Clock::now() - start;
    }
    return std::chrono::duration<double, std::nano>(spent).count() / static_cast<double>(handed);
}

double perImageQueue(int count, int rounds)
{
    // The same order: stack by stack, each forward from the focus, then back.
    std::vector<std::pair<int, int>> order;
    for (int s = 0; s < kStacks; ++s) {
        for (int i = count / 2; i < count; ++i)
            order.emplace_back(s, i);
        for (int i = count / 2 - 1; i >= 0; --i)
            order.emplace_back(s, i);
    }
    std::mutex mutex;
    Clock::duration spent{};
    long long handed = 0;
    long long sum = 0;
    for (int r = 0; r < rounds; ++r) {
        std::deque<std::pair<int, int>> queue(order.begin(), order.end());
        const auto start = Clock::now();
        for (;;) {
            std::lock_guard lock(mutex);
            if (queue.empty())
                break;
            sum += queue.front().second;
            queue.pop_front();
            ++handed;
        }
        spent += Clock::now() - start;
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double, std::nano>(spent).count() / static_cast<double>(handed);
}

void BM_Dispatch(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    double doc = 0, queue = 0;
    for (auto _ : state) {
        doc = perImageDocument(count, 3);
        queue = perImageQueue(count, 3);
    }
    state.counters["doc_ns_per_image"] = doc;
    state.counters["queue_ns_per_image"] = queue;
    state.counters["ratio"] = doc / queue;
    std::printf("16 stacks of %d images: %.1f ns per image, queue %.1f ns, ratio %.2f (target within 2)\n", count,
                doc, queue, doc / queue);
}
BENCHMARK(BM_Dispatch)->Arg(500)->Arg(2000)->Arg(8000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
