#pragma once

// The process-wide pool of named memory blocks: every holder of a name gets
// the same block, which lives until the last holder gives its reference back.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CacheBuffer;

class CacheBufferMap {
public:
    static CacheBufferMap& instance();

    // The block of the name (created empty on first use), with one more
    // reference counted for it.
    std::shared_ptr<CacheBuffer> acquire(const std::string& name);
    // Gives one reference of the name back; at zero the entry is removed and
    // the block freed once nobody uses it any more. An unknown name does
    // nothing.
    void release(const std::string& name);

    // How many references the name holds (0: no entry).
    std::size_t referenceCount(const std::string& name) const;

private:
    struct Entry {
        std::shared_ptr<CacheBuffer> block;
        std::size_t references = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};
