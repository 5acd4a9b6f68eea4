#include "settings/profile/StillImageKeyData.h"

#include <string_view>

namespace FOR_SUBSERIES_STILLIMAGE {

namespace {

constexpr const char* kKeyNames[KeyData::kKeyCount] = {
    "MODALITY", "BODY_PART", "DEVICE_NAME", "AETITLE", "PROTOCOLNAME", "INSTITUTION", "SERIES_DESCRIPTION",
};

template <class Pass>
bool matches(const KeyData& profileKeys, const KeyData& probe, Pass pass)
{
    for (int i = 0; i < KeyData::kKeyCount; ++i) {
        const std::string_view key = profileKeys.key(i);
        if (key.empty() || (i == KeyData::kModality && key == "*"))
            continue;
        const std::string_view value = probe.key(i);
        bool passed = false;
        std::size_t begin = 0;
        while (!passed) {
            const std::size_t bar = key.find('|', begin);
            passed = pass(key.substr(begin, bar == std::string_view::npos ? std::string_view::npos : bar - begin),
                          value);
            if (bar == std::string_view::npos)
                break;
            begin = bar + 1;
        }
        if (!passed)
            return false;
    }
    return true;
}

} // namespace

const char* KeyData::keyName(int index)
{
    return index >= 0 && index < kKeyCount ? kKeyNames[index] : "";
}

KeyData::KeyData(bool secondary, bool exactSubkey) : secondary(secondary), exactSubkey(exactSubkey) {}

KeyData::~KeyData() = default;

void KeyData::assign(const KeyData& source)
{
    keys = source.keys;
    secondary = source.secondary;
    exactSubkey = source.exactSubkey;
}

void KeyData::setKey(int index, const std::string& text)
{
    if (index >= 0 && index < kKeyCount)
        keys[static_cast<std::size_t>(index)] = text;
}

bool KeyData::matchesExactly(const KeyData& profileKeys, const KeyData& probe)
{
    return matches(profileKeys, probe,
                   [](std::string_view alternative, std::string_view value) { return alternative == value; });
}

bool KeyData::matchesPartly(const KeyData& profileKeys, const KeyData& probe)
{
    return matches(profileKeys, probe, [](std::string_view alternative, std::string_view value) {
        return value.find(alternative) != std::string_view::npos;
    });
}

} // namespace FOR_SUBSERIES_STILLIMAGE
