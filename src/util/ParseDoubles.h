#pragma once

// Lists of real numbers in one text, such as DICOM multi-valued decimal
// strings ("1\0\0\0\1\0").

#include <string_view>

namespace util {

// Splits text at any of the separator characters (empty pieces dropped),
// trims white space off each piece and converts the first maxCount pieces
// in the C locale into out[0], out[1], ...; entries beyond the pieces are
// left untouched. Throws boost::bad_lexical_cast when a piece is not a
// finite number. Returns the number of values stored.
int parseDoubles(std::string_view text, std::string_view separators, double* out, int maxCount);

} // namespace util
