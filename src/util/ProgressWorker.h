#pragma once

// The worker side of a progress run, without windows: a job given as a
// step function called once per index from the first index (the loop
// counts the steps) or as one job function that runs the whole job, the
// cancel flag, the index at which the steps stopped and the result. The
// loop reports through three numbered messages handed to its poster:
// kProgressMessage (wParam 0, lParam the index of the step done),
// kSetPositionMessage (lParam the position) and, last, kEndMessage
// (lParam 1 or 0). The progress dialog shows a worker; tools and tests
// run one on a plain thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class ProgressWorker {
public:
    static constexpr std::uint32_t kProgressMessage = 1058;
    static constexpr std::uint32_t kEndMessage = 1059;
    static constexpr std::uint32_t kSetPositionMessage = 1060;

    using StepFunction = std::function<bool(int index, void* userData)>;
    using JobFunction = std::function<bool(ProgressWorker& worker, void* userData)>;
    using CancelCallback = std::function<void(ProgressWorker& worker, void* userData)>;
    // Called on the worker thread; must not block.
    using Poster = std::function<void(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam)>;

    ProgressWorker() = default;
    ProgressWorker(const ProgressWorker&) = delete;
    ProgressWorker& operator=(const ProgressWorker&) = delete;

    // Set before the run starts.
    void setWorker(std::string text, int count, void* userData, StepFunction step);
    void setJob(std::string text, int count, void* userData, JobFunction job);
    void setCallback(CancelCallback callback) { cancelCallback_ = std::move(callback); }
    // The first index and the last index.
    void setRange(int index);
    void setPoster(Poster poster) { poster_ = std::move(poster); }

    const std::string& text() const { return text_; }
    int count() const { return count_; }
    int firstIndex() const { return firstIndex_; }
    void* userData() const { return userData_; }

    // The loop; on the worker thread, once. Posts kEndMessage last and
    // answers the result.
    bool run();

    // From the job: progress and position messages.
    void postProgress(std::intptr_t wParam, std::intptr_t lParam) const;
    void postPosition(int position) const;

    // The user's interrupt: calls the cancel callback, then sets the flag.
    void interrupt();
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

    // Once the run has ended (see hasEnded), its outcome.
    bool hasEnded() const;
    bool result() const;
    int lastIndex() const;

private:
    void post(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) const;

    std::string text_;
    int count_ = 0;
    int firstIndex_ = 0;
    void* userData_ = nullptr;
    StepFunction step_;
    JobFunction job_;
    CancelCallback cancelCallback_;
    Poster poster_;
    std::atomic<bool> cancelled_{false};

    mutable std::mutex mutex_;
    int lastIndex_ = 0;
    bool result_ = false;
    bool ended_ = false;
};
