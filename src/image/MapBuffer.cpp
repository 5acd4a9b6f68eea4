#include "image/MapBuffer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace util {

namespace {

std::string tempFolderPath()
{
    std::string folder = getTempFolder();
    if (!folder.empty())
        return folder;
    std::error_code error;
    std::filesystem::path system = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : system.string();
}

// An unnamed file in the folder, readable and writable by the owner only;
// -1 when none can be made.
int openHiddenFile(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // File systems without unnamed files: a unique name, removed at once.
    std::string pattern = folder;
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += "qxmapXXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    ::unlink(pattern.c_str());
    return fd;
}

} // namespace

MapBufferBase::MapBufferBase(std::size_t elementSize, std::size_t count) : elementSize_(elementSize)
{
    if (count > 0)
        allocate(count);
}

MapBufferBase::~MapBufferBase()
{
    std::lock_guard lock(mutex_);
    closeLocked();
}

void MapBufferBase::closeLocked()
{
    unmapLocked();
    if (file_ >= 0)
        ::close(file_);
    file_ = -1;
    count_ = 0;
    bytes_ = 0;
}

bool MapBufferBase::mapLocked()
{
    if (view_ || file_ < 0 || bytes_ == 0)
        return view_ != nullptr;
    void* view = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, file_, 0);
    if (view == MAP_FAILED)
        return false;
    view_ = view;
    return true;
}

void MapBufferBase::unmapLocked()
{
    if (view_)
        ::munmap(view_, bytes_);
    view_ = nullptr;
}

bool MapBufferBase::allocate(std::size_t count)
{
    std::lock_guard lock(mutex_);
    closeLocked();
    if (count == 0)
        return true;
    std::size_t bytes = 0;
    if (!checkedBufferBytes(count, elementSize_, bytes))
        return false;
    int fd = openHiddenFile(tempFolderPath());
    if (fd < 0)
        return false;
    // Reserve the blocks now: a full disk fails here, not as a fault on a
    // later write through the mapping.
    if (static_cast<unsigned long long>(bytes) > static_cast<unsigned long long>(std::numeric_limits<off_t>::max())
        || ::posix_fallocate(fd, 0, static_cast<off_t>(bytes)) != 0) {
        ::close(fd);
        return false;
    }
    file_ = fd;
    count_ = count;
    bytes_ = bytes;
    if (lockCount_ > 0 && !mapLocked()) {
        closeLocked();
        return false;
    }
    return true;
}

void MapBufferBase::lock()
{
    std::lock_guard lock(mutex_);
    ++lockCount_;
    mapLocked();
}

void MapBufferBase::unlock()
{
    std::lock_guard lock(mutex_);
    if (--lockCount_ <= 0) {
        unmapLocked();
        lockCount_ = 0;
    }
}

std::size_t MapBufferBase::size() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::size_t MapBufferBase::count() const
{
    std::lock_guard lock(mutex_);
    return count_;
}

void* MapBufferBase::data() const
{
    std::lock_guard lock(mutex_);
    return view_;
}

bool MapBufferBase::isMapped() const
{
    std::lock_guard lock(mutex_);
    return view_ != nullptr;
}

bool MapBufferBase::copyFrom(IBufferObject& other)
{
    if (&other == this)
        return true;
    if (other.elementSize() != elementSize_)
        return false;
    other.lock();
    const std::size_t bytes = other.size();
    const void* from = other.data();
    bool ok = true;
    if (bytes == 0 || !from) {
        ok = allocate(0) && bytes == 0;
    } else {
        ok = allocate(bytes / elementSize_);
        if (ok) {
            lock();
            void* to = data();
            if (to)
                std::memcpy(to, from, bytes);
            else
                ok = false;
            unlock();
        }
    }
    other.unlock();
    return ok;
}

} // namespace util
