#include "util/MemVMkStream.h"

#include <algorithm>
#include <cstring>

std::size_t MemVMkStream::read(void* buffer, std::size_t count)
{
    const std::uint8_t* data = attached ? attached : owned.data();
    const std::uint64_t total = size();
    if (readPosition >= total || count == 0)
        return 0;
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, total - readPosition));
    std::memcpy(buffer, data + readPosition, n);
    readPosition += n;
    return n;
}

void MemVMkStream::write(const void* bytes, std::size_t count)
{
    if (count == 0)
        return;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    owned.insert(owned.end(), p, p + count);
}

std::uint64_t MemVMkStream::size() const
{
    return attached ? attachedSize : owned.size();
}

bool MemVMkStream::seek(std::int64_t offset, SeekOrigin origin)
{
    const auto total = static_cast<std::int64_t>(size());
    std::int64_t base = 0;
    switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = static_cast<std::int64_t>(readPosition); break;
    case SeekOrigin::End: base = total; break;
    default: return false;
    }
    // Both bounds are checked before adding, so nothing overflows.
    if (offset < -base || offset > total - base)
        return false;
    readPosition = static_cast<std::uint64_t>(base + offset);
    return true;
}

void MemVMkStream::attach(const std::uint8_t* data, std::size_t size_)
{
    attached = data;
    attachedSize = data ? size_ : 0;
}

void MemVMkStream::detach()
{
    attached = nullptr;
    attachedSize = 0;
}

bool MemVMkStream::resize(VMkStream& source, std::size_t count)
{
    owned.resize(count);
    if (count > 0 && source.read(owned.data(), count) < count)
        return false;
    sequential = source.isSequential();
    return true;
}
