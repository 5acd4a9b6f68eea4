#include "image/ImageDecodeLock.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> decodeLockOn{false};

std::mutex& decodeMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

ImageDecodeLock::ImageDecodeLock()
{
    if (decodeLockOn.load(std::memory_order_acquire)) {
        decodeMutex().lock();
        entered_ = true;
    }
}

ImageDecodeLock::~ImageDecodeLock()
{
    if (entered_)
        decodeMutex().unlock();
}

void ImageDecodeLock::setEnabled(bool on)
{
    decodeLockOn.store(on, std::memory_order_release);
}

bool ImageDecodeLock::isEnabled()
{
    return decodeLockOn.load(std::memory_order_acquire);
}
