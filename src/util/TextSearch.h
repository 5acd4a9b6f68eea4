#pragma once

// Character-aware text search and splitting, trimming of Unicode white space,
// user wildcard patterns as regular expressions, numbers with a given count of
// significant digits, and quoting inside SQL string literals. Texts are UTF-8;
// a match never starts or ends inside a character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace util {

// value with digits significant digits, in the C locale: fixed notation while
// the digits before the point fit, else exponent notation ("1.23e+04").
std::string formatSignificant(double value, int digits);

// The byte index of the first whole-character occurrence of needle at or
// after start (-1 means 0); -1 when there is none, the needle is empty or
// start is at or past the end.
std::ptrdiff_t findText(std::string_view text, std::string_view needle, std::ptrdiff_t start = 0);
// The byte index of the last whole-character occurrence; -1 when none.
std::ptrdiff_t findLastText(std::string_view text, std::string_view needle);

// The pieces between any of the separator characters, in order; empty pieces
// are dropped. (Both names are used by callers; they cut alike.)
std::vector<std::string> splitTokens(std::string_view text, std::string_view separators);
std::vector<std::string> tokenizeText(std::string_view text, std::string_view delimiters);

// White space removed from both ends, by the Unicode definition (so the
// ideographic space U+3000 counts).
std::string trimText(std::string_view text);
// The same white space removed from the end only.
std::string trimRightText(std::string_view text);

// Upper case by Unicode's full case mapping (language-neutral), so accented
// and full-width letters change too ("ｃｔ" gives "ＣＴ"). Bytes that are not
// UTF-8 come back unchanged.
std::string toUpperText(std::string_view text);

// The pattern as a regular expression that matches only the pattern itself;
// with wildcards, * stands for any run of characters, ? for one character,
// and ~* / ~? for the characters themselves. Not anchored.
std::string wildcardToRegex(std::string_view pattern, bool wildcards);

// Regular expression tests over UTF-8 text that treat each character as one
// unit (so "." is one character, not one byte): a match anywhere in the text,
// or of the whole text. An invalid expression matches nothing.
bool regexSearch(std::string_view text, std::string_view expression);
bool regexMatchWhole(std::string_view text, std::string_view expression);

// The leading decimal number of text, read as the C library's atoi and
// strtol read it in base 10 (leading white space, a sign, digits), saturated
// at the 32-bit limits; 0 when there are no digits.
std::int32_t leadingInt(std::string_view text);
// The leading real number of text in the C locale (leading white space, a
// sign, digits, point, exponent); 0 when there is none.
double leadingDouble(std::string_view text);
// The same readers telling whether a number was there; base 16 also takes a
// "0x" prefix, as the C library's "%X" does.
bool leadingInt(std::string_view text, int base, std::int32_t& value);
bool leadingDouble(std::string_view text, double& value);

// Every single quote doubled, for text between single quotes in SQL.
std::string escapeSql(std::string_view text);

} // namespace util
