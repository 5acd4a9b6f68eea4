// The worker pool and the renderings that run on it, called from several
// threads at once (the cases a ThreadSanitizer build watches): every band of
// a loop runs exactly once, a loop called from inside a band stays on its
// thread, and a rendering, a table lookup and a zoom split over the pool give
// the bytes their one-row calls (always on the caller) give.

#include "image/DisplayRender.h"
#include "image/ParallelRows.h"
#include "image/WindowLookup.h"
#include "image/ZoomResample.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = 768;  // kSide² samples: past the pool's lower limit

// Runs body on count threads at once.
void onThreads(int count, const std::function<void(int)>& body)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back(body, t);
    for (std::thread& thread : threads)
        thread.join();
}

std::vector<std::uint16_t> samples(int seed)
{
    std::vector<std::uint16_t> v(std::size_t(kSide) * kSide);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint16_t(((i * 2654435761u + unsigned(seed) * 40503u) >> 16) & 4095);
    return v;
}

TEST(ConcurrencyTest, EveryBandRunsOnceWhileSeveralCallersShareThePool)
{
    onThreads(4, [](int) {
        for (int round = 0; round < 20; ++round) {
            const int rows = 1000 + round;
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(rows));
            std::atomic<int> nested{0};
            util::parallelRows(rows, std::size_t(1) << 22, [&](int begin, int end) {
                const std::thread::id band = std::this_thread::get_id();
                for (int r = begin; r < end; ++r)
                    hits[std::size_t(r)].fetch_add(1);
                util::parallelRows(4, std::size_t(1) << 22, [&](int, int) {
                    if (std::this_thread::get_id() != band)
                        nested.fetch_add(1);
                });
            });
            for (int r = 0; r < rows; ++r)
                ASSERT_EQ(hits[std::size_t(r)].load(), 1) << "row " << r;
            EXPECT_EQ(nested.load(), 0);
        }
    });
}

// A job whose bands wait for a second caller's job: the second job must run
// to its end while the first still holds the pool (a pool of one job at a
// time would make the first wait out its time limit).
TEST(ConcurrencyTest, SecondCallerRunsWhileTheFirstJobIsBusy)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool firstStarted = false, secondDone = false;
    std::atomic<int> secondRows{0};
    std::atomic<int> waitsTimedOut{0};
    std::thread first([&] {
        util::parallelRows(64, std::size_t(1) << 22, [&](int, int) {
            std::unique_lock lock(mutex);
            firstStarted = true;
            changed.notify_all();
            if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return secondDone; }))
                waitsTimedOut.fetch_add(1);
        });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return firstStarted; });
    }
    for (int round = 0; round < 3; ++round)
        util::parallelRows(500, std::size_t(1) << 22, [&](int begin, int end) { secondRows.fetch_add(end - begin); });
    {
        std::lock_guard guard(mutex);
        secondDone = true;
    }
    changed.notify_all();
    first.join();
    EXPECT_EQ(secondRows.load(), 1500);
    EXPECT_EQ(waitsTimedOut.load(), 0);
}

// Many callers at once, more than the pool runs side by side: every band
// of every job still runs exactly once.
TEST(ConcurrencyTest, MoreCallersThanJobSlotsEachRunEveryBandOnce)
{
    onThreads(12, [](int t) {
        for (int round = 0; round < 50; ++round) {
            const int rows = 37 + 13 * t + round;
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(rows));
            util::parallelRows(rows, std::size_t(1) << 22, [&](int begin, int end) {
                for (int r = begin; r < end; ++r)
                    hits[std::size_t(r)].fetch_add(1);
            });
            for (int r = 0; r < rows; ++r)
                ASSERT_EQ(hits[std::size_t(r)].load(), 1) << "row " << r;
        }
    });
}

TEST(ConcurrencyTest, RenderingsOnThePoolEqualTheirRowByRowForm)
{
    onThreads(3, [](int t) {
        const std::vector<std::uint16_t> stored = samples(t);
        util::DisplaySettings s;
        s.centre = 2048 + 100 * t;
        s.width = 1800;
        s.tableSize = 4096;
        s.bitsStored = 12;
        std::vector<std::uint8_t> table(4096);
        util::prepareTable(s, table.data());
        const util::SampleBlock<const std::uint16_t> all{stored.data(), kSide, kSide, kSide, 1};
        std::vector<std::uint8_t> pooled(stored.size()), serial(stored.size());
        std::vector<int> pooledCounts(256, 0), serialCounts(256, 0);
        ASSERT_TRUE(util::renderDisplay16u(
            all, s, {pooled.data(), kSide, 1, RECT{0, 0, kSide, kSide}, false, pooledCounts.data()}));
        for (int y = 0; y < kSide; ++y) {
            const util::SampleBlock<const std::uint16_t> row{stored.data() + std::size_t(y) * kSide, kSide, 1, kSide,
                                                             1};
            ASSERT_TRUE(util::renderDisplay16u(row, s, {serial.data() + std::size_t(y) * kSide, kSide, 1,
                                                        RECT{0, 0, kSide, 1}, false, serialCounts.data()}));
        }
        EXPECT_EQ(pooled, serial);
        EXPECT_EQ(pooledCounts, serialCounts);

        std::vector<std::uint8_t> looked(stored.size());
        util::lookupRows16u(all, {table.data(), 4096, 0}, {looked.data(), kSide, true});
        for (int y = 0; y < kSide; y += 97)
            for (int x = 0; x < kSide; x += 13)
                ASSERT_EQ(looked[std::size_t(y) * kSide + std::size_t(kSide - 1 - x)],
                          serial[std::size_t(y) * kSide + std::size_t(x)]);
    });
}

TEST(ConcurrencyTest, ZoomsOnThePoolEqualTheirRowByRowForm)
{
    onThreads(3, [](int t) {
        const std::vector<std::uint16_t> stored = samples(10 + t);
        const util::Source<std::uint16_t> source{stored.data(), kSide, kSide, kSide, 1};
        const int side = kSide * 3 / 2;
        // The modes that place every destination pixel on its own (the area
        // average snaps a window's first source row to its offset).
        for (const util::Interpolation mode :
             {util::Interpolation::Nearest, util::Interpolation::Bilinear, util::Interpolation::Bicubic}) {
            std::vector<std::uint16_t> pooled(std::size_t(side) * side), serial(pooled.size());
            const util::ZoomSettings settings{.zoom = 1.5, .mode = mode};
            util::zoom16u(source, {pooled.data(), 0, 0, side, side, side}, settings);
            for (int y = 0; y < side; ++y)
                util::zoom16u(source, {serial.data() + std::size_t(y) * side, 0, y, side, 1, side}, settings);
            ASSERT_EQ(pooled, serial) << int(mode);
        }
    });
}

} // namespace
