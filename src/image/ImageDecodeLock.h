#pragma once

// The process-wide decode lock: while it is switched on, at most one image
// is decoded at a time; switched off (its state at start-up) entering and
// leaving do nothing. A main-frame command switches it. A scope that entered
// while the lock was on leaves it even when the lock was switched off
// meanwhile.

class ImageDecodeLock {
public:
    // Enters the lock for the lifetime of the object when it is switched on.
    ImageDecodeLock();
    ~ImageDecodeLock();
    ImageDecodeLock(const ImageDecodeLock&) = delete;
    ImageDecodeLock& operator=(const ImageDecodeLock&) = delete;

    bool entered() const { return entered_; }

    static void setEnabled(bool on);
    static bool isEnabled();

private:
    bool entered_ = false;
};
