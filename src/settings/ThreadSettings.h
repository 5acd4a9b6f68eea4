#pragma once

// The [THREAD] values of the viewer settings: how many background image
// threads run, their start delays and their priority.

#include <string_view>

struct ThreadSettings {
    int threadCount = 1;     // THREADCOUNT; below 1 reads as 1
    int wakeupSleep = 0;     // WAKEUP_SLEEP, ms, threads bound to a stack
    int wakeupSleepN = 100;  // WAKEUP_SLEEP_N, ms, threads without a stack
    int priority = -1;       // PRIORITY as a number (util/ThreadPriority.h)

    // "above" 1, "normal" 0, "below" -1, "lowest" -2, "idle" -15, exactly
    // as written; anything else, the empty text included, -1.
    static int priorityFromText(std::string_view text);
    // THREADCOUNT as stored: values below 1 become 1.
    static int threadCountFromValue(int value) { return value < 1 ? 1 : value; }
};
