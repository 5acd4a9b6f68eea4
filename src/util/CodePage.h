#pragma once

// Conversions between UTF-8, the program's text encoding, and the legacy
// Windows code page of the language (Japanese: CP932, Thai: CP874, others:
// CP1252), which files from Windows systems and old peers use.

#include <cstddef>
#include <string>
#include <string_view>

namespace util {

// The legacy code page number of the active language (932, 874 or 1252).
int legacyCodePage();
// The iconv name of a code page number ("CP932", "CP874", "CP1252"); empty for
// an unknown one.
std::string codePageName(int codePage);

// Legacy code page -> UTF-8. Bytes that do not decode become U+FFFD.
std::string toUtf8(std::string_view legacy);
std::string toUtf8(std::string_view legacy, int codePage);
// UTF-8 -> legacy code page. Characters the code page cannot hold become "?".
std::string fromUtf8(std::string_view utf8);
std::string fromUtf8(std::string_view utf8, int codePage);

// Buffer forms: with a null destination, length is set to the bytes needed
// including a terminating NUL; with a destination (sized by the first call),
// the converted bytes are copied without a NUL and length is their count.
bool ansiToUtf8Buffer(const char* text, char* destination, std::size_t& length);
bool utf8ToAnsiBuffer(const char* text, char* destination, std::size_t& length);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view text);
// Text from a file that may come from Windows: kept when it is valid UTF-8
// (a UTF-8 byte-order mark is dropped), else decoded from the legacy code page.
std::string decodeLegacyText(std::string_view text);

} // namespace util
