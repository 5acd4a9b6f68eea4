#include "util/StopWatch.h"

#include <gtest/gtest.h>

TEST(StopWatch, RunsFromConstruction)
{
    util::StopWatch watch;
    EXPECT_TRUE(watch.isRunning());
    const double first = watch.elapsedMs();
    EXPECT_GE(first, 0.0);
    // The clock moves on: some later reading is larger (no waiting for a
    // given time).
    double later = first;
    for (int i = 0; i < 10'000'000 && later <= first; ++i)
        later = watch.elapsedMs();
    EXPECT_GT(later, first);
    EXPECT_GE(watch.elapsedMs(), later);
}

TEST(StopWatch, ResetAndStart)
{
    util::StopWatch watch;
    watch.elapsedMs();
    watch.reset();
    EXPECT_FALSE(watch.isRunning());
    EXPECT_EQ(watch.elapsedMs(), 0.0);
    EXPECT_EQ(watch.elapsedMs(), 0.0);
    watch.start();
    EXPECT_TRUE(watch.isRunning());
    EXPECT_GE(watch.elapsedMs(), 0.0);

    util::StopWatch idle{util::StopWatch::NoStart{}};
    EXPECT_FALSE(idle.isRunning());
    EXPECT_EQ(idle.elapsedMs(), 0.0);
}
