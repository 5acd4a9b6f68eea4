#pragma once

// A list of key-value records and the byte block in which the viewer hands a
// table to the report panel libraries and reads back what they return. The
// block is a fixed interface with those libraries: a 16-bit little-endian
// record count, then the records one after the other. Texts are carried as
// their UTF-8 bytes. The caller owns a block in both directions.

#include "app/base/KeyValueRecord.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Logger;

class KeyValueTable {
public:
    using Block = std::vector<std::uint8_t>;

    // The limits of the block's 16-bit lengths and counts.
    static constexpr std::size_t kMaxTextBytes = 0xFFFF;
    static constexpr std::size_t kMaxCount = 0xFFFF;

    KeyValueTable() = default;
    virtual ~KeyValueTable() = default;
    KeyValueTable(const KeyValueTable&) = delete;
    KeyValueTable& operator=(const KeyValueTable&) = delete;

    // Appends a new empty record and returns it.
    KeyValueRecord& addRecord(std::string name);
    const std::vector<std::unique_ptr<KeyValueRecord>>& records() const { return records_; }
    void clear() { records_.clear(); }

    // The whole block of the table. Null (with an error line in the log, when
    // one is given) when the table cannot be carried: a text of 65,536 bytes
    // or more, more than 65,535 records, or more than 65,535 key-values in
    // one record.
    std::optional<Block> makeGlobal(Logger* logger = nullptr) const;

    // Replaces the records of the table with those of the block. A null block
    // gives false with an empty table. Every read stays inside the block: a
    // block that ends inside a record or key-value (or before the record
    // count) keeps what was read up to there and gives false.
    bool fromGlobal(const Block* block);
    bool fromGlobal(const Block& block) { return fromGlobal(&block); }

private:
    std::vector<std::unique_ptr<KeyValueRecord>> records_;
};
