#include "util/CacheBuffer.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

bool CacheBuffer::allocate(std::size_t size)
{
    std::lock_guard lock(mutex_);
    return allocateLocked(size);
}

namespace {

std::unique_ptr<std::uint8_t[]> newBlock(std::size_t size)
{
    // No object may be larger than the address difference type allows.
    if (size > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()))
        return nullptr;
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
}

} // namespace

bool CacheBuffer::allocateLocked(std::size_t size)
{
    if (size == 0) {
        freeLocked();
        return true;
    }
    if (capacity_ < size) {
        freeLocked();
        flag_ = 1;
        data_ = newBlock(size);
        if (!data_)
            return false;
        capacity_ = size;
    }
    size_ = size;
    return true;
}

bool CacheBuffer::resize(std::size_t size)
{
    std::lock_guard lock(mutex_);
    if (size == 0 || size_ == 0)
        return allocateLocked(size);
    if (capacity_ < size) {
        std::unique_ptr<std::uint8_t[]> block = newBlock(size);
        if (!block) {
            freeLocked();
            return false;
        }
        std::memcpy(block.get(), data_.get(), size_);
        data_ = std::move(block);
        capacity_ = size;
        flag_ = 1;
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
