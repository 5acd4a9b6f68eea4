#pragma once

// A named record of flagged key-values, as the report functions exchange it
// with the report panel libraries. In the block a record is a sequence of
// fields (tag byte, 16-bit little-endian length, data) ended by one zero
// byte: the name (0x10), a second text (0x11) and the key-values (0x12, the
// length field holding their count).

#include "app/base/KeyValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KeyValueRecord {
public:
    explicit KeyValueRecord(std::string name);
    virtual ~KeyValueRecord() = default;
    KeyValueRecord(const KeyValueRecord&) = delete;
    KeyValueRecord& operator=(const KeyValueRecord&) = delete;

    static constexpr std::uint8_t kTagEnd = 0x00;
    static constexpr std::uint8_t kTagName = 0x10;
    static constexpr std::uint8_t kTagText = 0x11;
    static constexpr std::uint8_t kTagValues = 0x12;

    // The key-value with exactly this key (bytes compared) gets the flag and
    // the value; without one a new key-value is appended.
    void setValue(bool flag, const std::string& key, const std::string& value);

    // Texts of 65,536 bytes or more and more than 65,535 key-values cannot be
    // carried by the block's 16-bit fields.
    bool fitsBlock() const;
    // The bytes write() appends.
    std::size_t byteSize() const;
    // Appends the record's fields and the terminating zero (fitsBlock first).
    void write(std::vector<std::uint8_t>& out) const;
    // Reads the fields starting at data[0], never past size. Returns the bytes
    // consumed including the terminating zero, or 0 when the record is cut off
    // by the end of the data (what was read completely is kept).
    std::size_t read(const std::uint8_t* data, std::size_t size);

    const std::string& name() const { return name_; }
    // Empty when made; filled only by reading a block.
    const std::string& text() const { return text_; }
    const std::vector<std::unique_ptr<KeyValue>>& values() const { return values_; }
    // Empties the record of its key-values.
    void clear() { values_.clear(); }

private:
    std::string name_;
    std::string text_;
    std::vector<std::unique_ptr<KeyValue>> values_;
};
