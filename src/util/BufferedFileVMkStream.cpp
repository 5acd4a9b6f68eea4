#include "util/BufferedFileVMkStream.h"


#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::system_category(), what);
}

} // namespace

BufferedFileVMkStream::BufferedFileVMkStream(int fd_, bool bigEndian) : VMkStream(bigEndian), fd(fd_)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail("fstat");
    fileSize = static_cast<std::uint64_t>(st.st_size);
}

std::size_t BufferedFileVMkStream::readAt(void* buffer, std::size_t count, std::uint64_t offset)
{
    auto* out = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        ssize_t n = ::pread(fd, out + total, count - total, static_cast<off_t>(offset + total));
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

std::size_t BufferedFileVMkStream::read(void* buffer, std::size_t count)
{
    if (pos >= fileSize || count == 0)
        return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, fileSize - pos));
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (pos >= blockStart && pos < blockStart + blockSize) {
            const std::size_t at = static_cast<std::size_t>(pos - blockStart);
            const std::size_t n = std::min(count - done, blockSize - at);
            std::memcpy(out + done, block.get() + at, n);
            done += n;
            pos += n;
            continue;
        }
        if (count - done >= nextBlockSize) {
            // A large read (a frame of pixel data) goes past the block.
            const std::size_t n = readAt(out + done, count - done, pos);
            done += n;
            pos += n;
            break;
        }
        if (blockCapacity < nextBlockSize) {
            block.reset(new std::uint8_t[nextBlockSize]);
            blockCapacity = nextBlockSize;
        }
        blockSize = 0;
        const std::size_t n = readAt(block.get(), nextBlockSize, pos);
        blockSize = n;
        blockStart = pos;
        nextBlockSize = std::min(nextBlockSize * 2, kBlockSize);
        if (n == 0)
            break;
    }
    return done;
}

void BufferedFileVMkStream::write(const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const char*>(bytes);
    std::size_t total = 0;
    while (total < count) {
        ssize_t n = ::pwrite(fd, p + total, count - total, static_cast<off_t>(pos + total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("write");
        total += static_cast<std::size_t>(n);
    }
    blockSize = 0;
    pos += count;
    fileSize = std::max(fileSize, pos);
}

bool BufferedFileVMkStream::seek(std::int64_t offset, SeekOrigin origin)
{
    const auto total = static_cast<std::int64_t>(fileSize);
    std::int64_t base = 0;
    switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = static_cast<std::int64_t>(pos); break;
    case SeekOrigin::End: base = total; break;
    default: return false;
    }
    if (offset < -base || offset > total - base)
        return false;
    pos = static_cast<std::uint64_t>(base + offset);
    return true;
}
