#pragma once

// One flagged key-value of a key-value record, and its form in the block
// exchanged with the report panel libraries: a sequence of fields (tag byte,
// 16-bit little-endian length, data) ended by one zero byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KeyValue {
public:
    KeyValue() = default;
    KeyValue(bool flag, std::string key, std::string value);
    virtual ~KeyValue() = default;

    // Field tags of a key-value.
    static constexpr std::uint8_t kTagEnd = 0x00;
    static constexpr std::uint8_t kTagFlag = 0x20;
    static constexpr std::uint8_t kTagKey = 0x21;
    static constexpr std::uint8_t kTagValue = 0x22;

    // The bytes write() appends.
    std::size_t byteSize() const;
    // Appends the fields and the terminating zero. Texts must be below 65,536
    // bytes (the table checks before it writes).
    void write(std::vector<std::uint8_t>& out) const;
    // Reads the fields starting at data[0], never past size. Returns the bytes
    // consumed including the terminating zero, or 0 when the key-value is cut
    // off by the end of the data (the fields read completely are kept).
    std::size_t read(const std::uint8_t* data, std::size_t size);

    bool flag = false;
    std::string key;
    std::string value;
};
