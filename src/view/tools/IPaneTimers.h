#pragma once

// The paging and movie timers of an image pane, as the tools drive them.

#include <chrono>
#include <cstdint>
#include <cstdlib>

class IPaneTimers {
public:
    virtual ~IPaneTimers() = default;
    // Stops automatic paging and the movie timers.
    virtual void stopTimers() = 0;
    // Starts automatic paging again where a drag had stopped it.
    virtual void resumeAutoPaging() = 0;
    virtual void restartMoviePaging() = 0;
    virtual void startAutoPaging(double framesPerSecond, bool forward) = 0;
    // By the milliseconds between two steps, negative backward; 0 stops.
    virtual void startAutoPagingInterval(int interval)
    {
        startAutoPaging(interval == 0 ? 0.0 : 1000.0 / std::abs(interval), interval > 0);
    }
    virtual bool autoPagingActive() const = 0;
    // Milliseconds between two paging steps.
    virtual int pagingInterval() const = 0;
    virtual bool pagingForward() const = 0;
    virtual bool hasSingleFrameMovieImage() const = 0;
    // Milliseconds of the pane's monotonic clock (the throttles of the
    // tools' live updates).
    virtual std::int64_t now() const
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    // The full stop: the timers stop and the stack forgets that it should
    // be auto paging, so that nothing resumes it.
    virtual void endAutoPaging() { stopTimers(); }
};
