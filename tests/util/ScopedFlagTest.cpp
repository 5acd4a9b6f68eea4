// The busy-flag guard: only the guard that set the flag clears it.
#include "util/ScopedFlag.h"

#include <gtest/gtest.h>

TEST(ScopedFlag, OnlyTheGuardThatSetTheFlagClearsIt)
{
    std::atomic<bool> flag{false};
    {
        ScopedFlag first(flag);
        ASSERT_TRUE(first.tryAcquire());
        EXPECT_TRUE(flag.load());
        {
            ScopedFlag second(flag);
            EXPECT_FALSE(second.tryAcquire()) << "held by the first";
        }
        EXPECT_TRUE(flag.load()) << "the second never set it";
        EXPECT_TRUE(first.tryAcquire()) << "the holder again";
    }
    EXPECT_FALSE(flag.load());
    ScopedFlag third(flag);
    EXPECT_TRUE(third.tryAcquire());
    third.release();
    EXPECT_FALSE(flag.load());
    EXPECT_FALSE(third.isHeld());
}
