// The background worker: one job at a time, cancel, wait, the end report,
// and an owner that deletes itself from its end report.
#include "util/BkgndWorker.h"

#include "Latch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

class Listener : public BkgndWorker::IListener {
public:
    void doWork(BkgndWorker::WorkContext& context) override
    {
        started.set_value();
        gate.wait();
        sawCancel = worker && worker->isCancelled();
        context.result = context.parameter * 2;
    }
    void onFinished(const BkgndWorker::EndReport& report) override
    {
        std::lock_guard lock(mutex);
        reports.push_back(report);
        finished = true;
    }

    BkgndWorker* worker = nullptr;
    std::promise<void> started;
    Latch gate;
    std::atomic<bool> sawCancel{false};
    std::mutex mutex;
    std::vector<BkgndWorker::EndReport> reports;
    bool finished = false;
};

} // namespace

TEST(BkgndWorkerTest, WaitWithoutJobAnswersAtOnce)
{
    BkgndWorker worker(nullptr);
    EXPECT_FALSE(worker.isRunning());
    EXPECT_TRUE(worker.wait(0));
    EXPECT_TRUE(worker.wait(-1));
}

TEST(BkgndWorkerTest, StartWhileRunningAnswersFalseAndLeavesTheJob)
{
    Listener listener;
    BkgndWorker worker(&listener);
    listener.worker = &worker;
    auto started = listener.started.get_future();
    ASSERT_TRUE(worker.start(21));
    started.wait();
    EXPECT_TRUE(worker.isRunning());
    EXPECT_FALSE(worker.start(5));
    EXPECT_FALSE(worker.wait(10));
    listener.gate.release();
    EXPECT_TRUE(worker.wait(-1));
    EXPECT_FALSE(worker.isRunning());
    std::lock_guard lock(listener.mutex);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].result, 42);
    EXPECT_EQ(listener.reports[0].cancelled, 0);
}

TEST(BkgndWorkerTest, CancelBeforeTheJobReadsTheFlagStillReports)
{
    Listener listener;
    BkgndWorker worker(&listener);
    listener.worker = &worker;
    auto started = listener.started.get_future();
    ASSERT_TRUE(worker.start(3, -1));
    started.wait();
    worker.cancel();
    listener.gate.release();
    ASSERT_TRUE(worker.wait(-1));
    EXPECT_TRUE(listener.sawCancel);
    std::lock_guard lock(listener.mutex);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].result, 6);
    EXPECT_EQ(listener.reports[0].cancelled, 1);
}

TEST(BkgndWorkerTest, RestartAfterEndClearsTheCancelFlag)
{
    Listener first;
    BkgndWorker worker(&first);
    first.worker = &worker;
    first.gate.release();
    worker.cancel();
    ASSERT_TRUE(worker.start(1));
    ASSERT_TRUE(worker.wait(-1));
    EXPECT_FALSE(first.sawCancel);  // the start cleared the earlier cancel
}

TEST(BkgndWorkerTest, DestructionDuringAJobBlocksUntilTheEndReport)
{
    Listener listener;
    auto worker = std::make_unique<BkgndWorker>(&listener);
    listener.worker = worker.get();
    auto started = listener.started.get_future();
    ASSERT_TRUE(worker->start(4));
    started.wait();
    listener.worker = nullptr;  // the job reads no flag of a worker being destroyed
    std::thread opener([&] {
        std::this_thread::sleep_for(20ms);
        listener.gate.release();
    });
    worker.reset();
    {
        std::lock_guard lock(listener.mutex);
        EXPECT_TRUE(listener.finished);
        ASSERT_EQ(listener.reports.size(), 1u);
        EXPECT_EQ(listener.reports[0].cancelled, 1);  // destruction sets the flag
    }
    opener.join();
}

namespace {

// An owner that deletes itself, and its worker with it, from its end report.
class SelfDeletingOwner : public BkgndWorker::IListener {
public:
    explicit SelfDeletingOwner(std::promise<void>& gone) : gone_(gone), worker_(this) {}
    ~SelfDeletingOwner() override { gone_.set_value(); }
    bool start() { return worker_.start(0); }
    void doWork(BkgndWorker::WorkContext& context) override { context.result = 1; }
    void onFinished(const BkgndWorker::EndReport&) override { delete this; }

private:
    std::promise<void>& gone_;
    BkgndWorker worker_;
};

} // namespace

TEST(BkgndWorkerTest, OwnerDeletedInOnFinishedEndsWithoutAHang)
{
    for (int i = 0; i < 50; ++i) {
        std::promise<void> gone;
        auto future = gone.get_future();
        auto* owner = new SelfDeletingOwner(gone);
        ASSERT_TRUE(owner->start());
        ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    }
}
