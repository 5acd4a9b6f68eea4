#pragma once

// A byte buffer that may carry a name: buffers of the same name share one
// pooled block, so all holders of a name see one copy of the bytes. Every
// member is safe to call from several threads at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CacheBuffer;

namespace util {

class NamedBuffer {
public:
    // An empty name makes a private buffer that never shares.
    explicit NamedBuffer(std::string name = {});
    ~NamedBuffer();
    NamedBuffer(const NamedBuffer&) = delete;
    NamedBuffer& operator=(const NamedBuffer&) = delete;

    const std::string& name() const { return name_; }

    // Sizes the storage (shared by name); size 0 releases it. The content
    // stays when the block is large enough already and is dropped when it
    // grows; zeroFill clears the bytes. False when the memory cannot be had:
    // the buffer is then empty (no data, size 0).
    bool allocate(std::size_t size, bool zeroFill = false);
    // Gives the storage back (the last holder of a name frees the block) and
    // forgets the external data.
    void release();
    // Makes this buffer a copy of other's bytes, in storage of its own name.
    // False when the memory cannot be had.
    bool copyFrom(const NamedBuffer& other);
    // Shares other's current block without counting as a holder of its name;
    // the block lives on while this buffer is attached, even after other has
    // let it go.
    void attachTo(const NamedBuffer& other);

    // Bytes that stand for the content while there is no storage; the owner
    // keeps them alive.
    void setExternalData(std::uint8_t* data, std::size_t size);

    // The storage's bytes, else the external ones. The pointer is valid until
    // the storage is resized or released by any holder.
    std::uint8_t* data() const;
    std::size_t size() const;
    bool isEmpty() const;
    bool isAttached() const;
    // The storage block's flag word (1 after each reallocation); 0 without
    // storage.
    std::uint32_t storageFlag() const;
    void setStorageFlag(std::uint32_t flag);

private:
    void ensureStorageLocked();
    void releaseLocked();

    const std::string name_;
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<CacheBuffer> storage_;
    bool attached_ = false;
    std::uint8_t* externalData_ = nullptr;
    std::size_t externalSize_ = 0;
};

} // namespace util
