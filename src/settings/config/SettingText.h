#pragma once

// How a setting's value is stored as text: one parser per kind of value,
// each in the C locale and each answering whether the whole text was a value
// of that kind. Writing uses the typed setters of IniFile, so a value written
// reads back through these parsers.

#include "util/WinTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One row of a table that stores a number as a word.
struct SettingWord {
    int number;
    const char* word;
};
using SettingWords = std::span<const SettingWord>;

namespace SettingText {

// "true" or "false" only.
bool parseBool(std::string_view text, bool& out);
// A whole decimal number within 32 bits (optional sign).
bool parseInt(std::string_view text, std::int32_t& out);
// A whole finite real number.
bool parseReal(std::string_view text, double& out);
// "r,g,b", each 0 to 255, blanks around the numbers allowed.
bool parseColor(std::string_view text, COLORREF& out);
// "x,y" and "left,top,right,bottom": the first elements of a ","-separated
// text, each a whole 32-bit number; further elements are not looked at.
bool parsePoint(std::string_view text, POINT& out);
bool parseRect(std::string_view text, RECT& out);

// The word of a number, or null when the table has no row for it.
const char* wordOf(SettingWords words, int number);
// Exact, case-sensitive comparison of the whole text; false when no row has it.
bool numberOf(SettingWords words, std::string_view text, int& out);
// The word of a number, or the empty text.
std::string nameOf(SettingWords words, int number);
// The number of a word, or the fallback.
int fromName(SettingWords words, std::string_view text, int fallback);

} // namespace SettingText
