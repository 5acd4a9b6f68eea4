#pragma once

// A read stream on an open, seekable file descriptor (which stays the
// caller's) that reads the file in large blocks and serves the many small
// reads of a parser from memory: positions and seeks never reach the file,
// and a read asks the file only when it leaves the block in memory. Errors
// of the file raise std::system_error. Writes go straight to the file at
// the position.

#include "util/VMkStream.h"

#include <memory>

class BufferedFileVMkStream : public VMkStream {
public:
    // The first block is small (a header is a few KiB); each later one is
    // twice the one before, up to kBlockSize. A read at least as large as
    // the next block goes straight into the caller's buffer.
    static constexpr std::size_t kFirstBlockSize = 32u << 10;
    static constexpr std::size_t kBlockSize = 256u << 10;

    // The file's size is taken now.
    explicit BufferedFileVMkStream(int fd, bool bigEndian = false);

    std::size_t read(void* buffer, std::size_t count) override;
    void write(const void* bytes, std::size_t count) override;
    std::uint64_t size() const override { return fileSize; }
    bool seek(std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t position() const override { return pos; }
    void setPosition(std::uint64_t position) override { pos = position; }

private:
    // Reads up to count bytes at offset straight from the file.
    std::size_t readAt(void* buffer, std::size_t count, std::uint64_t offset);

    int fd;
    std::uint64_t fileSize = 0;
    std::uint64_t pos = 0;
    // Uninitialised memory of blockCapacity bytes, blockSize of them valid.
    std::unique_ptr<std::uint8_t[]> block;
    std::size_t blockCapacity = 0;
    std::size_t blockSize = 0;
    std::size_t nextBlockSize = kFirstBlockSize;
    std::uint64_t blockStart = 0;  // file offset of block[0]
};
