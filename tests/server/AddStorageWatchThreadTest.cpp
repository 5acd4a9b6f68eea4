// The storage watch against a scripted fake of the server reads: what one
// poll asks and finds, the merged series, the log lines, the interval, and
// snapshots read by a slow receiver while the thread goes on polling.
#include "server/AddStorageWatchThread.h"

#include "TempDir.h"
#include "model/StudyInfo.h"
#include "platform/WindowMessageEvent.h"
#include "platform/WindowRegistry.h"
#include "server/http/VMkRequester.h"
#include "util/Language.h"
#include "util/Logger.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Scripted answers, one per call in order; the last repeats. Records every
// call with the server and the since time it was asked with.
class FakeQueries : public AddStorageWatchThread::IServerQueries {
public:
    struct Count {
        bool ok = true;
        int count = 0;
        std::string lastUpdate;
    };
    struct Call {
        std::string what;
        VMkRequester* server;
        std::string since;
    };

    bool selectCurrentTime(Logger*, VMkRequester* server, std::string& time) override
    {
        std::lock_guard lock(mutex);
        calls.push_back({"time", server, {}});
        time = next(times);
        return !time.empty();
    }
    bool countUpdatedSeries(Logger*, VMkRequester* server, const std::string& studyUid, const std::string& since,
                            int& count, std::string& lastUpdate) override
    {
        std::lock_guard lock(mutex);
        calls.push_back({"count", server, since});
        EXPECT_EQ(studyUid, "1.2.3");
        const Count c = next(counts[server]);
        count = c.count;
        lastUpdate = c.lastUpdate;
        return c.ok;
    }
    bool selectUpdatedSeries(Logger*, VMkRequester* server, const std::string&, const std::string& since,
                             std::vector<std::string>& series) override
    {
        std::lock_guard lock(mutex);
        calls.push_back({"series", server, since});
        const auto found = next(seriesLists[server]);
        series.insert(series.end(), found.begin(), found.end());
        return true;
    }

    template <typename T>
    static T next(std::deque<T>& script)
    {
        if (script.empty())
            return T{};
        T value = script.front();
        if (script.size() > 1)
            script.pop_front();
        return value;
    }

    std::mutex mutex;
    std::deque<std::string> times;
    std::map<VMkRequester*, std::deque<Count>> counts;
    std::map<VMkRequester*, std::deque<std::vector<std::string>>> seriesLists;
    std::vector<Call> calls;
};

// A receiver of the posted snapshots.
class Receiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != WindowMessageEvent::eventType())
            return QObject::event(e);
        const auto* m = static_cast<WindowMessageEvent*>(e);
        EXPECT_EQ(m->message(), AddStorageWatchThread::kStorageAddedMessage);
        EXPECT_EQ(m->wParam(), 0);
        const auto* map = static_cast<const FoundSeriesMap*>(m->attachment().get());
        EXPECT_EQ(reinterpret_cast<const void*>(m->lParam()), map);
        if (map) {
            // Read slowly, entry by entry, while the thread polls on.
            std::size_t n = 0;
            for (const auto& [study, list] : *map)
                for (const std::string& uid : list) {
                    n += uid.size() + study.size();
                    if (slow)
                        std::this_thread::sleep_for(50us);
                }
            EXPECT_GT(n, 0u);
            snapshots.push_back(*map);
        }
        return true;
    }
    bool slow = false;
    std::vector<FoundSeriesMap> snapshots;
};

class AddStorageWatchThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::selectMessageTable("en");
        study.setValueString(12, "1.2.3");
        study.setServerSource(&mainServer);
    }
    void TearDown() override { util::selectMessageTable("ja"); }

    std::string logText()
    {
        return TempDir::read(logger.dayFilePath(Logger::today()));
    }

    TempDir dir;
    Logger logger{Logger::kDebug, dir.path().c_str(), "watch", 0};
    VMkRequester appServer;
    VMkRequester mainServer;
    StudyInfo study{StudyInfo::kSourceServer};
    FakeQueries fake;
};

} // namespace

TEST_F(AddStorageWatchThreadTest, FindingSeriesMovesTheTimeToTheServerTimeOfThatPoll)
{
    fake.times = {"20240101120000", "20240101120100", "20240101120200"};
    fake.counts[&mainServer] = {{true, 2, "20240101115900"}, {true, 0, "20240101115900"}, {true, 1, "x"}};
    fake.seriesLists[&mainServer] = {{"S1", "S2"}, {"S3"}};
    AddStorageWatchThread watch(&logger, &study, "user", 60000, "20231231000000", &appServer, 0x44A, &fake);

    watch.poll();
    EXPECT_EQ(watch.getLastAcquisitionTime(), "20240101120000");
    ASSERT_GE(fake.calls.size(), 3u);
    EXPECT_EQ(fake.calls[0].what, "time");  // read first, at the start of the poll
    EXPECT_EQ(fake.calls[0].server, &appServer);
    EXPECT_EQ(fake.calls[1].since, "20231231000000");
    EXPECT_EQ(fake.calls[1].server, &mainServer);

    watch.poll();  // finds nothing: the time stays
    EXPECT_EQ(watch.getLastAcquisitionTime(), "20240101120000");
    watch.poll();
    EXPECT_EQ(watch.getLastAcquisitionTime(), "20240101120200");
    std::vector<std::string> counted;
    for (const auto& c : fake.calls)
        if (c.what == "count")
            counted.push_back(c.since);
    EXPECT_EQ(counted, (std::vector<std::string>{"20231231000000", "20240101120000", "20240101120000"}));
    EXPECT_EQ(watch.getFoundSeries(), (FoundSeriesMap{{"1.2.3", {"S1", "S2", "S3"}}}));
}

TEST_F(AddStorageWatchThreadTest, RepeatedAndCrossServerSeriesAreHeldOnce)
{
    mainServer.setUrl("http://127.0.0.1/main", "http://127.0.0.1/thin");
    VMkRequester& thinSlice = *mainServer.getNext();
    fake.times = {"T1", "T2"};
    fake.counts[&mainServer] = {{true, 2, "U"}};
    fake.counts[&thinSlice] = {{true, 2, "V"}};
    fake.seriesLists[&mainServer] = {{"A", "B"}, {"A", "D"}};
    fake.seriesLists[&thinSlice] = {{"B", "C"}, {"C"}};
    Receiver receiver;
    const WindowRegistry::Entry entry(&receiver);
    AddStorageWatchThread watch(&logger, &study, "user", 60000, "T0", &appServer, 0x44A, &fake);
    watch.setTargetWindow(entry.id());
    watch.poll();
    watch.poll();
    const FoundSeriesMap expected{{"1.2.3", {"A", "B", "C", "D"}}};
    EXPECT_EQ(watch.getFoundSeries(), expected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.snapshots.size() == 2; }, 5000));
    EXPECT_EQ(receiver.snapshots[0], (FoundSeriesMap{{"1.2.3", {"A", "B", "C"}}}));
    EXPECT_EQ(receiver.snapshots[1], expected);
    EXPECT_NE(logText().find("Final update time on the ThinSlice server (V)"), std::string::npos);
}

TEST_F(AddStorageWatchThreadTest, StudyWithoutSecondServerLogsHeaderAndLineOneOnly)
{
    fake.times = {"T1"};
    fake.counts[&mainServer] = {{true, 0, "U9"}};
    AddStorageWatchThread watch(&logger, &study, "user", 60000, "T0", &appServer, 0x44A, &fake);
    watch.poll();
    const std::string log = logText();
    EXPECT_NE(log.find("Inquire for additional images: Interval (60 seconds)"), std::string::npos) << log;
    EXPECT_NE(log.find("Image final acquisition time (T0)"), std::string::npos) << log;
    EXPECT_NE(log.find("Final update time on the main server (U9)"), std::string::npos) << log;
    EXPECT_NE(log.find("Update items (0)"), std::string::npos) << log;
    EXPECT_EQ(log.find("ThinSlice"), std::string::npos) << log;
    for (const auto& c : fake.calls)
        EXPECT_NE(c.what, "series");  // nothing counted, nothing asked for
}

TEST_F(AddStorageWatchThreadTest, FailuresAreLoggedAndTheLoopGoesOn)
{
    mainServer.setUrl("http://127.0.0.1/main", "http://127.0.0.1/thin");
    VMkRequester& thinSlice = *mainServer.getNext();
    fake.counts[&mainServer] = {{false, 5, ""}};
    fake.counts[&thinSlice] = {{true, 0, ""}};
    AddStorageWatchThread watch(&logger, &study, "user", 60000, "T0", &appServer, 0x44A, &fake);
    watch.poll();
    const std::string log = logText();
    EXPECT_NE(log.find("Failed to search the number of additional images on the main server."), std::string::npos);
    EXPECT_NE(log.find("ThinSlice server: No studies"), std::string::npos);
    EXPECT_TRUE(watch.getFoundSeries().empty());
    EXPECT_EQ(watch.getLastAcquisitionTime(), "T0");
}

TEST_F(AddStorageWatchThreadTest, IntervalIsKeptWithinTheSettingsRange)
{
    const std::pair<int, int> cases[] = {{0, 1000}, {-5, 1000}, {999, 1000}, {60000, 60000}, {9999000, 9999000},
                                         {10000000, 9999000}};
    for (const auto& [given, kept] : cases) {
        AddStorageWatchThread watch(nullptr, &study, "", given, "", &appServer, 0x44A, &fake);
        EXPECT_EQ(watch.getInterval(), kept) << given;
        watch.setInterval(given);
        EXPECT_EQ(watch.getInterval(), kept) << given;
    }
}

namespace {

// A watch whose waits the test drives: each wait records the interval it
// was given and returns when the test lets one poll through or stops it.
class DrivenWatch : public AddStorageWatchThread {
public:
    using AddStorageWatchThread::AddStorageWatchThread;
    ~DrivenWatch() override { stop(); }

    void allow(int polls)
    {
        std::lock_guard lock(mutex_);
        tickets_ += polls;
        changed_.notify_all();
    }
    bool waitForWaits(std::size_t n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return waits_.size() >= n; });
    }
    std::vector<int> waits()
    {
        std::lock_guard lock(mutex_);
        return waits_;
    }

protected:
    bool waitStop(std::chrono::milliseconds timeout) override
    {
        std::unique_lock lock(mutex_);
        waits_.push_back(static_cast<int>(timeout.count()));
        changed_.notify_all();
        while (tickets_ == 0) {
            if (isStopSignalled())
                return true;
            changed_.wait_for(lock, 1ms);
        }
        --tickets_;
        return isStopSignalled();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int tickets_ = 0;
    std::vector<int> waits_;
};

} // namespace

TEST_F(AddStorageWatchThreadTest, NewIntervalAppliesAfterTheCurrentWait)
{
    DrivenWatch watch(&logger, &study, "user", 60000, "T0", &appServer, 0x44A, &fake);
    ASSERT_TRUE(watch.createSuspended());
    watch.start();
    ASSERT_TRUE(watch.waitForWaits(1));
    watch.setInterval(5000);  // while the first wait runs
    watch.allow(1);
    ASSERT_TRUE(watch.waitForWaits(2));
    watch.stop();
    EXPECT_EQ(watch.waits(), (std::vector<int>{60000, 5000}));
    const std::string log = logText();
    EXPECT_NE(log.find("AddStorageWatchThread Start : Interval (60 seconds), final acquisition time (T0)"),
              std::string::npos) << log;
    EXPECT_NE(log.find("AddStorageWatchThread exit"), std::string::npos);
}

TEST_F(AddStorageWatchThreadTest, StopBeforeTheRunBeganStillEndsIt)
{
    AddStorageWatchThread watch(nullptr, &study, "user", 60000, "T0", &appServer, 0x44A, &fake);
    ASSERT_TRUE(watch.createSuspended());
    const auto stopping = std::chrono::steady_clock::now();
    watch.stop();  // never started
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 5s);
    watch.start();
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(AddStorageWatchThreadTest, SlowReceiverOfSnapshotsWhilePollsMerge)
{
    constexpr int kPolls = 60;
    for (int i = 0; i < kPolls; ++i) {
        fake.times.push_back("T" + std::to_string(i + 1));
        fake.seriesLists[&mainServer].push_back({"S" + std::to_string(i), "S" + std::to_string(i / 2)});
    }
    fake.counts[&mainServer] = {{true, 2, "U"}};
    Receiver receiver;
    receiver.slow = true;
    const WindowRegistry::Entry entry(&receiver);
    DrivenWatch watch(nullptr, &study, "user", 1000, "T0", &appServer, 0x44A, &fake);
    watch.setTargetWindow(entry.id());
    ASSERT_TRUE(watch.createSuspended());
    watch.start();
    watch.allow(kPolls);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.snapshots.size() == kPolls; }, 20000));
    watch.stop();
    std::size_t previous = 0;
    for (const FoundSeriesMap& s : receiver.snapshots) {
        const std::size_t n = s.at("1.2.3").size();
        EXPECT_GT(n, previous);  // each snapshot holds everything found so far
        previous = n;
    }
    EXPECT_EQ(previous, static_cast<std::size_t>(kPolls));
}
