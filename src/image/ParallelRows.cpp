#include "image/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Work below this many samples is not worth waking other threads for.
constexpr std::size_t minimumParallelWork = 256 * 1024;

// Several jobs run at once, each in a slot of its own: the workers take
// bands of any slot that has some left. A caller that finds every slot taken
// runs its job alone. A worker that runs out of bands spins a moment before
// it sleeps, so that the next job of a pipeline finds it awake.
class RowPool {
public:
    static constexpr int kSlots = 4;

    RowPool()
    {
        const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
        const unsigned workers = std::min(hardware, 64u) - 1;
        threads_.reserve(workers);
        for (unsigned i = 0; i < workers; ++i)
            threads_.emplace_back([this](std::stop_token stop) { workerLoop(stop); });
    }
    ~RowPool()
    {
        {
            std::lock_guard guard(mutex_);
            for (auto& thread : threads_)
                thread.request_stop();
        }
        wake_.notify_all();
    }

    int threadCount() const { return static_cast<int>(threads_.size()) + 1; }

    // False, running nothing, when every slot is taken.
    bool run(int rows, util::RowBandFunction function, void* context)
    {
        Slot* slot = nullptr;
        Job job{function, context, rows, std::min(rows, threadCount() * 4), 0};
        {
            std::lock_guard guard(mutex_);
            for (Slot& candidate : slots_) {
                if (!candidate.busy) {
                    slot = &candidate;
                    break;
                }
            }
            if (!slot)
                return false;
            job.generation = ++generation_;
            slot->busy = true;
            slot->job = job;
            slot->pending = job.bands;
            slot->claim.store(std::uint64_t(job.generation) << 32);
            posted_.fetch_add(1);
        }
        if (sleepers_ > 0)
            wake_.notify_all();
        runBands(*slot, job);
        {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [slot] { return slot->pending == 0; });
            slot->busy = false;
        }
        return true;
    }

    static thread_local bool insideBand;

private:
    struct Job {
        util::RowBandFunction function;
        void* context;
        int rows;
        int bands;
        std::uint32_t generation;
    };

    struct Slot {
        // The generation of the job (high half) and its next band.
        std::atomic<std::uint64_t> claim{0};
        Job job{};
        int pending = 0;
        bool busy = false;
    };

    // The next band of the job, or -1 when the job has none left or is no
    // longer the slot's.
    static int claimBand(Slot& slot, const Job& job)
    {
        std::uint64_t current = slot.claim.load();
        for (;;) {
            if (std::uint32_t(current >> 32) != job.generation)
                return -1;
            const int band = int(current & 0xFFFFFFFFu);
            if (band >= job.bands)
                return -1;
            if (slot.claim.compare_exchange_weak(current, current + 1))
                return band;
        }
    }

    void runBands(Slot& slot, const Job& job)
    {
        int finished = 0;
        for (int band; (band = claimBand(slot, job)) >= 0;) {
            const int begin = int(static_cast<long long>(job.rows) * band / job.bands);
            const int end = int(static_cast<long long>(job.rows) * (band + 1) / job.bands);
            insideBand = true;
            job.function(job.context, begin, end);
            insideBand = false;
            ++finished;
        }
        if (finished) {
            std::lock_guard guard(mutex_);
            slot.pending -= finished;
            if (slot.pending == 0)
                done_.notify_all();
        }
    }

    // A slot whose job has bands left, with its job; the mutex is held.
    Slot* openSlot(Job& job)
    {
        for (Slot& slot : slots_) {
            if (!slot.busy)
                continue;
            const std::uint64_t claim = slot.claim.load();
            if (std::uint32_t(claim >> 32) == slot.job.generation && int(claim & 0xFFFFFFFFu) < slot.job.bands) {
                job = slot.job;
                return &slot;
            }
        }
        return nullptr;
    }

    void workerLoop(std::stop_token stop)
    {
        std::uint64_t seen = posted_.load();
        for (;;) {
            // A short spin for the next job before sleeping.
            for (int i = 0; i < 2000 && posted_.load(std::memory_order_relaxed) == seen && !stop.stop_requested(); ++i)
                pause();
            Job job{};
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                ++sleepers_;
                wake_.wait(lock, [&] { return stop.stop_requested() || (slot = openSlot(job)) != nullptr; });
                --sleepers_;
                if (stop.stop_requested())
                    return;
                seen = posted_.load();
            }
            runBands(*slot, job);
        }
    }

    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Slot slots_[kSlots];
    std::atomic<std::uint64_t> posted_{0};
    std::atomic<int> sleepers_{0};
    std::uint32_t generation_ = 0;
    std::vector<std::jthread> threads_;
};

thread_local bool RowPool::insideBand = false;

RowPool& pool()
{
    static RowPool instance;
    return instance;
}

} // namespace

void util::parallelRowBands(int rows, std::size_t work, RowBandFunction function, void* context)
{
    if (rows <= 0)
        return;
    if (rows == 1 || work < minimumParallelWork || RowPool::insideBand || pool().threadCount() == 1) {
        function(context, 0, rows);
        return;
    }
    if (!pool().run(rows, function, context))
        function(context, 0, rows);
}

int util::parallelThreadCount()
{
    return pool().threadCount();
}
