#pragma once

// One job at a time on a worker thread for an owner that implements
// IListener: the owner works inside doWork, on the worker thread, and
// receives the end report (result and cancel state) in onFinished, still
// on the worker thread. A restart cancels and waits for the running job
// first. The owner may delete itself, and this worker with it, from
// onFinished.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

class BkgndWorker {
public:
    struct WorkContext {
        int parameter = 0;
        int result = 0;
    };
    struct EndReport {
        int result = 0;
        int cancelled = 0;
    };
    class IListener {
    public:
        virtual ~IListener() = default;
        virtual void doWork(WorkContext& context) = 0;
        virtual void onFinished(const EndReport& report) = 0;
    };

    explicit BkgndWorker(IListener* listener);
    // During a job on another thread: sets the cancel flag and waits for
    // the end report. On the worker's own thread (from onFinished): lets
    // the thread end by itself.
    virtual ~BkgndWorker();
    BkgndWorker(const BkgndWorker&) = delete;
    BkgndWorker& operator=(const BkgndWorker&) = delete;

    // False while a job runs, or when no thread could be made. The stack
    // size is the system's default whatever is given.
    bool start(int parameter, int priority = 0, std::size_t stackSize = 0);
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }
    bool isRunning() const;
    // True when there is no job or it ended within the time (negative:
    // without limit).
    bool wait(int milliseconds);

    // The thread's body: doWork, then onFinished; answers the result.
    virtual int run(int parameter);

protected:
    virtual void doWork(WorkContext& context);
    virtual void onFinished(const EndReport& report);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable endedChanged;
        bool ended = true;
        bool released = false;  // the thread waits for it, as if created suspended
    };
    void forgetThread();

    IListener* listener_;
    std::atomic<bool> cancelled_{false};
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};
