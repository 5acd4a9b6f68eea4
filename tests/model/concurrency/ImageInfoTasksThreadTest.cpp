#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/ImageInfoModels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The loading thread runs deferred percent requests while the user
// interface sets windows: a direct window drops the request under the
// record's lock, so an older request never overwrites it, not even once.
TEST(ImageInfoTasksThread, RunPendingRacesDirectWindows)
{
    ImageInfo r(nullptr, false, false);
    r.setValueRange(0, 1000);
    ImageInfo::AsyncTasks& tasks = *r.getAsyncTasks();
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        while (!stop.load())
            tasks.runPending();
    });
    for (int i = 0; i < 2000; ++i) {
        tasks.setWindowByPercent(10, 30, false);  // width 200, centre 200
        r.setWindow(40, 20);
        ImageInfoLocker locker(&r);
        ASSERT_TRUE(locker.lock(true));
        const double w = r.getWindowWidth(), c = r.getWindowCenter();
        ASSERT_TRUE(w == 40 && c == 20) << "round " << i << ": " << w << " " << c;
    }
    stop = true;
    loader.join();
    tasks.runPending();
    EXPECT_FALSE(tasks.hasPending());
    EXPECT_EQ(r.getWindowWidth(), 40) << "the direct window set last wins";
}

} // namespace
