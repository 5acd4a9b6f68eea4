#pragma once

// Whole image files of a study opened from local folders or media, read
// ahead into memory so that the image loads that follow decode from memory
// instead of reading the medium again. Files are queued while the study is
// opened (enqueue), read in the order of one attribute of their records by
// the preload thread (sortQueue once, then processNext until it gives
// false), and looked up by exact path by the image loads (find, under
// getLock). Clearing the displayed study empties the cache.
//
// The cached bytes are capped: a file that would take the total past the cap
// is not read ahead (its entry is dropped), and its image loads from the
// medium as usual. The queue and the map are guarded by the cache's lock;
// each file is read under its entry's own lock, outside the cache's, so
// lookups are not held up by a slow medium. A loader holds the cache's
// lock while it decodes a cached file, so no entry in use is replaced or
// deleted.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ImageInfo;
class IniFile;

namespace util {
class NamedBuffer;
}

class VMkLocalStreamCache {
public:
    static constexpr std::uint64_t kDefaultMaxBytes = std::uint64_t(1024) << 20;

    class CacheData {
    public:
        CacheData(std::string key, std::string path);
        virtual ~CacheData();
        CacheData(const CacheData&) = delete;
        CacheData& operator=(const CacheData&) = delete;

        // Reads the whole file when the entry has no data yet; true with
        // data. A file that cannot be opened or read, is larger than
        // maxBytes, or changes its size while it is read leaves the entry
        // without data.
        bool load(std::uint64_t maxBytes = UINT64_MAX);
        // The file's bytes, null before a successful load.
        const util::NamedBuffer* getData() const { return data.get(); }
        std::size_t dataSize() const;
        const std::string& getKey() const { return key; }
        const std::string& getPath() const { return path; }

    private:
        std::mutex lock;
        std::string key;
        std::string path;
        std::unique_ptr<util::NamedBuffer> data;
    };

    explicit VMkLocalStreamCache(int keyAttribute, std::uint64_t maxBytes = kDefaultMaxBytes);
    virtual ~VMkLocalStreamCache();
    // The cache the settings ask for, null when switched off: [MODE]
    // PRELOADCACHE (default false) switches it on, PreLoadKey (default 39)
    // is the key attribute, PRELOADCACHE_MAX_MB (default 1024) the cap.
    static std::unique_ptr<VMkLocalStreamCache> createFromSettings(const IniFile& settings);
    VMkLocalStreamCache(const VMkLocalStreamCache&) = delete;
    VMkLocalStreamCache& operator=(const VMkLocalStreamCache&) = delete;

    // Queues the file of one image record, keyed by the record's text of the
    // key attribute; an empty path is ignored.
    void enqueue(const ImageInfo& image, const std::string& path);
    // Sorts the queue by key, ascending in byte order; equal keys keep their
    // queueing order. True.
    bool sortQueue();
    // Reads the first queued file and moves its entry into the map (an entry
    // already mapped under the path is replaced); also when the file could
    // not be read, the entry then has no data. A file past the cap is not
    // read and not mapped. False when the queue was empty.
    bool processNext();
    // The entry read for exactly that path, or null. The caller holds
    // getLock() for as long as it uses the entry.
    CacheData* find(const std::string& path) const;
    // Reads a mapped entry that has no data yet within the cap, as a loader
    // does on a lookup; the caller holds getLock().
    bool loadEntry(CacheData& entry);
    // Deletes every queued and every mapped entry.
    void clear();
    std::recursive_mutex& getLock() { return lock; }

    int getKeyAttribute() const { return keyAttribute; }
    std::uint64_t getMaxBytes() const { return maxBytes; }
    // The bytes the mapped entries hold.
    std::uint64_t cachedBytes() const { return cached.load(); }
    std::size_t queuedCount() const;
    std::size_t mappedCount() const;
    // The keys of the queue in reading order.
    std::vector<std::string> queuedKeys() const;

private:
    // The room left under the cap.
    std::uint64_t roomLeft() const;
    void mapEntry(std::unique_ptr<CacheData> entry);

    int keyAttribute;
    std::uint64_t maxBytes;
    mutable std::recursive_mutex lock;
    std::vector<std::unique_ptr<CacheData>> queue;
    std::map<std::string, std::unique_ptr<CacheData>> map;
    std::atomic<std::uint64_t> cached{0};
};
