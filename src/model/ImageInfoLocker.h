#pragma once

// Locks one image record's mutex for a scope. Code that loads, replaces or
// reads the pixels or the DICOM object of a record another thread may touch
// makes a locker on its stack, locks, works and lets the destructor unlock.
// The mutex is recursive: a thread holding a record may lock it again.

#include <memory>
#include <mutex>

class ImageInfo;

class ImageInfoLocker {
public:
    explicit ImageInfoLocker(ImageInfo* image) : image(image) {}
    virtual ~ImageInfoLocker();
    ImageInfoLocker(const ImageInfoLocker&) = delete;
    ImageInfoLocker& operator=(const ImageInfoLocker&) = delete;

    // False for a null record; waits without limit when wait is set, else
    // tries once. True when the mutex is held.
    bool lock(bool wait);
    bool lockWithTimeout(int milliseconds);
    void unlock();
    bool isLocked() const { return singleLock && singleLock->owns_lock(); }

private:
    bool prepare();

    ImageInfo* image;
    std::unique_ptr<std::unique_lock<std::recursive_timed_mutex>> singleLock;
};
