#pragma once

// The keys of a still-image sub-series profile: seven texts compared with a
// series (modality, body part, device, AE title, protocol, institution,
// series description), each holding alternatives separated by "|". An empty
// key matches every series; the modality key "*" every modality.

#include <array>
#include <string>

namespace FOR_SUBSERIES_STILLIMAGE {

class KeyData {
public:
    enum Index {
        kModality = 0,
        kBodyPart = 1,
        kDeviceName = 2,
        kAeTitle = 3,
        kProtocolName = 4,
        kInstitution = 5,
        kSeriesDescription = 6,
    };
    static constexpr int kKeyCount = 7;
    // The settings key of each index.
    static const char* keyName(int index);

    explicit KeyData(bool secondary = false, bool exactSubkey = false);
    virtual ~KeyData();
    KeyData(const KeyData&) = default;
    KeyData& operator=(const KeyData&) = default;

    // Copies the seven texts and both flags.
    void assign(const KeyData& source);
    // Index 0 to 6; other indices are ignored.
    void setKey(int index, const std::string& text);
    const std::string& key(int index) const { return keys[static_cast<std::size_t>(index)]; }

    // Every key of the profile passes against the probe's value of the same
    // index: one of its alternatives equals the value (exactly) or occurs in
    // it (partly); byte-wise and case-sensitive.
    static bool matchesExactly(const KeyData& profileKeys, const KeyData& probe);
    static bool matchesPartly(const KeyData& profileKeys, const KeyData& probe);

    std::array<std::string, kKeyCount> keys;
    bool secondary = false;
    bool exactSubkey = false;
};

} // namespace FOR_SUBSERIES_STILLIMAGE
