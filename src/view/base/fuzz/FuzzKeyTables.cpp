// Arbitrary text read as the [KEYMAP], [MPRKEYMAP] and [GESTURE] sections of
// a viewer ini (it may come from a medium), the tables saved, loaded from
// the saved text and saved again: both saves must give the same text.

#include "settings/IniFileManager.h"
#include "view/base/GestureCtrl.h"
#include "view/base/KeyConfigCtrl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

std::string saveTables(const KeyConfigCtrl& keys, const KeyConfigCtrl& mprKeys, const GestureCtrl& gestures)
{
    IniFileManager out;
    keys.save(&out, "KEYMAP");
    mprKeys.save(&out, "MPRKEYMAP");
    gestures.save(&out, "GESTURE");
    return out.toText();
}

std::string loadAndSave(const std::string& text)
{
    IniFileManager ini;
    ini.parseText(text.data(), static_cast<int>(text.size()));
    KeyConfigCtrl keys;
    KeyConfigCtrl mprKeys;
    GestureCtrl gestures;
    keys.load(&ini, "KEYMAP", false);
    mprKeys.load(&ini, "MPRKEYMAP", true);
    gestures.load(&ini, "GESTURE");
    return saveTables(keys, mprKeys, gestures);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2))
        return 0;
    const std::string first = loadAndSave(std::string(reinterpret_cast<const char*>(data), size));
    const std::string second = loadAndSave(first);
    if (first != second)
        std::abort();
    return 0;
}
