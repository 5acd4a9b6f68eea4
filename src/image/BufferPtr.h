#pragma once

// Scoped holders of a buffer lock: the constructor locks, release() or the
// destructor unlocks. AutoDeleteBufferPtr also owns the buffer and deletes it.

#include "image/IBufferObject.h"

#include <memory>
#include <string>

namespace util {

template<typename T>
class BufferPtr {
public:
    explicit BufferPtr(IBufferObject* buffer) : buffer_(buffer)
    {
        if (buffer_)
            buffer_->lock();
    }
    BufferPtr(const BufferPtr&) = delete;
    BufferPtr& operator=(const BufferPtr&) = delete;
    virtual ~BufferPtr() { BufferPtr::release(); }

    virtual void release()
    {
        if (buffer_)
            buffer_->unlock();
        buffer_ = nullptr;
    }

    // The elements; null without a buffer or storage.
    T* get() const { return buffer_ ? static_cast<T*>(buffer_->data()) : nullptr; }
    std::size_t size() const { return buffer_ ? buffer_->size() : 0; }
    IBufferObject* buffer() const { return buffer_; }

protected:
    IBufferObject* buffer_;
};

template<typename T>
class AutoDeleteBufferPtr : public BufferPtr<T> {
public:
    explicit AutoDeleteBufferPtr(IBufferObject* buffer) : BufferPtr<T>(buffer) {}
    ~AutoDeleteBufferPtr() override { AutoDeleteBufferPtr::release(); }

    void release() override
    {
        IBufferObject* owned = this->buffer_;
        BufferPtr<T>::release();
        delete owned;
    }
};

// A new buffer of count elements of the storage the buffer mode selects:
// a mapped temporary file in mode 2 (the name is not used), else memory
// shared under the name. Owned by the caller; null when the object cannot be
// made. The storage may still be missing: test data() after lock().
template<typename T>
std::unique_ptr<IBufferObject> createBuffer(const std::string& name, std::size_t count);
// A new unnamed buffer of the current mode holding a copy of the source.
template<typename T>
std::unique_ptr<IBufferObject> copyBuffer(IBufferObject& source);

} // namespace util
