#include "util/CacheBufferMap.h"

#include "util/CacheBuffer.h"

CacheBufferMap& CacheBufferMap::instance()
{
    // Never destroyed, so buffers that outlive static destruction still find it.
    static CacheBufferMap* map = new CacheBufferMap;
    return *map;
}

std::shared_ptr<CacheBuffer> CacheBufferMap::acquire(const std::string& name)
{
    std::lock_guard lock(mutex_);
    Entry& entry = entries_[name];
    if (!entry.block)
        entry.block = std::make_shared<CacheBuffer>();
    ++entry.references;
    return entry.block;
}

void CacheBufferMap::release(const std::string& name)
{
    std::shared_ptr<CacheBuffer> last;  // freed after the map's lock is gone
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(name);
        if (it == entries_.end())
            return;
        if (--it->second.references == 0) {
            last = std::move(it->second.block);
            entries_.erase(it);
        }
    }
}

std::size_t CacheBufferMap::referenceCount(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(name);
    return it == entries_.end() ? 0 : it->second.references;
}
