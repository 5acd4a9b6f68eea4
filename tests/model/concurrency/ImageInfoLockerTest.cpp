// The record's lock between threads.
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/StudyInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(ImageInfoLockerTest, LocksAcrossThreads)
{
    StudyInfo study(3);
    ImageInfo r(&study, false, false);
    ImageInfoLocker none(nullptr);
    EXPECT_FALSE(none.lock(true));
    EXPECT_FALSE(none.lockWithTimeout(10));
    {
        ImageInfoLocker never(&r);  // destroyed without locking: nothing happens
    }

    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        ImageInfoLocker locker(&r);
        ASSERT_TRUE(locker.lock(true));
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    ImageInfoLocker mine(&r);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mine.lock(false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mine.lockWithTimeout(50));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));

    release = true;
    holder.join();
    EXPECT_TRUE(mine.lock(false));
    // The same thread locks the record again through a second locker.
    ImageInfoLocker again(&r);
    EXPECT_TRUE(again.lockWithTimeout(0));
    again.unlock();
    EXPECT_FALSE(again.isLocked());
    EXPECT_TRUE(mine.isLocked());
}
