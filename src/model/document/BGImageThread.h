#pragma once

// One background image thread: it asks the document for the next image to
// load, has its stack load it, waits idle while nothing is pending and ends
// when asked to stop. Idle waits and the start delay wait on a condition
// variable and on the thread's stop token, so a stop request always ends
// them and a wake that comes while the thread goes idle is never lost.
// The document creates the threads and deletes them through stopAndWait.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

class ImageModel;
class QXImageDoc;

class BGImageThread {
public:
    // Null when no thread could be made. Priority as util/ThreadPriority.h.
    static BGImageThread* create(QXImageDoc* document, ImageModel* preferred, int startDelayMs, int priority);

    // The run of the thread; 0.
    int InitInstance();
    // Asks the thread to stop; does not wait.
    void requestStop();
    // The same: sets the stop flag and ends a start delay or an idle wait.
    void signalStop() { requestStop(); }
    // Asks the thread to stop, waits for its end and deletes this object.
    void stopAndWait();
    // Wakes an idle thread (or one about to go idle) to ask again.
    void resume();

    ImageModel* getPreferredModel() const { return preferred_; }
    int getStartDelay() const { return startDelay_; }
    int getPriority() const { return priority_; }
    bool isSuspended() const;
    bool isFinished() const { return finished_.load(); }

    // True on a background image thread that has been asked to stop: a
    // load tests it between its reads, so that a stop costs at most one.
    // False on every other thread.
    static bool stopRequestedHere();

private:
    BGImageThread(QXImageDoc* document, ImageModel* preferred, int startDelayMs, int priority);
    ~BGImageThread();

    QXImageDoc* document_;
    ImageModel* preferred_;
    int startDelay_;
    int priority_;
    std::stop_source stop_;
    mutable std::mutex mutex_;
    std::condition_variable_any wakeChanged_;
    bool wake_ = false;
    bool suspended_ = false;
    std::atomic<bool> finished_{false};
    std::atomic<bool> stopRequested_{false};
    std::string work1_;
    std::string work2_;
    std::thread thread_;
};
