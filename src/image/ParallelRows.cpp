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

class RowPool {
public:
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

    void run(int rows, util::RowBandFunction function, void* context)
    {
        // One job at a time; a second caller waits for the pool.
        std::lock_guard callGuard(callMutex_);
        Job job{function, context, rows, std::min(rows, threadCount() * 4), 0};
        {
            std::lock_guard guard(mutex_);
            job.generation = ++generation_;
            job_ = job;
            pending_ = job.bands;
            claim_.store(std::uint64_t(job.generation) << 32);
        }
        wake_.notify_all();
        runBands(job);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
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

    // The next band of the job, or -1 when the job has none left or is no
    // longer the current one.
    int claimBand(const Job& job)
    {
        std::uint64_t current = claim_.load();
        for (;;) {
            if (std::uint32_t(current >> 32) != job.generation)
                return -1;
            const int band = int(current & 0xFFFFFFFFu);
            if (band >= job.bands)
                return -1;
            if (claim_.compare_exchange_weak(current, current + 1))
                return band;
        }
    }

    void runBands(const Job& job)
    {
        int finished = 0;
        for (int band; (band = claimBand(job)) >= 0;) {
            const int begin = int(static_cast<long long>(job.rows) * band / job.bands);
            const int end = int(static_cast<long long>(job.rows) * (band + 1) / job.bands);
            insideBand = true;
            job.function(job.context, begin, end);
            insideBand = false;
            ++finished;
        }
        if (finished) {
            std::lock_guard guard(mutex_);
            pending_ -= finished;
            if (pending_ == 0)
                done_.notify_all();
        }
    }

    void workerLoop(std::stop_token stop)
    {
        std::uint32_t seen = 0;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop.stop_requested() || generation_ != seen; });
                if (stop.stop_requested())
                    return;
                seen = generation_;
                job = job_;
            }
            runBands(job);
        }
    }

    std::mutex callMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Job job_{};
    std::atomic<std::uint64_t> claim_{0};
    int pending_ = 0;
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
    pool().run(rows, function, context);
}

int util::parallelThreadCount()
{
    return pool().threadCount();
}
