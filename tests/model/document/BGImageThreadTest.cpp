// The background image threads against a scripted stack: start delays,
// idle waits, wake-ups, stops from every state, the thread table the
// document makes from the [THREAD] values, and nested lockers.
#include "model/document/BGImageThread.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/document/DocumentSettings.h"
#include "settings/ThreadSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A stack of a floating window whose order is scripted: it answers
// "nothing pending" until an image is made pending, then that one image
// once; its fetch records the indices loaded.
class ScriptedModel : public ImageModel {
public:
    explicit ScriptedModel(QXImageDoc& doc)
    {
        setReady(true);
        setBackgroundLoading(true);
        doc.addWindowModel(this);
    }
    int nextImageToLoad(bool reserve) override
    {
        std::lock_guard lock(mutex_);
        EXPECT_TRUE(reserve);
        ++calls_;
        const int index = pending_;
        pending_ = -1;
        return index;
    }
    ImageInfo* fetchImage(int index, std::string&, std::string&, FusionParameter*, FusionParameter*, bool load,
                          bool notify) override
    {
        std::lock_guard lock(mutex_);
        EXPECT_TRUE(load);
        EXPECT_TRUE(notify);
        loaded_.insert(index);
        changed_.notify_all();
        return nullptr;
    }
    void makePending(int index)
    {
        std::lock_guard lock(mutex_);
        pending_ = index;
    }
    int calls()
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // True when the index was loaded within the time.
    bool waitLoaded(int index, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return loaded_.count(index) > 0; });
    }
    std::size_t loadedCount()
    {
        std::lock_guard lock(mutex_);
        return loaded_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> loaded_;
    int pending_ = -1;
    int calls_ = 0;
};

// A layout of that many panes on one monitor.
DocumentSettings panes(int count)
{
    DocumentSettings settings;
    settings.gridColumns = count;
    return settings;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(BGImageThreadTest, RandomisedStartAndStopCycles)
{
    QXImageDoc doc;
    ScriptedModel model(doc);
    std::mt19937 random(20240607);
    auto slowestStop = Clock::duration::zero();
    auto slowestLoad = Clock::duration::zero();
    int loads = 0;
    int lateLoads = 0;
    for (int cycle = 0; cycle < 2000; ++cycle) {
        ThreadSettings settings;
        settings.threadCount = 1 + static_cast<int>(random() % 3);
        settings.wakeupSleep = static_cast<int>(random() % 3);
        settings.wakeupSleepN = static_cast<int>(random() % 3);
        settings.priority = 0;
        doc.setThreadSettings(settings);
        doc.getModelAt(0, true)->setReady(true);  // a bound thread for it when a pane shows it
        doc.setDocumentSettings(panes(static_cast<int>(random() % 2)));
        doc.startBGImageThread();
        ASSERT_EQ(doc.getSuspensionCount(), 0);
        if (random() % 2) {
            // Sometimes the threads are still in their start delay, sometimes idle.
            if (random() % 2)
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            model.makePending(cycle);
            const auto resumed = Clock::now();
            doc.startBGImageThread();  // at level zero with threads: wakes them
            // A lost wake-up never loads it: the thread would sleep for good.
            ASSERT_TRUE(model.waitLoaded(cycle, 1s)) << "cycle " << cycle;
            const auto took = Clock::now() - resumed;
            slowestLoad = std::max(slowestLoad, took);
            ++loads;
            if (took > 50ms)
                ++lateLoads;  // a busy machine may not run the woken thread at once
        }
        if (random() % 2)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        const auto stopping = Clock::now();
        doc.stopBGImageThreads();
        const auto took = Clock::now() - stopping;
        ASSERT_LT(took, 1s) << "cycle " << cycle;
        slowestStop = std::max(slowestStop, took);
        ASSERT_TRUE(doc.getBGImageThreads().empty());
        ASSERT_EQ(doc.getSuspensionCount(), 1);
    }
    // Loads within 50 ms of the wake-up, but for the few a loaded machine
    // holds back.
    EXPECT_LE(lateLoads * 50, loads) << lateLoads << " of " << loads << " loads took over 50 ms";
    RecordProperty("slowest_stop_us",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(slowestStop).count()));
    RecordProperty("slowest_load_us",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(slowestLoad).count()));
}

TEST(BGImageThreadTest, StopDuringTheStartDelayMakesNoSchedulerCall)
{
    QXImageDoc doc;
    ScriptedModel model(doc);
    model.makePending(1);
    ThreadSettings settings;
    settings.threadCount = 2;
    settings.wakeupSleep = 60000;
    settings.wakeupSleepN = 60000;
    doc.setThreadSettings(settings);
    doc.getModelAt(0, true)->setReady(true);
    doc.setDocumentSettings(panes(4));
    doc.startBGImageThread();
    ASSERT_EQ(doc.getBGImageThreads().size(), 2u);
    const auto stopping = Clock::now();
    doc.stopBGImageThreads();
    EXPECT_LT(Clock::now() - stopping, 1s);
    EXPECT_EQ(model.calls(), 0);
    EXPECT_EQ(model.loadedCount(), 0u);
}

TEST(BGImageThreadTest, IdleThreadAsksAgainWhenWoken)
{
    QXImageDoc doc;
    ScriptedModel model(doc);
    ThreadSettings settings;
    settings.wakeupSleepN = 0;
    doc.setThreadSettings(settings);
    doc.startBGImageThread();
    const auto threads = doc.getBGImageThreads();
    ASSERT_EQ(threads.size(), 1u);
    ASSERT_TRUE(waitFor([&] { return threads[0]->isSuspended(); }, 5s));
    const int asked = model.calls();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(model.calls(), asked);  // idle costs nothing: no polling
    model.makePending(7);
    doc.startBGImageThread();
    EXPECT_TRUE(model.waitLoaded(7, 5s));
    EXPECT_GT(model.calls(), asked);
    ASSERT_TRUE(waitFor([&] { return threads[0]->isSuspended(); }, 5s));
    EXPECT_EQ(doc.getBGImageThreads(), threads);  // woken, not made again
}

TEST(BGImageThreadTest, NothingIsHandedOutWhileSuspended)
{
    QXImageDoc doc;
    ScriptedModel model(doc);
    model.makePending(3);
    {
        BGImageThreadLocker locker(&doc);
        int index = -1;
        EXPECT_EQ(doc.nextImageToLoad(index, nullptr), nullptr);
        EXPECT_EQ(model.calls(), 0);
    }
    int index = -1;
    // The locker's end started a thread, which may have taken the image.
    const ImageModel* answer = doc.nextImageToLoad(index, nullptr);
    EXPECT_TRUE(answer == &model || model.waitLoaded(3, 5s));
}

TEST(BGImageThreadTest, ThreadTableFromTheSettings)
{
    struct Case {
        int threadCount;
        int ready;  // the first stacks of the view that are ready
        int panes;  // P
        std::size_t stackThreads;
        std::size_t extraThreads;
    };
    const Case cases[] = {
        {3, 1, 4, 1, 2},  // one ready stack: one bound, two unbound
        {1, 4, 4, 4, 0},  // more ready stacks than THREADCOUNT: each its own
        {1, 8, 4, 4, 0},  // P 4: only the first four
        {3, 2, 4, 2, 1},
        {0, 0, 4, 0, 1},  // THREADCOUNT below 1 reads as 1
        {3, 2, 1, 1, 2},  // no more stack threads than panes
        {2, 3, 9, 3, 0},
        {1000, 0, 1, 0, 64},   // never more than 64 threads
        {1, 70, 1000, 64, 0},  // however many panes and stacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "THREADCOUNT " << c.threadCount << " ready " << c.ready << " P "
                                        << c.panes);
        QXImageDoc doc;
        ThreadSettings settings;
        settings.threadCount = c.threadCount;
        settings.wakeupSleep = 60000;
        settings.wakeupSleepN = 50000;
        settings.priority = ThreadSettings::priorityFromText("lowest");
        doc.setThreadSettings(settings);
        for (int i = 0; i < c.ready; ++i)
            doc.getModelAt(i, true)->setReady(true);
        doc.getModelAt(c.ready, true);  // one more that is not ready
        doc.setDocumentSettings(panes(c.panes));
        doc.startBGImageThread();
        const auto threads = doc.getBGImageThreads();
        ASSERT_EQ(threads.size(), c.stackThreads + c.extraThreads);
        for (std::size_t i = 0; i < threads.size(); ++i) {
            EXPECT_EQ(threads[i]->getPriority(), -2);
            if (i < c.stackThreads) {
                EXPECT_EQ(threads[i]->getPreferredModel(), doc.getModelAt(static_cast<int>(i), false));
                EXPECT_EQ(threads[i]->getStartDelay(), 60000);
            } else {
                EXPECT_EQ(threads[i]->getPreferredModel(), nullptr);
                EXPECT_EQ(threads[i]->getStartDelay(), 50000);
            }
        }
    }  // the document stops its threads
}

TEST(BGImageThreadTest, PaneCountFromTheLayout)
{
    struct Case {
        int columns, rows, split, gridColumns, gridRows;
        bool joined, virtualSingle;
        int panes;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 1, false, false, 1},
        {2, 1, 1, 2, 2, false, false, 8},
        {2, 2, 2, 1, 1, false, false, 8},
        {2, 1, 1, 3, 2, true, false, 4},   // joined monitors: G is 1
        {2, 1, 1, 3, 2, true, true, 12},   // unless the virtual single screen is on
        {1, 1, 1, 0, 1, false, false, 0},
        {100000, 100000, 100000, 100000, 100000, false, false, QXImageDoc::kMaxThreads},
    };
    for (const Case& c : cases) {
        QXImageDoc doc;
        DocumentSettings settings;
        settings.monitorColumns = c.columns;
        settings.monitorRows = c.rows;
        settings.monitorSplit = c.split;
        settings.gridColumns = c.gridColumns;
        settings.gridRows = c.gridRows;
        settings.joinedMonitors = c.joined;
        settings.virtualSingleScreen = c.virtualSingle;
        doc.setDocumentSettings(settings);
        EXPECT_EQ(doc.computePaneCount(), c.panes) << c.columns << "," << c.rows << " x" << c.split << " grid "
                                                   << c.gridColumns << "x" << c.gridRows;
    }
}

TEST(BGImageThreadTest, NestedLockersStopAndRestartOnce)
{
    QXImageDoc doc;
    ScriptedModel model(doc);
    doc.startBGImageThread();
    const auto first = doc.getBGImageThreads();
    ASSERT_EQ(first.size(), 1u);
    doc.startBGImageThread();  // at level zero with threads: none made
    EXPECT_EQ(doc.getBGImageThreads(), first);
    {
        BGImageThreadLocker outer(&doc);
        EXPECT_TRUE(doc.getBGImageThreads().empty());
        EXPECT_EQ(doc.getSuspensionCount(), 1);
        {
            BGImageThreadLocker inner(&doc);
            EXPECT_EQ(doc.getSuspensionCount(), 2);
        }
        EXPECT_EQ(doc.getSuspensionCount(), 1);
        EXPECT_TRUE(doc.getBGImageThreads().empty());  // the inner end starts nothing
    }
    EXPECT_EQ(doc.getSuspensionCount(), 0);
    EXPECT_EQ(doc.getBGImageThreads().size(), 1u);
}

TEST(BGImageThreadTest, PriorityTexts)
{
    const std::pair<const char*, int> cases[] = {
        {"above", 1}, {"normal", 0}, {"below", -1}, {"lowest", -2}, {"idle", -15},
        {"Above", -1}, {"", -1}, {"high", -1},
    };
    for (const auto& [text, priority] : cases)
        EXPECT_EQ(ThreadSettings::priorityFromText(text), priority) << '"' << text << '"';
}

TEST(BGImageThreadTest, IdlePriorityThreadStillStops)
{
    QXImageDoc doc;
    ScriptedModel model(doc);
    ThreadSettings settings;
    settings.threadCount = 2;
    settings.wakeupSleepN = 0;
    settings.priority = ThreadSettings::priorityFromText("idle");
    doc.setThreadSettings(settings);
    doc.startBGImageThread();
    model.makePending(11);
    doc.startBGImageThread();
    EXPECT_TRUE(model.waitLoaded(11, 5s));
    doc.stopBGImageThreads();
    EXPECT_TRUE(doc.getBGImageThreads().empty());
}
