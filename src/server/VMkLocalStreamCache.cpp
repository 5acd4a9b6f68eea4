#include "server/VMkLocalStreamCache.h"

#include "model/ImageInfo.h"
#include "settings/IniFile.h"
#include "util/NamedBuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Reads exactly size bytes; false on an error or an early end.
bool readExactly(int fd, std::uint8_t* out, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

class FileCloser {
public:
    explicit FileCloser(int fd) : fd(fd) {}
    ~FileCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int fd;
};

} // namespace

// Entries -----------------------------------------------------------------------------

VMkLocalStreamCache::CacheData::CacheData(std::string key, std::string path)
    : key(std::move(key)), path(std::move(path))
{
}

VMkLocalStreamCache::CacheData::~CacheData() = default;

std::size_t VMkLocalStreamCache::CacheData::dataSize() const
{
    return data ? data->size() : 0;
}

bool VMkLocalStreamCache::CacheData::load(std::uint64_t maxBytes)
{
    if (path.empty())
        return false;
    const std::lock_guard<std::mutex> guard(lock);
    if (data)
        return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const FileCloser closer(fd);
    struct stat before {};
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode) || before.st_size < 0 ||
        std::uint64_t(before.st_size) > maxBytes || std::uint64_t(before.st_size) > SIZE_MAX)
        return false;
    const std::size_t size = static_cast<std::size_t>(before.st_size);
    auto buffer = std::make_unique<util::NamedBuffer>();
    if (size > 0 && !buffer->allocate(size))
        return false;
    if (!readExactly(fd, buffer->data(), size))
        return false;
    // A file that grew or shrank meanwhile is not what was read.
    std::uint8_t extra = 0;
    struct stat after {};
    if (::read(fd, &extra, 1) != 0 || ::fstat(fd, &after) != 0 || after.st_size != before.st_size)
        return false;
    data = std::move(buffer);
    return true;
}

// The cache ----------------------------------------------------------------------------

VMkLocalStreamCache::VMkLocalStreamCache(int keyAttribute, std::uint64_t maxBytes)
    : keyAttribute(keyAttribute), maxBytes(maxBytes)
{
}

VMkLocalStreamCache::~VMkLocalStreamCache()
{
    clear();
}

std::unique_ptr<VMkLocalStreamCache> VMkLocalStreamCache::createFromSettings(const IniFile& settings)
{
    if (!settings.getBool("MODE", "PRELOADCACHE", false))
        return nullptr;
    const int key = settings.getInt("MODE", "PreLoadKey", 39, 0, kImageAttrCount - 1);
    const int megabytes = settings.getInt("MODE", "PRELOADCACHE_MAX_MB", 1024, 0, 1 << 20);
    return std::make_unique<VMkLocalStreamCache>(key, std::uint64_t(megabytes) << 20);
}

void VMkLocalStreamCache::enqueue(const ImageInfo& image, const std::string& path)
{
    if (path.empty())
        return;
    std::string key = keyAttribute >= 0 && keyAttribute < kImageAttrCount ? image.getAttr(keyAttribute) : std::string();
    auto entry = std::make_unique<CacheData>(std::move(key), path);
    const std::lock_guard<std::recursive_mutex> guard(lock);
    queue.push_back(std::move(entry));
}

bool VMkLocalStreamCache::sortQueue()
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    std::stable_sort(queue.begin(), queue.end(),
                     [](const std::unique_ptr<CacheData>& a, const std::unique_ptr<CacheData>& b) {
                         return a->getKey() < b->getKey();
                     });
    return true;
}

std::uint64_t VMkLocalStreamCache::roomLeft() const
{
    const std::uint64_t used = cached.load();
    return used < maxBytes ? maxBytes - used : 0;
}

void VMkLocalStreamCache::mapEntry(std::unique_ptr<CacheData> entry)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    cached += entry->dataSize();
    std::unique_ptr<CacheData>& slot = map[entry->getPath()];
    if (slot)
        cached -= slot->dataSize();
    slot = std::move(entry);
}

bool VMkLocalStreamCache::processNext()
{
    std::unique_ptr<CacheData> entry;
    {
        const std::lock_guard<std::recursive_mutex> guard(lock);
        if (queue.empty())
            return false;
        entry = std::move(queue.front());
        queue.erase(queue.begin());
    }
    // A file past the cap stays on the medium: not read, not mapped.
    struct stat st {};
    if (::stat(entry->getPath().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        std::uint64_t(st.st_size) > roomLeft())
        return true;
    entry->load(roomLeft());
    mapEntry(std::move(entry));
    return true;
}

VMkLocalStreamCache::CacheData* VMkLocalStreamCache::find(const std::string& path) const
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    const auto it = map.find(path);
    return it == map.end() ? nullptr : it->second.get();
}

bool VMkLocalStreamCache::loadEntry(CacheData& entry)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    if (entry.getData())
        return true;
    if (!entry.load(roomLeft()))
        return false;
    cached += entry.dataSize();
    return true;
}

void VMkLocalStreamCache::clear()
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    queue.clear();
    map.clear();
    cached = 0;
}

std::size_t VMkLocalStreamCache::queuedCount() const
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    return queue.size();
}

std::size_t VMkLocalStreamCache::mappedCount() const
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    return map.size();
}

std::vector<std::string> VMkLocalStreamCache::queuedKeys() const
{
    std::vector<std::string> keys;
    const std::lock_guard<std::recursive_mutex> guard(lock);
    for (const auto& entry : queue)
        keys.push_back(entry->getKey());
    return keys;
}
