#pragma once

// Small text and number functions used everywhere. Texts are UTF-8; the
// searches that are character-aware never match inside a UTF-8 sequence.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace util {

// Splitting and joining ------------------------------------------------------

// Clears result, then cuts text at every occurrence of separator. An empty text
// gives no item, an empty separator one item (the whole text); empty parts stay.
void splitString(std::vector<std::string>& result, std::string_view text, std::string_view separator);
std::vector<std::string> splitString(std::string_view text, std::string_view separator);

// Clears result, then cuts text at each separator; the rest after the last
// separator is always appended (also when empty). An empty text gives no item.
void splitToArray(std::vector<std::string>& result, std::string_view text, std::string_view separator);

// Cuts text at every byte that is one of separators; empty tokens are kept.
// The empty text gives no token.
std::vector<std::string> tokenize(std::string_view text, std::string_view separators);

// The items in order; the separator goes before an item only when the text
// built so far is not empty.
std::string join(const std::vector<std::string>& items, std::string_view separator);

// "a<sep>b" as two whole decimal integers (or reals); false when the text is
// empty, the separator is missing or a half does not convert.
bool splitIntPair(std::int32_t& first, std::int32_t& second, std::string_view text, std::string_view separator);
bool splitDoublePair(double& first, double& second, std::string_view text, std::string_view separator);

// Appends a NUL-terminated copy of text, owned by the list.
void appendCStringCopy(std::vector<std::shared_ptr<char[]>>& list, std::string_view text);

// Trimming and zero-filling --------------------------------------------------

std::string trimRight(std::string_view text);   // trailing blanks (0x20) only
std::string trim(std::string_view text);        // leading and trailing blanks
// a to z turned to A to Z; every other byte (UTF-8 sequences too) stays.
std::string upperAscii(std::string_view text);
std::unique_ptr<char[]> copyTrimmedRight(const char* text);
std::string stripLeadingZeros(std::string_view text);  // "  007" -> "7", "000" -> ""
std::string padWithZeros(std::string_view text, int width);

// Tests ----------------------------------------------------------------------

bool startsWith(std::string_view text, std::string_view prefix);  // empty prefix: false
bool isHttpUrl(std::string_view text);
bool contains(const std::vector<std::string>& items, const char* text);
bool containsString(const std::vector<std::string>& items, const std::string& text);
// True for SOP class categories 1 to 11 and for RT Image and RT Dose storage.
bool isImageClass(unsigned category, std::string_view sopClassUid);

// Versions ---------------------------------------------------------------------

// Compares two version texts component by component (components cut at any of
// separators; a missing or empty component is 0). Numeric components give
// A - B at the first difference. A component with letters ("2a", "rc1") is
// compared by its leading number first and then by the rest as text, giving
// -1 or 1. Equal versions give 0.
std::int32_t compareVersions(std::string_view a, std::string_view b, std::string_view separators);

// XML --------------------------------------------------------------------------

// Drops the control characters that XML 1.0 forbids (all C0 controls but tab,
// line feed and carriage return), then escapes & < > " and '.
std::string escapeXmlChars(const char* text);
std::string escapeXml(std::string_view text);

// Labels -------------------------------------------------------------------------

// 1..9: full-width digits in Japanese (language index 0), else ASCII;
// 10..99: "%d"; otherwise a reference mark ("※" in Japanese, "*" else).
std::string numberLabel(std::int32_t number, unsigned languageIndex);
// The same in the current language.
std::string numberLabel(std::int32_t number);

// Numbers ----------------------------------------------------------------------

// Half away from zero, saturated at the 32-bit limits.
std::int32_t roundToInt(double x);
// floor(x * 10^n + (9 - d) * 0.1) / 10^n: digit 4 is half-up rounding.
double roundDecimal(double x, int places, int digit);
// A DICOM time HHMMSS.fraction as seconds since midnight.
double dicomTimeToSeconds(double hhmmss);

// Whole-text conversions in the C locale (optional sign; nothing else allowed).
bool parseInt32(std::string_view text, std::int32_t& value);
bool parseDouble(std::string_view text, double& value);
// The text of printf's "%g" in the C locale (six significant digits).
std::string formatG(double value);
// The value's decimal text cut to the decimals (0 to 20), rounded down
// (toward minus infinity) on its decimal digits, written as "%g" writes it:
// 12.349 gives 12.34, -3.456 -3.46 and 0.29 stays 0.29.
std::string floorDecimalText(double value, int decimals);

// UTF-8 ------------------------------------------------------------------------

// True when the byte starts a character (is not a UTF-8 continuation byte).
inline bool isCharStart(unsigned char byte) { return (byte & 0xC0) != 0x80; }
// The byte length of the UTF-8 character starting at pos (1 for a stray byte).
std::size_t charLength(std::string_view text, std::size_t pos);
// The first occurrence of needle at or after pos that starts on a character
// boundary, or npos.
std::size_t findChar(std::string_view text, std::string_view needle, std::size_t pos = 0);

} // namespace util
