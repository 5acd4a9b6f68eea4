#pragma once

// The paging and movie timers of an image pane, as the tools drive them.

class IPaneTimers {
public:
    virtual ~IPaneTimers() = default;
    // Stops automatic paging and the movie timers.
    virtual void stopTimers() = 0;
    // Starts automatic paging again where a drag had stopped it.
    virtual void resumeAutoPaging() = 0;
    virtual void restartMoviePaging() = 0;
    virtual void startAutoPaging(double framesPerSecond, bool forward) = 0;
    virtual bool autoPagingActive() const = 0;
    // Milliseconds between two paging steps.
    virtual int pagingInterval() const = 0;
    virtual bool pagingForward() const = 0;
    virtual bool hasSingleFrameMovieImage() const = 0;
    // The full stop: the timers stop and the stack forgets that it should
    // be auto paging, so that nothing resumes it.
    virtual void endAutoPaging() { stopTimers(); }
};
