#include "util/FileVMkStream.h"

#include "util/FileUtil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

std::atomic<std::size_t> readBlockSize{4096};

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::system_category(), what);
}

} // namespace

FileVMkStream::FileVMkStream(int fd_, bool seekable_, bool bigEndian) : VMkStream(bigEndian), fd(fd_), seekable(seekable_)
{
}

void FileVMkStream::setBlockSize(std::size_t bytes)
{
    readBlockSize = bytes;
}

std::size_t FileVMkStream::blockSize()
{
    return readBlockSize;
}

std::size_t FileVMkStream::read(void* buffer, std::size_t count)
{
    auto* out = static_cast<char*>(buffer);
    const std::size_t block = readBlockSize;
    std::size_t total = 0;
    while (total < count) {
        std::size_t ask = count - total;
        if (block > 0)
            ask = std::min(ask, block);
        ssize_t n = ::read(fd, out + total, ask);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("read");
        if (n == 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    return total;
}

void FileVMkStream::write(const void* bytes, std::size_t count)
{
    if (!FileUtil::writeAll(fd, bytes, count))
        fail("write");
}

std::uint64_t FileVMkStream::size() const
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail("fstat");
    return static_cast<std::uint64_t>(st.st_size);
}

bool FileVMkStream::seek(std::int64_t offset, SeekOrigin origin)
{
    int whence = 0;
    switch (origin) {
    case SeekOrigin::Begin: whence = SEEK_SET; break;
    case SeekOrigin::Current: whence = SEEK_CUR; break;
    case SeekOrigin::End: whence = SEEK_END; break;
    default: return false;
    }
    return ::lseek(fd, static_cast<off_t>(offset), whence) >= 0;
}

std::uint64_t FileVMkStream::position() const
{
    off_t p = ::lseek(fd, 0, SEEK_CUR);
    if (p < 0)
        fail("lseek");
    return static_cast<std::uint64_t>(p);
}

void FileVMkStream::setPosition(std::uint64_t position)
{
    if (::lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0)
        fail("lseek");
}

namespace util {

bool canReadInPlace(std::string_view path)
{
    if (path.starts_with("//"))
        return false;
    struct statfs fs {};
    if (::statfs(std::string(path).c_str(), &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE (sshfs and other remote mounts)
        return false;
    default:
        return true;
    }
}

} // namespace util
