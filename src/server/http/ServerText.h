#pragma once

// The application server speaks a legacy code page: parameter values go to
// it in that code page and texts come back in it. The code page is the
// server's send character set when one is configured (a DICOM Specific
// Character Set value such as "ISO_IR 192" or "\ISO 2022 IR 87", or an
// encoding name iconv knows), else the legacy code page of the language.

#include <string>
#include <string_view>

namespace util {

// The iconv name of the encoding for a send character set.
std::string serverEncoding(std::string_view sendCharset);

// UTF-8 to the server's encoding; characters it cannot hold become "?".
std::string toServerText(std::string_view utf8, const std::string& encoding);
// The server's encoding to UTF-8; bytes that do not decode become U+FFFD.
std::string fromServerText(std::string_view text, const std::string& encoding);

} // namespace util
