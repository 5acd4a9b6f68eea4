#include "ui/base/FontText.h"

#include "util/TextUtil.h"

#include <vector>

namespace MFCUtil {

bool parseFontText(FontDesc& desc, std::string_view text)
{
    desc = FontDesc();
    std::vector<std::string> fields;
    util::splitToArray(fields, text, ",");
    std::int32_t numbers[5] = {};
    for (std::size_t i = 0; i < 5; ++i) {
        if (i >= fields.size() || !util::parseInt32(fields[i], numbers[i]))
            return false;
        switch (i) {
        case 0: desc.height = numbers[i]; break;
        case 1: desc.weight = numbers[i]; break;
        case 2: desc.italic = static_cast<std::uint8_t>(numbers[i]); break;
        case 3: desc.charSet = static_cast<std::uint8_t>(numbers[i]); break;
        case 4: desc.pitchAndFamily = static_cast<std::uint8_t>(numbers[i]); break;
        }
    }
    if (fields.size() < 6)
        return false;
    desc.faceName = limitFaceName(fields[5]);
    return true;
}

std::string formatFontText(const FontDesc& desc)
{
    return std::to_string(desc.height) + "," + std::to_string(desc.weight) + "," + std::to_string(desc.italic) + ","
           + std::to_string(desc.charSet) + "," + std::to_string(desc.pitchAndFamily) + "," + desc.faceName;
}

std::string makeFontText(int height, std::string_view faceName, bool bold, std::uint8_t italic, std::uint8_t charSet,
                         std::uint8_t pitchAndFamily)
{
    return formatFontText({height, bold ? 700 : 400, italic, charSet, pitchAndFamily, std::string(faceName)});
}

std::string limitFaceName(std::string_view faceName)
{
    std::size_t pos = 0;
    for (std::size_t n = 0; pos < faceName.size() && n < kMaxFaceNameLength; ++n)
        pos += util::charLength(faceName, pos);
    return std::string(faceName.substr(0, pos));
}

} // namespace MFCUtil
