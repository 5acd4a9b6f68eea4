#include "model/ImageInfoLocker.h"

#include "model/ImageInfo.h"

#include <chrono>
#include <thread>

ImageInfoLocker::~ImageInfoLocker()
{
    unlock();
}

bool ImageInfoLocker::prepare()
{
    if (!image)
        return false;
    if (!singleLock)
        singleLock = std::make_unique<std::unique_lock<std::recursive_timed_mutex>>(image->getMutex(), std::defer_lock);
    return true;
}

bool ImageInfoLocker::lock(bool wait)
{
    if (!prepare())
        return false;
    if (singleLock->owns_lock())
        return true;
    if (wait) {
        singleLock->lock();
        return true;
    }
    return singleLock->try_lock();
}

bool ImageInfoLocker::lockWithTimeout(int milliseconds)
{
    if (!prepare())
        return false;
    if (singleLock->owns_lock())
        return true;
    if (milliseconds <= 0)
        return singleLock->try_lock();
#if defined(__SANITIZE_THREAD__)
    // GCC 12's ThreadSanitizer does not see pthread_mutex_clocklock, which
    // the timed lock uses, and would take the later unlock for a fault: in
    // that build the wait is tried in short steps instead.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (singleLock->try_lock())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
#else
    return singleLock->try_lock_for(std::chrono::milliseconds(milliseconds));
#endif
}

void ImageInfoLocker::unlock()
{
    if (singleLock && singleLock->owns_lock())
        singleLock->unlock();
}
