#include "util/DisplayWidth.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace util {

int displayColumns(std::string_view text)
{
    int columns = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0) {
            ++columns;
            continue;
        }
        const auto category = static_cast<UCharCategory>(u_charType(c));
        if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || c == 0x200B ||
            (c >= 0x1160 && c <= 0x11FF)) {
            continue;  // combines with the character before
        }
        const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
        columns += (width == U_EA_WIDE || width == U_EA_FULLWIDTH) ? 2 : 1;
    }
    return columns;
}

} // namespace util
