#pragma once

// A scope guard over a process-wide bool: tryAcquire sets the flag when it
// is clear, and the guard clears it again when it goes, only when it was
// this guard that set it. The default flag is the application's busy flag,
// held while an error box or a long operation runs.

#include <atomic>

class ScopedFlag {
public:
    explicit ScopedFlag(std::atomic<bool>& flag = busyFlag()) : flag_(flag) {}
    ~ScopedFlag() { release(); }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

    // True when the flag was clear and is now held by this guard (also when
    // this guard already held it).
    bool tryAcquire()
    {
        if (!held_) {
            bool expected = false;
            held_ = flag_.compare_exchange_strong(expected, true);
        }
        return held_;
    }
    void release()
    {
        if (held_)
            flag_.store(false);
        held_ = false;
    }
    bool isHeld() const { return held_; }

    // The process-wide busy flag.
    static std::atomic<bool>& busyFlag()
    {
        static std::atomic<bool> flag{false};
        return flag;
    }

private:
    std::atomic<bool>& flag_;
    bool held_ = false;
};
