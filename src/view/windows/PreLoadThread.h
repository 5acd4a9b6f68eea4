#pragma once

// The worker that reads the files a local study queued in the stream cache
// ahead into memory, at idle priority, so that the image loads find them in
// the cache. It ends by itself when the queue is empty; stop asks it to end
// between two files. The main frame holds at most one.

#include <atomic>

class Logger;
class QThread;
class VMkLocalStreamCache;

class PreLoadThread {
public:
    // Starts a thread over the cache; null for a null cache or when the
    // thread cannot be made.
    static PreLoadThread* start(VMkLocalStreamCache* cache);

    // Asks the thread to stop and waits for its end at most waitMs; then
    // the object is destroyed (the caller's pointer is invalid either way)
    // and the result is true. A thread still reading after that time is
    // left to end by itself with its stop request set, and destroys itself
    // then; the result is false, and logged as a warning.
    bool stop(int waitMs, Logger* logger);

    bool isFinished() const { return finished_.load(); }
    // The files it read.
    int processedCount() const { return processed_.load(); }

private:
    explicit PreLoadThread(VMkLocalStreamCache* cache) : cache_(cache) {}
    ~PreLoadThread();
    void run();

    VMkLocalStreamCache* cache_;
    QThread* thread_ = nullptr;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> processed_{0};
};
