#pragma once

// A byte stream in memory: writes append to an owned buffer; reads come from
// the owned buffer, or from a caller's buffer while one is attached.

#include "util/VMkStream.h"

#include <vector>

class MemVMkStream : public VMkStream {
public:
    explicit MemVMkStream(bool bigEndian = false) : VMkStream(bigEndian) {}

    bool isSequential() const override { return sequential; }
    std::size_t read(void* buffer, std::size_t count) override;
    // Appends at the end whatever the position; the position does not move.
    void write(const void* bytes, std::size_t count) override;
    std::uint64_t size() const override;
    bool seek(std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t position() const override { return readPosition; }
    void setPosition(std::uint64_t position) override { readPosition = position; }

    // Reads come from that buffer (not copied, not owned) until detach.
    void attach(const std::uint8_t* data, std::size_t size);
    void detach();
    // Sizes the owned buffer to count bytes and fills it with one read of the
    // source; false when fewer bytes came. The source's sequential flag is
    // taken over on success.
    bool resize(VMkStream& source, std::size_t count);

    // The owned bytes.
    const std::vector<std::uint8_t>& buffer() const { return owned; }

private:
    std::vector<std::uint8_t> owned;
    const std::uint8_t* attached = nullptr;
    std::size_t attachedSize = 0;
    std::uint64_t readPosition = 0;
    bool sequential = false;
};
