#pragma once

// A buffer held in a hidden temporary file of the temporary folder, mapped
// into memory only while at least one caller holds it locked, so that many
// large images can stay open without taking address space. The file has no
// name (or loses it at once) and disappears with the buffer, also when the
// process ends. Its blocks are reserved on the disk when it is allocated, so
// a full disk fails the allocation and never a later write.

#include "image/IBufferObject.h"

#include <mutex>

namespace util {

class MapBufferBase : public IBufferObject {
public:
    ~MapBufferBase() override;

    void lock() override;
    void unlock() override;
    std::size_t size() const override;
    bool allocate(std::size_t count) override;
    bool copyFrom(IBufferObject& other) override;
    // Map buffers never share storage: the same as copyFrom.
    bool attach(IBufferObject& other) override { return copyFrom(other); }
    void setValid(bool) override {}
    void* data() const override;
    Kind kind() const override { return Kind::MappedFile; }

    std::size_t count() const;
    bool isMapped() const;

protected:
    MapBufferBase(std::size_t elementSize, std::size_t count);

private:
    void closeLocked();
    bool mapLocked();
    void unmapLocked();

    const std::size_t elementSize_;
    mutable std::mutex mutex_;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
    int file_ = -1;
    void* view_ = nullptr;
    int lockCount_ = 0;
};

template<typename T>
class MapBuffer : public MapBufferBase {
public:
    explicit MapBuffer(std::size_t count = 0) : MapBufferBase(sizeof(T), count) {}
    std::size_t elementSize() const override { return sizeof(T); }
    T* elements() const { return static_cast<T*>(data()); }
};

} // namespace util
