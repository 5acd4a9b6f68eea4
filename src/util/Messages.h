#pragma once

// The numbered message texts of the user interface, in the language chosen at
// start-up. Code asks for a text by its number and keeps no copy of its own.

#include <cstdint>
#include <string>
#include <string_view>

namespace util {

// Valid message numbers are 0 .. kMessageCount - 1.
inline constexpr std::uint32_t kMessageCount = 3973;

// The text of a number in the active table; empty for a number out of range,
// an entry with no text, or before a table is chosen.
std::string getMessage(std::uint32_t number);
// The same text with its first "%s" replaced by arg (the text as it stands
// when it has none).
std::string getMessage(std::uint32_t number, const std::string& arg);

// Fills the active table from the table of a language code; leaves the
// language index as it is.
void initMessageTable(const std::string& code);

// 0 "ja", 1 "en", 2 "id", 3 "mm", 4 "th".
unsigned getLanguageIndex();
// The code of the language index, or empty for an unknown index.
std::string getLanguageCode();
// True when the code is one of "ja,en,id,mm,th,auto,default".
bool getAvailableLang(const std::string& code);

// The code rules that the language switch at start-up shares: the index of a
// code (any unknown code gives 0), the table it selects, and the stores.
int languageIndexOfCode(std::string_view code);
void fillMessageTable(std::string_view code);
void setLanguageIndex(int index);

} // namespace util
