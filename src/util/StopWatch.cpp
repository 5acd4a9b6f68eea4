#include "util/StopWatch.h"

#include <chrono>

namespace util {

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::int64_t kTicksPerSecond = Clock::period::den / Clock::period::num;
static_assert(Clock::period::num == 1, "the clock ticks in fractions of a second");
} // namespace

std::int64_t StopWatch::now()
{
    return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
}

StopWatch::StopWatch() : startTicks_(now()), frequency_(kTicksPerSecond), running_(true) {}

StopWatch::StopWatch(NoStart) : frequency_(kTicksPerSecond) {}

void StopWatch::start()
{
    startTicks_ = now();
    accumulated_ = 0;
    running_ = true;
}

void StopWatch::reset()
{
    startTicks_ = 0;
    accumulated_ = 0;
    running_ = false;
}

double StopWatch::elapsedMs()
{
    if (running_) {
        std::int64_t reading = now();
        accumulated_ += reading - startTicks_;
        startTicks_ = reading;
    }
    return static_cast<double>(accumulated_) / static_cast<double>(frequency_) * 1000.0;
}

} // namespace util
