#include "model/ImageInfoLocker.h"

#include "model/ImageInfo.h"

#include <chrono>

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
    return singleLock->try_lock_for(std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds));
}

void ImageInfoLocker::unlock()
{
    if (singleLock && singleLock->owns_lock())
        singleLock->unlock();
}
