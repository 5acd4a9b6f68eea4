#include "util/CacheBuffer.h"

#include <cstddef>
#include <limits>
#include <new>

bool CacheBuffer::allocate(std::size_t size)
{
    std::lock_guard lock(mutex_);
    return allocateLocked(size);
}

bool CacheBuffer::allocateLocked(std::size_t size)
{
    if (size == 0) {
        freeLocked();
        return true;
    }
    if (capacity_ < size) {
        freeLocked();
        flag_ = 1;
        // No object may be larger than the address difference type allows.
        if (size > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()))
            return false;
        data_.reset(new (std::nothrow) std::uint8_t[size]);
        if (!data_)
            return false;
        capacity_ = size;
    }
    size_ = size;
    return true;
}

void CacheBuffer::freeLocked()
{
    data_.reset();
    capacity_ = 0;
    size_ = 0;
}
