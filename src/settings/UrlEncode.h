#pragma once

// The query-string encoding of every value the system sends in a URL or form
// body. It works on bytes: our own uses pass UTF-8; where the text goes to the
// application server, the caller passes it in the server's code page
// (util::fromUtf8), and those bytes are encoded as they are.

#include <string>

namespace util {

// The characters besides letters and digits that stay as they are (the
// blank becomes "+").
inline constexpr char kUrlSafeCharacters[] = "@-_*. ";

// Letters and digits stay; of "@-_*. " the blank becomes "+" and the others
// stay; every other byte becomes "%XX" with upper-case hexadecimal digits.
std::string urlEncode(const std::string& text);

} // namespace util
