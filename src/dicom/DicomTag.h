#pragma once

// A DICOM tag: group and element number. The named tags of the dictionary
// are in dicom/Tags.h (tag::WindowCenter, tag::PixelData, ...).

#include <cstdint>

struct DicomTag {
    std::uint16_t group;
    std::uint16_t element;

    // Group in the high half, element in the low half.
    constexpr std::uint32_t value() const { return static_cast<std::uint32_t>(group) << 16 | element; }
    friend constexpr bool operator==(DicomTag, DicomTag) = default;
};

namespace tag {
// A problem of a whole group, or of an item when the group is 0xFFFE.
constexpr DicomTag wholeGroup(std::uint16_t group) { return {group, 0xFFFF}; }
// No tag: a problem of the whole data set.
inline constexpr DicomTag NoTag = wholeGroup(0xFFFF);
}  // namespace tag
