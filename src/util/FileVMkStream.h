#pragma once

// A byte stream on an open file descriptor, which stays the caller's: the
// stream neither opens nor closes it. Reads go to the file in blocks of the
// process-wide block size. Errors of the file raise std::system_error.

#include "util/VMkStream.h"

#include <string_view>

class FileVMkStream : public VMkStream {
public:
    FileVMkStream(int fd, bool seekable, bool bigEndian = false);

    bool canSeek() const override { return seekable; }
    bool isSequential() const override { return !seekable; }
    std::size_t read(void* buffer, std::size_t count) override;
    void write(const void* bytes, std::size_t count) override;
    std::uint64_t size() const override;
    bool seek(std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t position() const override;
    void setPosition(std::uint64_t position) override;

    // The most one read of the file asks for; 0 means no limit. Set at
    // start-up from the settings (4096 by default).
    static void setBlockSize(std::size_t bytes);
    static std::size_t blockSize();

private:
    int fd;
    bool seekable;
};

namespace util {

// False for files that are better read into memory whole: those on optical
// media (ISO 9660, UDF) and on network file systems.
bool canReadInPlace(std::string_view path);

} // namespace util
