#include "image/DataBuffer.h"

#include "util/CacheBuffer.h"
#include "util/CacheBufferMap.h"

#include <cstring>
#include <mutex>

namespace util {

DataBufferBase::DataBufferBase(std::string name, std::size_t elementSize, std::size_t count)
    : name_(std::move(name)), elementSize_(elementSize)
{
    if (count > 0)
        allocate(count);
}

DataBufferBase::~DataBufferBase()
{
    releaseStorage();
}

void DataBufferBase::obtainStorage()
{
    if (storage_)
        return;
    storage_ = name_.empty() ? std::make_shared<CacheBuffer>() : CacheBufferMap::instance().acquire(name_);
    borrowed_ = false;
}

void DataBufferBase::releaseStorage()
{
    if (storage_ && !borrowed_ && !name_.empty())
        CacheBufferMap::instance().release(name_);
    // A borrowed block stays alive for as long as its other holders need it.
    storage_.reset();
    borrowed_ = false;
}

std::size_t DataBufferBase::size() const
{
    if (!storage_)
        return 0;
    std::lock_guard lock(storage_->mutex());
    return storage_->data() ? storage_->size() : 0;
}

void* DataBufferBase::data() const
{
    if (!storage_)
        return nullptr;
    std::lock_guard lock(storage_->mutex());
    return storage_->data();
}

bool DataBufferBase::allocate(std::size_t count)
{
    return sizeStorage(count, false);
}

bool DataBufferBase::resize(std::size_t count)
{
    return sizeStorage(count, true);
}

bool DataBufferBase::sizeStorage(std::size_t count, bool keepContent)
{
    if (count == 0) {
        releaseStorage();
        return true;
    }
    std::size_t bytes = 0;
    if (!checkedBufferBytes(count, elementSize_, bytes)) {
        releaseStorage();
        return false;
    }
    obtainStorage();
    return keepContent ? storage_->resize(bytes) : storage_->allocate(bytes);
}

bool DataBufferBase::copyFrom(IBufferObject& other)
{
    if (&other == this)
        return true;
    if (other.elementSize() != elementSize_)
        return false;
    // Keep a reference of the source block: it may be our own (same name or
    // borrowed) and would otherwise go with the release below.
    std::shared_ptr<CacheBuffer> source;
    if (auto* memory = dynamic_cast<DataBufferBase*>(&other))
        source = memory->storage_;
    if (source && source == storage_)
        return true;
    releaseStorage();
    other.lock();
    const std::size_t bytes = other.size();
    const void* from = other.data();
    bool ok = true;
    if (bytes != 0 && from) {
        obtainStorage();
        if (storage_ == source) {
            ok = true;  // the same name: the block is the other's already
        } else if (source) {
            std::scoped_lock locks(storage_->mutex(), source->mutex());
            ok = storage_->allocateLocked(source->size());
            if (ok && source->size() != 0)
                std::memcpy(storage_->data(), source->data(), source->size());
        } else {
            std::lock_guard lock(storage_->mutex());
            ok = storage_->allocateLocked(bytes);
            if (ok)
                std::memcpy(storage_->data(), from, bytes);
        }
        if (ok)
            setValid(true);
    }
    other.unlock();
    return ok;
}

bool DataBufferBase::attach(IBufferObject& other)
{
    if (&other == this)
        return true;
    auto* memory = dynamic_cast<DataBufferBase*>(&other);
    if (!memory || other.elementSize() != elementSize_)
        return copyFrom(other);
    std::shared_ptr<CacheBuffer> block = memory->storage_;
    releaseStorage();
    storage_ = std::move(block);
    borrowed_ = storage_ != nullptr;
    return true;
}

void DataBufferBase::setValid(bool valid)
{
    if (!storage_)
        return;
    std::lock_guard lock(storage_->mutex());
    storage_->setFlag(valid ? 1 : 0);
}

bool DataBufferBase::isValid() const
{
    if (!storage_)
        return false;
    std::lock_guard lock(storage_->mutex());
    return storage_->flag() != 0;
}

} // namespace util
