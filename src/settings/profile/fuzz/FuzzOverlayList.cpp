// Arbitrary text read as overlay layout sections, written, read and written
// again: the two writes must be equal.

#include "settings/IniFileManager.h"
#include "settings/profile/OverlayList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string rewritten(const IniFile& input, IniFileManager& written)
{
    OverlayList list;
    list.read(false, input, "O", 0);
    list.write(false, written, "O");
    return written.toText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    IniFileManager input;
    input.parseText(reinterpret_cast<const char*>(data), static_cast<int>(size));
    IniFileManager once;
    IniFileManager twice;
    // The first write must be done before the second reads it: the operands
    // of a comparison are evaluated in no set order.
    const std::string first = rewritten(input, once);
    const std::string second = rewritten(once, twice);
    if (first != second)
        std::abort();
    return 0;
}
