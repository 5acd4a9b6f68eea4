#pragma once

// The DICOM defined terms of Specific Character Set (0008,0005) and the code
// elements that they designate. The table is constant; a term's id is its row
// and its bit number in the term sets of CCharset.

#include <cstdint>
#include <string>
#include <string_view>

namespace i18n {

// One graphic character set that an ISO 2022 escape sequence designates into
// G0 (bytes 0x21..0x7E) or G1 (bytes 0xA1..0xFE), or the whole 8-bit set of a
// term without code extensions.
struct CodeElement {
    enum class Form : std::uint8_t {
        Ascii,      // G0, copied
        Roman,      // JIS X 0201 Roman in G0, read as ASCII (as Windows does)
        Kana7,      // JIS X 0201 katakana in G0: 0x21..0x5F are U+FF61..U+FF9F
        Kana,       // JIS X 0201 katakana in G1: 0xA1..0xDF
        Jis0208,    // two bytes in G0, read as EUC-JP-MS with the high bits set
        Jis0212,    // two bytes in G0, read as EUC-JP-MS after 0x8F
        DoubleG1,   // two bytes in G1 (KS X 1001, GB 2312)
        SingleG1,   // one byte in G1 (the ISO 8859 parts, TIS 620)
    };
    std::string_view escape;   // designating escape sequence; empty for none
    Form form;
    const char* iconvName;     // encoding that iconv reads the element's bytes in
    bool isG1() const { return form == Form::Kana || form == Form::DoubleG1 || form == Form::SingleG1; }
    bool isDoubleG0() const { return form == Form::Jis0208 || form == Form::Jis0212; }
};

// The escape sequences that designate a term's code elements.
struct EscapeSet {
    std::uint8_t length = 0;   // 3 or 4 bytes
    std::string_view first;
    std::string_view second;   // empty when the term has one sequence
};

struct CharsetTerm {
    std::uint32_t id;
    std::uint32_t isoIr;
    std::string_view term;
    EscapeSet escapes;                // length 0: none
    const CodeElement* g0 = nullptr;  // element designated to G0 by the term
    const CodeElement* g1 = nullptr;  // element designated to G1 by the term
    const char* wholeEncoding = nullptr;  // a multi-byte set without code extensions (UTF-8, GB18030, GBK)

    bool hasEscapes() const { return escapes.length != 0; }
};

// Ids of the rows that code refers to by number.
inline constexpr std::uint32_t kTermIr6 = 0;
inline constexpr std::uint32_t kTermIr13 = 1;
inline constexpr std::uint32_t kTermIr192 = 4;
inline constexpr std::uint32_t kTerm2022Ir6 = 5;
inline constexpr std::uint32_t kTerm2022Ir13 = 6;
inline constexpr std::uint32_t kTerm2022Ir87 = 8;
inline constexpr std::uint32_t kTerm2022Ir159 = 19;

// Number of rows; every id is below 64.
std::uint32_t termCount();
const CharsetTerm& termById(std::uint32_t id);
// Row 0, "ISO_IR 6": the term of an empty first value and the fall-back.
const CharsetTerm& defaultTerm();

// Exact, case-sensitive match of the whole text with a defined term.
const CharsetTerm* findTerm(std::string_view text);

// True when one value of a Specific Character Set names the ISO-IR number as
// a whole: a defined term of that number, or a value that is no defined term
// but ends in "IR" and that number ("ISO 2020 IR 87" names 87). Numbers are
// compared whole: "ISO_IR 138" never names 13, "ISO_IR 101" never 100.
bool valueNamesIsoIr(std::string_view value, std::uint32_t isoIr);
// The same for any of the values of a whole value, separated by backslashes
// (or, as some writers do, by slashes).
bool charsetNamesIsoIr(std::string_view charset, std::uint32_t isoIr);

// Every defined term of the table joined with backslashes: the character
// sets that the converters read and write.
const std::string& allSupportedTerms();

// The code element whose escape sequence starts text (text[0] is ESC), or null.
const CodeElement* elementAtEscape(std::string_view text);
// The ASCII element (G0 after ESC ( B).
const CodeElement& asciiElement();

} // namespace i18n
