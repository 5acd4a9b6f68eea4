// The progress loop without windows: steps, cancel, the last index, the
// result and the messages, run on a plain thread as tools and tests do.
#include "util/AppContext.h"
#include "util/ProgressWorker.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

struct Posted {
    std::uint32_t message;
    std::intptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Posted&) const = default;
};

struct Recorder {
    std::mutex mutex;
    std::vector<Posted> posted;
    ProgressWorker::Poster poster()
    {
        return [this](std::uint32_t m, std::intptr_t w, std::intptr_t l) {
            std::lock_guard lock(mutex);
            posted.push_back({m, w, l});
        };
    }
};

} // namespace

TEST(ProgressWorkerTest, StepsTable)
{
    struct Case {
        int count;
        int first;
        int failAt;    // -1: every step succeeds
        int cancelAt;  // -1: nobody cancels; else the step during which the user does
        bool result;
        int lastIndex;
        std::vector<int> stepsRun;
    };
    const std::vector<Case> cases = {
        {0, 0, -1, -1, true, 0, {}},
        {4, 0, -1, -1, true, 0, {0, 1, 2, 3}},
        {10, 0, 3, -1, false, 3, {0, 1, 2, 3}},
        {10, 0, -1, 9, false, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // during the last step
        {10, 0, -1, 4, false, 5, {0, 1, 2, 3, 4}},                   // the next step is not run
        {5, 2, -1, -1, true, 2, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " fail " << c.failAt << " cancel " << c.cancelAt);
        auto job = std::make_shared<ProgressWorker>();
        Recorder recorder;
        std::vector<int> run;
        ProgressWorker* self = job.get();
        job->setWorker("text", c.count, nullptr, [&](int i, void*) {
            run.push_back(i);
            if (i == c.cancelAt)
                self->interrupt();
            return i != c.failAt;
        });
        job->setRange(c.first);
        job->setPoster(recorder.poster());
        EXPECT_EQ(util::runProgressOnThread(job), c.result);
        EXPECT_TRUE(job->hasEnded());
        EXPECT_EQ(job->lastIndex(), c.lastIndex);
        EXPECT_EQ(run, c.stepsRun);
        std::lock_guard lock(recorder.mutex);
        ASSERT_FALSE(recorder.posted.empty());
        EXPECT_EQ(recorder.posted.back(), (Posted{ProgressWorker::kEndMessage, 0, c.result ? 1 : 0}));
        // One progress message per step that succeeded before any stop.
        std::size_t progress = 0;
        for (const Posted& p : recorder.posted) {
            if (p.message == ProgressWorker::kProgressMessage) {
                EXPECT_EQ(p.lParam, c.first + static_cast<int>(progress));
                ++progress;
            }
        }
    }
}

TEST(ProgressWorkerTest, JobFunctionPostsItsOwnProgress)
{
    auto job = std::make_shared<ProgressWorker>();
    Recorder recorder;
    job->setJob("text", 3, nullptr, [](ProgressWorker& w, void*) {
        w.postProgress(0, 1);
        w.postPosition(2);
        return true;
    });
    job->setPoster(recorder.poster());
    EXPECT_TRUE(util::runProgress(job));  // no context: a plain thread
    const std::vector<Posted> expected = {{ProgressWorker::kProgressMessage, 0, 1},
                                          {ProgressWorker::kSetPositionMessage, 0, 2},
                                          {ProgressWorker::kEndMessage, 0, 1}};
    EXPECT_EQ(recorder.posted, expected);
}

TEST(ProgressWorkerTest, JobThatThrowsHasFailedAndNothingIsSetTrue)
{
    auto job = std::make_shared<ProgressWorker>();
    job->setJob("text", 0, nullptr, [](ProgressWorker&, void*) -> bool { throw std::runtime_error("disc"); });
    EXPECT_FALSE(util::runProgressOnThread(job));
    auto none = std::make_shared<ProgressWorker>();
    EXPECT_TRUE(util::runProgressOnThread(none));  // neither step nor job: done
    EXPECT_FALSE(util::runProgress(nullptr));
}

TEST(ProgressWorkerTest, CancelCallbackRunsBeforeTheFlag)
{
    auto job = std::make_shared<ProgressWorker>();
    int seen = -1;
    int data = 7;
    job->setWorker("t", 1, &data, [](int, void*) { return true; });
    job->setCallback([&](ProgressWorker& w, void* user) {
        seen = w.isCancelled() ? 1 : 0;
        EXPECT_EQ(user, &data);
    });
    job->interrupt();
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(job->isCancelled());
}

namespace {
class CountingContext : public IAppContext {
public:
    bool runProgress(const std::shared_ptr<ProgressWorker>& job) override
    {
        ++runs;
        return IAppContext::runProgress(job);
    }
    int runs = 0;
};
} // namespace

TEST(ProgressWorkerTest, ProgressRunsGoThroughTheContext)
{
    CountingContext context;
    util::setAppContext(&context);
    auto job = std::make_shared<ProgressWorker>();
    job->setWorker("t", 2, nullptr, [](int, void*) { return true; });
    EXPECT_TRUE(util::runProgress(job));
    EXPECT_EQ(context.runs, 1);
    EXPECT_EQ(util::appLogger(), nullptr);
    util::setAppContext(nullptr);
}
