#pragma once

// A pooled memory block with its own lock: the storage behind named buffers.
// The block grows only when asked for more than it holds; it never shrinks
// until it is freed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class CacheBuffer {
public:
    CacheBuffer() = default;
    CacheBuffer(const CacheBuffer&) = delete;
    CacheBuffer& operator=(const CacheBuffer&) = delete;

    // Sizes the block under its lock. 0 frees the data. A block that is too
    // small is replaced by one of exactly size bytes (old content dropped,
    // flag set to 1); a large enough one only records the size. When the
    // memory cannot be had the block is left empty (no data, size 0) and the
    // result is false.
    bool allocate(std::size_t size);
    // The same, for a caller that holds mutex().
    bool allocateLocked(std::size_t size);
    // Like allocate, but a block that grows keeps its old bytes in front.
    bool resize(std::size_t size);

    // The fields; callers that share the block take mutex() around them.
    std::uint32_t flag() const { return flag_; }
    void setFlag(std::uint32_t flag) { flag_ = flag; }
    std::uint8_t* data() const { return data_.get(); }
    std::size_t capacity() const { return capacity_; }
    std::size_t size() const { return size_; }
    std::mutex& mutex() const { return mutex_; }

private:
    void freeLocked();

    std::uint32_t flag_ = 0;
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    mutable std::mutex mutex_;
};
