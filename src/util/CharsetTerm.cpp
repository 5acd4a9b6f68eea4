#include "util/CharsetTerm.h"

#include <array>

namespace i18n {
namespace {

using F = CodeElement::Form;

constexpr CodeElement kAscii{"\x1b(B", F::Ascii, "ASCII"};
constexpr CodeElement kRoman{"\x1b(J", F::Roman, "ASCII"};
constexpr CodeElement kKana7{"\x1b(I", F::Kana7, "EUC-JP-MS"};
constexpr CodeElement kKana{"\x1b)I", F::Kana, "EUC-JP-MS"};
constexpr CodeElement kJis0208{"\x1b$B", F::Jis0208, "EUC-JP-MS"};
constexpr CodeElement kJis0212{"\x1b$(D", F::Jis0212, "EUC-JP-MS"};
constexpr CodeElement kGb2312{"\x1b$)A", F::DoubleG1, "GB2312"};
constexpr CodeElement kKsx1001{"\x1b$)C", F::DoubleG1, "EUC-KR"};
constexpr CodeElement kLatin1{"\x1b-A", F::SingleG1, "ISO-8859-1"};
constexpr CodeElement kLatin2{"\x1b-B", F::SingleG1, "ISO-8859-2"};
constexpr CodeElement kLatin3{"\x1b-C", F::SingleG1, "ISO-8859-3"};
constexpr CodeElement kLatin4{"\x1b-D", F::SingleG1, "ISO-8859-4"};
constexpr CodeElement kGreek{"\x1b-F", F::SingleG1, "ISO-8859-7"};
constexpr CodeElement kArabic{"\x1b-G", F::SingleG1, "ISO-8859-6"};
constexpr CodeElement kHebrew{"\x1b-H", F::SingleG1, "ISO-8859-8"};
constexpr CodeElement kCyrillic{"\x1b-L", F::SingleG1, "ISO-8859-5"};
constexpr CodeElement kLatin5{"\x1b-M", F::SingleG1, "ISO-8859-9"};
constexpr CodeElement kThai{"\x1b-T", F::SingleG1, "TIS-620"};
constexpr CodeElement kLatin9{"\x1b-b", F::SingleG1, "ISO-8859-15"};

// The G0 elements come first: a G0 escape never starts like a G1 escape, and
// the 4-byte sequences are tried before the 3-byte ones that share a prefix.
constexpr std::array<const CodeElement*, 19> kElements{
    &kJis0212, &kGb2312, &kKsx1001, &kAscii, &kRoman, &kKana7, &kKana, &kJis0208, &kLatin1, &kLatin2,
    &kLatin3, &kLatin4, &kGreek, &kArabic, &kHebrew, &kCyrillic, &kLatin5, &kThai, &kLatin9};

constexpr EscapeSet esc(std::string_view a, std::string_view b = {})
{
    return EscapeSet{static_cast<std::uint8_t>(a.size()), a, b};
}

// clang-format off
constexpr std::array<CharsetTerm, 33> kTerms{{
    {0,  6,   "ISO_IR 6",        {},                          &kAscii,   nullptr},
    {1,  13,  "ISO_IR 13",       esc("\x1b(I", "\x1b)I"),     &kRoman,   &kKana},
    {2,  100, "ISO_IR 100",      {},                          &kAscii,   &kLatin1},
    {3,  166, "ISO_IR 166",      {},                          &kAscii,   &kThai},
    {4,  192, "ISO_IR 192",      {},                          nullptr,   nullptr, "UTF-8"},
    {5,  6,   "ISO 2022 IR 6",   esc("\x1b(B", "\x1b(J"),     &kAscii,   nullptr},
    {6,  13,  "ISO 2022 IR 13",  esc("\x1b(I", "\x1b)I"),     &kRoman,   &kKana},
    {7,  58,  "ISO 2022 IR 58",  esc("\x1b$)A"),              nullptr,   &kGb2312},
    {8,  87,  "ISO 2022 IR 87",  esc("\x1b$B"),               &kJis0208, nullptr},
    {9,  100, "ISO 2022 IR 100", esc("\x1b-A"),               nullptr,   &kLatin1},
    {10, 101, "ISO 2022 IR 101", esc("\x1b-B"),               nullptr,   &kLatin2},
    {11, 109, "ISO 2022 IR 109", esc("\x1b-C"),               nullptr,   &kLatin3},
    {12, 110, "ISO 2022 IR 110", esc("\x1b-D"),               nullptr,   &kLatin4},
    {13, 126, "ISO 2022 IR 126", esc("\x1b-F"),               nullptr,   &kGreek},
    {14, 127, "ISO 2022 IR 127", esc("\x1b-G"),               nullptr,   &kArabic},
    {15, 138, "ISO 2022 IR 138", esc("\x1b-H"),               nullptr,   &kHebrew},
    {16, 144, "ISO 2022 IR 144", esc("\x1b-L"),               nullptr,   &kCyrillic},
    {17, 148, "ISO 2022 IR 148", esc("\x1b-M"),               nullptr,   &kLatin5},
    {18, 149, "ISO 2022 IR 149", esc("\x1b$)C"),              nullptr,   &kKsx1001},
    {19, 159, "ISO 2022 IR 159", esc("\x1b$(D"),              &kJis0212, nullptr},
    {20, 166, "ISO 2022 IR 166", esc("\x1b-T"),               nullptr,   &kThai},
    // The single-byte and Chinese terms without code extensions.
    {21, 101, "ISO_IR 101",      {},                          &kAscii,   &kLatin2},
    {22, 109, "ISO_IR 109",      {},                          &kAscii,   &kLatin3},
    {23, 110, "ISO_IR 110",      {},                          &kAscii,   &kLatin4},
    {24, 126, "ISO_IR 126",      {},                          &kAscii,   &kGreek},
    {25, 127, "ISO_IR 127",      {},                          &kAscii,   &kArabic},
    {26, 138, "ISO_IR 138",      {},                          &kAscii,   &kHebrew},
    {27, 144, "ISO_IR 144",      {},                          &kAscii,   &kCyrillic},
    {28, 148, "ISO_IR 148",      {},                          &kAscii,   &kLatin5},
    {29, 203, "ISO_IR 203",      {},                          &kAscii,   &kLatin9},
    {30, 0,   "GB18030",         {},                          nullptr,   nullptr, "GB18030"},
    {31, 0,   "GBK",             {},                          nullptr,   nullptr, "GBK"},
    {32, 203, "ISO 2022 IR 203", esc("\x1b-b"),               nullptr,   &kLatin9},
}};
// clang-format on

static_assert(kTerms.size() <= 64);

} // namespace

std::uint32_t termCount()
{
    return static_cast<std::uint32_t>(kTerms.size());
}

const CharsetTerm& termById(std::uint32_t id)
{
    return id < kTerms.size() ? kTerms[id] : kTerms[0];
}

const CharsetTerm& defaultTerm()
{
    return kTerms[0];
}

const CharsetTerm* findTerm(std::string_view text)
{
    if (text.size() < 3)  // "GBK" is the shortest defined term
        return nullptr;
    for (const CharsetTerm& t : kTerms)
        if (t.term.size() == text.size() && t.term == text)
            return &t;
    return nullptr;
}

bool valueNamesIsoIr(std::string_view value, std::uint32_t isoIr)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!value.empty() && blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && blank(value.back()))
        value.remove_suffix(1);
    if (const CharsetTerm* term = findTerm(value))
        return term->isoIr != 0 && term->isoIr == isoIr;
    // A variant spelling: the trailing number after "IR", a blank or an
    // underscore between them, "IR" not inside a word.
    std::size_t digits = value.size();
    while (digits > 0 && value[digits - 1] >= '0' && value[digits - 1] <= '9')
        --digits;
    if (digits == value.size() || value.size() - digits > 9)
        return false;
    std::uint32_t number = 0;
    for (std::size_t k = digits; k < value.size(); ++k)
        number = number * 10 + std::uint32_t(value[k] - '0');
    std::string_view head = value.substr(0, digits);
    if (!head.empty() && (blank(head.back()) || head.back() == '_'))
        head.remove_suffix(1);
    if (!head.ends_with("IR"))
        return false;
    head.remove_suffix(2);
    const bool wordStart = head.empty() || !((head.back() >= 'A' && head.back() <= 'Z') ||
                                             (head.back() >= 'a' && head.back() <= 'z') ||
                                             (head.back() >= '0' && head.back() <= '9'));
    return wordStart && number == isoIr;
}

bool charsetNamesIsoIr(std::string_view charset, std::uint32_t isoIr)
{
    while (true) {
        const std::size_t cut = charset.find_first_of("\\/");
        if (valueNamesIsoIr(charset.substr(0, cut), isoIr))
            return true;
        if (cut == std::string_view::npos)
            return false;
        charset.remove_prefix(cut + 1);
    }
}

const std::string& allSupportedTerms()
{
    static const std::string list = [] {
        std::string out;
        for (const CharsetTerm& t : kTerms) {
            if (!out.empty())
                out += '\\';
            out += t.term;
        }
        return out;
    }();
    return list;
}

const CodeElement* elementAtEscape(std::string_view text)
{
    for (const CodeElement* e : kElements)
        if (text.starts_with(e->escape))
            return e;
    return nullptr;
}

const CodeElement& asciiElement()
{
    return kAscii;
}

} // namespace i18n
