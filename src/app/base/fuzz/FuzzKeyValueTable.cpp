// Feeds arbitrary blocks (at most 1 MiB) to the key-value table's parser and
// writes back what it parsed. Every read stays inside the block (the copy is
// exactly as large as the input, so the sanitizers see any read past it); a
// parsed table writes a block that parses to the same table and the same
// bytes again.
#include "app/base/KeyValueTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const KeyValueTable::Block block(data, data + size);
    KeyValueTable table;
    table.fromGlobal(block);

    bool tooManyValues = false;
    for (const auto& record : table.records())
        tooManyValues = tooManyValues || record->values().size() > KeyValueTable::kMaxCount;
    const auto written = table.makeGlobal();
    require(written.has_value() != tooManyValues);
    if (!written)
        return 0;

    KeyValueTable again;
    require(again.fromGlobal(*written));
    require(again.records().size() == table.records().size());
    const auto rewritten = again.makeGlobal();
    require(rewritten && *rewritten == *written);
    return 0;
}
