#pragma once

// Elapsed time from the monotonic high-resolution clock, for performance logs
// and gestures.

#include <cstdint>

namespace util {

class StopWatch {
public:
    // Starts timing at once.
    StopWatch();
    struct NoStart {};
    // Stopped and at zero until start().
    explicit StopWatch(NoStart);

    // Restarts from zero.
    void start();
    // Stops at zero.
    void reset();
    // The milliseconds measured so far; while running, each reading adds the
    // time since the previous reading (or start).
    double elapsedMs();

    bool isRunning() const { return running_; }

private:
    static std::int64_t now();

    std::int64_t startTicks_ = 0;
    std::int64_t accumulated_ = 0;
    std::int64_t frequency_ = 0;
    bool running_ = false;
};

} // namespace util
