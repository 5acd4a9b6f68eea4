#include "util/NamedBuffer.h"

#include "util/CacheBuffer.h"
#include "util/CacheBufferMap.h"

#include <cstring>

namespace util {

// Lock order: the buffer locks (two at once only through std::scoped_lock),
// then either the map's lock or the block locks, never both.

NamedBuffer::NamedBuffer(std::string name) : name_(std::move(name)) {}

NamedBuffer::~NamedBuffer()
{
    release();
}

void NamedBuffer::ensureStorageLocked()
{
    if (storage_)
        return;
    storage_ = name_.empty() ? std::make_shared<CacheBuffer>() : CacheBufferMap::instance().acquire(name_);
}

bool NamedBuffer::allocate(std::size_t size, bool zeroFill)
{
    std::lock_guard lock(mutex_);
    if (size == 0) {
        releaseLocked();
        return true;
    }
    ensureStorageLocked();
    std::lock_guard blockLock(storage_->mutex());
    if (!storage_->allocateLocked(size))
        return false;
    if (zeroFill && storage_->data())
        std::memset(storage_->data(), 0, storage_->size());
    return true;
}

void NamedBuffer::release()
{
    std::lock_guard lock(mutex_);
    releaseLocked();
}

void NamedBuffer::releaseLocked()
{
    if (storage_ && !attached_ && !name_.empty())
        CacheBufferMap::instance().release(name_);
    storage_.reset();
    attached_ = false;
    externalData_ = nullptr;
    externalSize_ = 0;
}

bool NamedBuffer::copyFrom(const NamedBuffer& other)
{
    if (&other == this)
        return true;
    std::scoped_lock locks(mutex_, other.mutex_);
    std::shared_ptr<CacheBuffer> source = other.storage_;
    if (!source) {
        if (!other.externalData_ || other.externalSize_ == 0) {
            releaseLocked();
            return true;
        }
        ensureStorageLocked();
        std::lock_guard blockLock(storage_->mutex());
        if (!storage_->allocateLocked(other.externalSize_))
            return false;
        std::memcpy(storage_->data(), other.externalData_, other.externalSize_);
        return true;
    }
    if (source == storage_)
        return true;  // one block already
    ensureStorageLocked();
    if (source == storage_)
        return true;  // the same name: the block it got is the other's
    {
        // Both blocks stay locked for the whole copy: another holder of
        // either name may resize it meanwhile.
        std::scoped_lock blockLocks(storage_->mutex(), source->mutex());
        std::size_t size = source->size();
        if (size != 0) {
            if (!storage_->allocateLocked(size))
                return false;
            std::memcpy(storage_->data(), source->data(), size);
            return true;
        }
    }
    releaseLocked();
    return true;
}

void NamedBuffer::attachTo(const NamedBuffer& other)
{
    if (&other == this)
        return;
    std::scoped_lock locks(mutex_, other.mutex_);
    std::shared_ptr<CacheBuffer> block = other.storage_;  // kept alive while attached
    releaseLocked();
    storage_ = std::move(block);
    attached_ = true;
}

void NamedBuffer::setExternalData(std::uint8_t* data, std::size_t size)
{
    std::lock_guard lock(mutex_);
    externalData_ = data;
    externalSize_ = data ? size : 0;
}

std::uint8_t* NamedBuffer::data() const
{
    std::lock_guard lock(mutex_);
    if (!storage_)
        return externalData_;
    std::lock_guard blockLock(storage_->mutex());
    return storage_->data();
}

std::size_t NamedBuffer::size() const
{
    std::lock_guard lock(mutex_);
    if (!storage_)
        return externalSize_;
    std::lock_guard blockLock(storage_->mutex());
    return storage_->size();
}

bool NamedBuffer::isEmpty() const
{
    std::lock_guard lock(mutex_);
    if (storage_) {
        std::lock_guard blockLock(storage_->mutex());
        if (storage_->data())
            return false;
    }
    return externalData_ == nullptr;
}

bool NamedBuffer::isAttached() const
{
    std::lock_guard lock(mutex_);
    return attached_;
}

std::uint32_t NamedBuffer::storageFlag() const
{
    std::lock_guard lock(mutex_);
    if (!storage_)
        return 0;
    std::lock_guard blockLock(storage_->mutex());
    return storage_->flag();
}

void NamedBuffer::setStorageFlag(std::uint32_t flag)
{
    std::lock_guard lock(mutex_);
    if (!storage_)
        return;
    std::lock_guard blockLock(storage_->mutex());
    storage_->setFlag(flag);
}

} // namespace util
