#pragma once

// A buffer in memory, held in a pooled block. Buffers with the same non-empty
// name share one block process-wide (through CacheBufferMap); an unnamed
// buffer has a private block. lock() and unlock() do nothing: the memory
// never moves while it is allocated.

#include "image/IBufferObject.h"

#include <memory>
#include <string>

class CacheBuffer;

namespace util {

class DataBufferBase : public IBufferObject {
public:
    ~DataBufferBase() override;

    void lock() override {}
    void unlock() override {}
    std::size_t size() const override;
    bool allocate(std::size_t count) override;
    bool copyFrom(IBufferObject& other) override;
    bool attach(IBufferObject& other) override;
    void setValid(bool valid) override;
    void* data() const override;
    Kind kind() const override { return Kind::Memory; }

    // Like allocate, but a block that grows keeps its old bytes in front.
    bool resize(std::size_t count);
    const std::string& name() const { return name_; }
    bool isBorrowed() const { return borrowed_; }
    // The valid mark of the block; false without one.
    bool isValid() const;

protected:
    DataBufferBase(std::string name, std::size_t elementSize, std::size_t count);

private:
    bool sizeStorage(std::size_t count, bool keepContent);
    void obtainStorage();
    void releaseStorage();

    const std::string name_;
    const std::size_t elementSize_;
    std::shared_ptr<CacheBuffer> storage_;
    bool borrowed_ = false;
};

template<typename T>
class DataBuffer : public DataBufferBase {
public:
    explicit DataBuffer(std::string name = {}, std::size_t count = 0)
        : DataBufferBase(std::move(name), sizeof(T), count)
    {
    }
    std::size_t elementSize() const override { return sizeof(T); }
    T* elements() const { return static_cast<T*>(data()); }
};

} // namespace util
