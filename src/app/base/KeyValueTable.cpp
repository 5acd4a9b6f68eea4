#include "app/base/KeyValueTable.h"

#include "util/Logger.h"

#include <algorithm>
#include <utility>

KeyValueRecord& KeyValueTable::addRecord(std::string name)
{
    records_.push_back(std::make_unique<KeyValueRecord>(std::move(name)));
    return *records_.back();
}

std::optional<KeyValueTable::Block> KeyValueTable::makeGlobal(Logger* logger) const
{
    const bool fits = records_.size() <= kMaxCount &&
                      std::all_of(records_.begin(), records_.end(), [](const auto& r) { return r->fitsBlock(); });
    if (!fits) {
        if (logger)
            logger->write(Logger::kError, "KeyValueTable::makeGlobal: the table exceeds the 16-bit limits of the "
                                          "block (65,535 records, key-values or text bytes)");
        return std::nullopt;
    }
    std::size_t bytes = 2;
    for (const auto& r : records_)
        bytes += r->byteSize();
    Block block;
    block.reserve(bytes);
    block.push_back(static_cast<std::uint8_t>(records_.size() & 0xFF));
    block.push_back(static_cast<std::uint8_t>(records_.size() >> 8));
    for (const auto& r : records_)
        r->write(block);
    return block;
}

bool KeyValueTable::fromGlobal(const Block* block)
{
    records_.clear();
    if (!block)
        return false;
    const std::uint8_t* data = block->data();
    const std::size_t size = block->size();
    if (size < 2)
        return false;
    const unsigned count = data[0] | (data[1] << 8);
    std::size_t pos = 2;
    for (unsigned i = 0; i < count; ++i) {
        if (pos >= size)
            return false;
        auto record = std::make_unique<KeyValueRecord>(std::string());
        const std::size_t used = record->read(data + pos, size - pos);
        records_.push_back(std::move(record));
        if (used == 0)
            return false;
        pos += used;
    }
    return true;
}
