#pragma once

// A worker thread with a stop signal: made waiting, started at normal
// priority, stopped by signalling it and waiting for the run to end. The
// run (InitInstance of the derived class) waits on the stop signal between
// its work. A derived class stops the thread in its own destructor, before
// its part of the object is gone.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class DISockThread {
public:
    DISockThread() = default;
    virtual ~DISockThread();
    DISockThread(const DISockThread&) = delete;
    DISockThread& operator=(const DISockThread&) = delete;

    // Makes the thread; it waits until start. False when no thread could
    // be made or one exists.
    bool createSuspended();
    // Normal priority, and the run begins.
    void start();
    // Signals the stop, lets a thread that never started run to its end
    // and waits for it. Nothing without a thread.
    void stop();

    bool isStopSignalled() const;

protected:
    virtual int InitInstance() = 0;
    // Waits at most the time for the stop signal; true when it came.
    virtual bool waitStop(std::chrono::milliseconds timeout);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool started_ = false;
    std::thread thread_;
};
