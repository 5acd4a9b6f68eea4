// Arbitrary payload text (capped at 64 KiB) read as a drag payload dropped
// on a pane, and its keys resolved once against another instance's class
// name and once against the payload's own. The resolution must refuse
// every foreign payload, give an index only as plain decimal digits, and
// a payload written again from the map must read back as the same map.

#include "ui/base/DragPayload.h"
#include "view/pane/PaneDropKey.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t kMaxPayload = 64 * 1024;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkKey(const PaneDropKey& key, const MFCUtil::DragPayloadMap& map)
{
    check(key.index >= -1);
    const auto frix = map.find("FRIX");
    if (key.index >= 0) {
        check(frix != map.end());
        check(!frix->second.empty() && frix->second.find_first_not_of("0123456789") == std::string::npos);
        check(std::to_string(key.index).size() <= frix->second.size());
    }
    const bool stackDrag = key.rule == PaneDropKey::Rule::Pane || key.rule == PaneDropKey::Rule::Stereo ||
                           key.rule == PaneDropKey::Rule::Fusion || key.rule == PaneDropKey::Rule::StudyHeader;
    if (stackDrag)
        check(key.index >= 0);
    if (key.source == PaneDropKey::Source::Other)
        check(key.rule == PaneDropKey::Rule::Stereo || key.rule == PaneDropKey::Rule::Fusion);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxPayload)
        return 0;
    const std::string text = MFCUtil::dragTextFromBytes(reinterpret_cast<const char*>(data), size);
    const MFCUtil::DragPayloadMap map = MFCUtil::parseDragPayload(text);
    // Another instance: always refused.
    const std::string foreign = "\x01not-an-instance";
    const PaneDropKey refused = PaneDropKey::resolve(map, foreign);
    const auto appc = map.find("APPC");
    if (appc == map.end() || appc->second != foreign)
        check(refused.rule == PaneDropKey::Rule::Ignored);
    // This instance.
    if (appc != map.end())
        checkKey(PaneDropKey::resolve(map, appc->second), map);
    std::string written;
    if (MFCUtil::writeDragPayload(written, map))
        check(MFCUtil::parseDragPayload(written) == map);
    return 0;
}
