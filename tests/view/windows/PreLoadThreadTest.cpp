// The preload thread against a real stream cache: it reads every queued
// file and ends by itself; a stop waits a bounded time, and a thread held
// up is left to end by itself.
#include "view/windows/PreLoadThread.h"

#include "model/ImageInfo.h"
#include "server/VMkLocalStreamCache.h"
#include "util/Logger.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {

TEST(PreLoadThread, NoCacheNoThread)
{
    EXPECT_EQ(PreLoadThread::start(nullptr), nullptr);
}

TEST(PreLoadThread, ReadsEveryQueuedFileAndEnds)
{
    TempDir tmp;
    VMkLocalStreamCache cache(39);
    ImageInfo image(nullptr, false, false);
    for (int i = 0; i < 5; ++i)
        cache.enqueue(image, tmp.write("f" + std::to_string(i), std::string(100 + i, 'x')).string());
    PreLoadThread* thread = PreLoadThread::start(&cache);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread->isFinished(); }, 5000));
    EXPECT_EQ(thread->processedCount(), 5);
    EXPECT_EQ(cache.mappedCount(), 5u);
    EXPECT_EQ(cache.queuedCount(), 0u);
    EXPECT_TRUE(thread->stop(5000, nullptr));
}

TEST(PreLoadThread, AStopThatTimesOutLeavesTheThreadToEndByItself)
{
    TempDir tmp;
    fs::create_directories(tmp / "log");
    Logger logger(0, (tmp / "log/").c_str(), "preload", 1);
    VMkLocalStreamCache cache(39);
    ImageInfo image(nullptr, false, false);
    cache.enqueue(image, tmp.write("first", "one").string());
    cache.enqueue(image, tmp.write("second", "two").string());
    // A loader decoding from the cache holds its lock: the thread waits.
    std::unique_lock<std::recursive_mutex> decoding(cache.getLock());
    PreLoadThread* thread = PreLoadThread::start(&cache);
    ASSERT_NE(thread, nullptr);
    QTest::qWait(50);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread->stop(300, &logger));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(3));
    std::string log;
    for (const auto& e : fs::directory_iterator(tmp / "log"))
        log += TempDir::read(e.path());
    EXPECT_NE(log.find("did not end within 300 ms"), std::string::npos) << log;
    // The loader is done: the thread sees its stop request before the first
    // file and goes, and its object with it.
    decoding.unlock();
    QTest::qWait(300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::lock_guard<std::recursive_mutex> after(cache.getLock());
    EXPECT_EQ(cache.queuedCount(), 2u);
    EXPECT_EQ(cache.mappedCount(), 0u);
}

} // namespace
