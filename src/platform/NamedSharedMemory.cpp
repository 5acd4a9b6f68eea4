#include "platform/NamedSharedMemory.h"

#include "platform/RuntimeFolder.h"

#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string systemError()
{
    return std::system_category().message(errno);
}

// A fresh name beside the final one, made with O_EXCL so that nothing of
// another process is ever opened.
int createUnique(const std::string& path, std::string& made)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        made = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(random());
        int f = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (f >= 0 || errno != EEXIST)
            return f;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

NamedSharedMemory::~NamedSharedMemory()
{
    close();
}

std::string NamedSharedMemory::pathOf(const std::string& name)
{
    if (!util::isValidRuntimeName(name))
        return {};
    const std::string folder = util::runtimeFolder();
    return folder.empty() ? std::string() : folder + name + ".shm";
}

bool NamedSharedMemory::fail(const std::string& what)
{
    error = what;
    close();
    return false;
}

bool NamedSharedMemory::create(const std::string& name, std::size_t size)
{
    close();
    error.clear();
    if (size == 0)
        return fail("empty shared memory [" + name + "]");
    const std::string target = pathOf(name);
    if (target.empty())
        return fail("invalid shared memory name [" + name + "] or unsafe runtime folder");
    std::string temporary;
    fd = createUnique(target, temporary);
    if (fd < 0)
        return fail(systemError());
    // Locked before it has its name, so a reader never sees it writer-less.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        std::string text = systemError();
        ::unlink(temporary.c_str());
        return fail(text);
    }
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        std::string text = systemError();
        ::unlink(temporary.c_str());
        return fail(text);
    }
    bytes = static_cast<std::uint8_t*>(p);
    length = size;
    writable = true;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        std::string text = systemError();
        ::unlink(temporary.c_str());
        return fail(text);
    }
    writer = true;
    path = target;
    return true;
}

bool NamedSharedMemory::open(const std::string& name, std::size_t size, bool forWriting)
{
    close();
    error.clear();
    const std::string target = pathOf(name);
    if (target.empty() || size == 0)
        return fail("invalid shared memory name [" + name + "]");
    fd = ::open(target.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail(systemError());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return fail("shared memory [" + name + "] is not a private file of this user");
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) < size)
        return fail("shared memory [" + name + "] is short");
    // A shared lock we can take means nobody holds the writer's lock.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
        return fail("shared memory [" + name + "] has no live writer");
    if (errno != EWOULDBLOCK)
        return fail(systemError());
    void* p = ::mmap(nullptr, size, forWriting ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        return fail(systemError());
    bytes = static_cast<std::uint8_t*>(p);
    length = size;
    writable = forWriting;
    return true;
}

void NamedSharedMemory::close()
{
    if (bytes)
        ::munmap(bytes, length);
    bytes = nullptr;
    length = 0;
    if (fd >= 0) {
        if (writer && !path.empty()) {
            // Only our own file: a later writer may have replaced it.
            struct stat mine {}, there {};
            if (::fstat(fd, &mine) == 0 && ::lstat(path.c_str(), &there) == 0 && mine.st_dev == there.st_dev
                && mine.st_ino == there.st_ino)
                ::unlink(path.c_str());
        }
        ::close(fd);
    }
    fd = -1;
    writer = false;
    writable = false;
    path.clear();
}

std::uint8_t NamedSharedMemory::loadByte(std::size_t offset) const
{
    if (!bytes || offset >= length)
        return 0;
    return std::atomic_ref<std::uint8_t>(bytes[offset]).load();
}

bool NamedSharedMemory::storeByte(std::size_t offset, std::uint8_t value)
{
    if (!bytes || !writable || offset >= length)
        return false;
    std::atomic_ref<std::uint8_t>(bytes[offset]).store(value);
    return true;
}
