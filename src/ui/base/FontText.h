#pragma once

// Fonts kept as one line of settings text: "height,weight,italic,charset,
// pitch-and-family,face". The height is in tenths of a point when the text is
// made into a font; weight 400 is normal and 700 bold; the three byte values
// are decimal numbers 0 to 255.

#include <cstdint>
#include <string>
#include <string_view>

namespace MFCUtil {

struct FontDesc {
    std::int32_t height = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName;
};

// The longest face name a description keeps (in characters); longer names
// are cut at a character boundary.
inline constexpr std::size_t kMaxFaceNameLength = 31;

// Clears desc and reads the six fields in order; true only when all six
// are there and every number is a whole decimal integer (optional sign).
// A short text or a bad number gives false with the fields before it
// filled in. Fields after the sixth are ignored.
bool parseFontText(FontDesc& desc, std::string_view text);

// The font text of a description.
std::string formatFontText(const FontDesc& desc);

// The font text of those values; weight 700 for bold, 400 otherwise.
std::string makeFontText(int height, std::string_view faceName, bool bold, std::uint8_t italic, std::uint8_t charSet,
                         std::uint8_t pitchAndFamily);

// The face name cut to kMaxFaceNameLength characters.
std::string limitFaceName(std::string_view faceName);

} // namespace MFCUtil
