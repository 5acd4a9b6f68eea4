// Arbitrary text read as a viewer settings file into a profile list, saved,
// loaded from what was saved and saved again: the two saves must be equal.
//
// The default profile's overlay sections are left out of the comparison: a
// default layout whose four corner texts read empty is built anew as the
// default layout, which belongs to the overlay layouts themselves.

#include "settings/IniFileManager.h"
#include "settings/profile/ProfileList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void save(const IniFile& input, IniFileManager& written)
{
    ProfileList list;
    list.load(input);
    list.save(written);
}

std::string compared(const IniFileManager& written)
{
    IniFileManager copy;
    written.copyTo(&copy);
    std::vector<std::string> names;
    for (const char* part : {"OVERLAY", "PRINTOVERLAY", "MPROVERLAY"})
        copy.getSectionNames(names, std::string("PROFILE:DEFAULT:") + part);
    for (const std::string& name : names)
        copy.removeSection(name, false);
    return copy.toText();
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
    save(input, once);
    save(once, twice);
    if (compared(once) != compared(twice))
        std::abort();
    return 0;
}
