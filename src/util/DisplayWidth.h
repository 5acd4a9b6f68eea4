#pragma once

// The width of UTF-8 text in the columns of a fixed-pitch font: wide and
// fullwidth characters (CJK, kana, fullwidth forms) take two columns,
// combining marks and zero-width characters none, everything else one. A
// byte that does not begin a valid sequence counts one column.

#include <string_view>

namespace util {

int displayColumns(std::string_view text);

} // namespace util
