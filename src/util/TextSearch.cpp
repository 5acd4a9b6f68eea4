#include "util/TextSearch.h"

#include "util/TextUtil.h"

#include <boost/regex/icu.hpp>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace util {

namespace {

bool isBoundary(std::string_view text, std::size_t pos)
{
    return pos == 0 || pos >= text.size() || isCharStart(static_cast<unsigned char>(text[pos]));
}

// The needle may only match whole characters: it must not begin with a
// continuation byte (it would match the middle of a character).
bool isWholeMatch(std::string_view text, std::size_t pos, std::string_view needle)
{
    return isBoundary(text, pos) && isBoundary(text, pos + needle.size())
           && text.compare(pos, needle.size(), needle) == 0;
}

// The code point of the character at pos and its byte length; a stray byte is
// its own value.
char32_t decodeAt(std::string_view text, std::size_t pos, std::size_t& length)
{
    length = charLength(text, pos);
    auto lead = static_cast<unsigned char>(text[pos]);
    if (length == 1)
        return lead;
    char32_t cp = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return cp;
}

bool isUnicodeSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
           || c == 0x3000;
}

std::vector<std::string> splitAtCharacters(std::string_view text, std::string_view separators)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t n = charLength(text, pos);
        if (findText(separators, text.substr(pos, n)) >= 0) {
            if (pos > start)
                pieces.emplace_back(text.substr(start, pos - start));
            start = pos + n;
        }
        pos += n;
    }
    if (pos > start)
        pieces.emplace_back(text.substr(start, pos - start));
    return pieces;
}

// A match anywhere in text, or of the whole text; false for an invalid
// expression or one too complex to match.
bool regexTest(std::string_view text, std::string_view expression, bool whole)
{
    try {
        const boost::u32regex re =
            boost::make_u32regex(expression.data(), expression.data() + expression.size(), boost::regex::perl);
        return whole ? boost::u32regex_match(text.begin(), text.end(), re)
                     : boost::u32regex_search(text.begin(), text.end(), re);
    } catch (const std::exception&) {
        return false;
    }
}

// The index after the leading white space and an optional sign.
std::size_t skipBlanksAndSign(std::string_view text, bool& negative)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    return i;
}

std::string replaceAll(const std::string& text, const char* expression, const char* format)
{
    const boost::u32regex re = boost::make_u32regex(expression, boost::regex::perl);
    return boost::u32regex_replace(text, re, format);
}

} // namespace

std::string formatSignificant(double value, int digits)
{
    char buffer[1024];
    if (!std::isfinite(value)) {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, r.ptr);
    }
    const double magnitude = std::fabs(value);
    // d: how many digits stand before the point; 0 or less below 0.1, where
    // it counts the zeros after the point as well.
    int d = 1;
    if (magnitude >= std::ldexp(1.0, -52)) {
        const double exponent = std::log10(magnitude);
        d = static_cast<int>(magnitude < 0.1 ? std::floor(exponent) : std::trunc(exponent)) + 1;
    }
    bool scientific = digits < d;
    int precision = scientific ? digits - 1 : digits - d;
    if (precision < 0)
        precision = 0;
    if (precision > 400)
        precision = 400;  // past any digit a double holds; keeps the buffer bounded
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value,
                           scientific ? std::chars_format::scientific : std::chars_format::fixed, precision);
    if (r.ec != std::errc())
        return {};
    return std::string(buffer, r.ptr);
}

std::ptrdiff_t findText(std::string_view text, std::string_view needle, std::ptrdiff_t start)
{
    if (start < 0)
        start = 0;
    if (needle.empty() || static_cast<std::size_t>(start) >= text.size())
        return -1;
    for (std::size_t pos = static_cast<std::size_t>(start); pos + needle.size() <= text.size(); ++pos) {
        pos = text.find(needle, pos);
        if (pos == std::string_view::npos)
            return -1;
        if (isWholeMatch(text, pos, needle))
            return static_cast<std::ptrdiff_t>(pos);
    }
    return -1;
}

std::ptrdiff_t findLastText(std::string_view text, std::string_view needle)
{
    if (needle.empty() || text.size() < needle.size())
        return -1;
    std::size_t pos = text.size() - needle.size();
    for (;;) {
        pos = text.rfind(needle, pos);
        if (pos == std::string_view::npos)
            return -1;
        if (isWholeMatch(text, pos, needle))
            return static_cast<std::ptrdiff_t>(pos);
        if (pos == 0)
            return -1;
        --pos;
    }
}

std::vector<std::string> splitTokens(std::string_view text, std::string_view separators)
{
    return splitAtCharacters(text, separators);
}

std::vector<std::string> tokenizeText(std::string_view text, std::string_view delimiters)
{
    return splitAtCharacters(text, delimiters);
}

std::string trimText(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t n = 0;
    while (begin < text.size() && isUnicodeSpace(decodeAt(text, begin, n)))
        begin += n;
    std::size_t end = begin;  // one past the last character that is not a space
    for (std::size_t pos = begin; pos < text.size(); pos += n) {
        if (!isUnicodeSpace(decodeAt(text, pos, n)))
            end = pos + n;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string trimRightText(std::string_view text)
{
    std::size_t end = 0;  // one past the last character that is not a space
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += n) {
        if (!isUnicodeSpace(decodeAt(text, pos, n)))
            end = pos + n;
    }
    return std::string(text.substr(0, end));
}

std::string toUpperText(std::string_view text)
{
    bool ascii = true;
    for (const char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii || text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        std::string out(text);
        if (ascii)
            for (char& c : out)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // A stray byte decodes to U+FFFD; such text is left as it is.
    if (u.indexOf(static_cast<char16_t>(0xFFFD)) >= 0)
        return std::string(text);
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string wildcardToRegex(std::string_view pattern, bool wildcards)
{
    std::string re = replaceAll(std::string(pattern), R"([\\\*\+\.\?\{\}\(\)\[\]\^\$\|\/])", R"(\\$0)");
    if (!wildcards)
        return re;
    re = replaceAll(re, R"((?<!~)\\\*)", ".*");
    re = replaceAll(re, R"(~\\\*)", R"(\\*)");
    re = replaceAll(re, R"((?<!~)\\\?)", ".");
    re = replaceAll(re, R"(~\\\?)", R"(\\?)");
    return re;
}

bool regexSearch(std::string_view text, std::string_view expression)
{
    return regexTest(text, expression, false);
}

bool regexMatchWhole(std::string_view text, std::string_view expression)
{
    return regexTest(text, expression, true);
}

bool leadingInt(std::string_view text, int base, std::int32_t& value)
{
    bool negative = false;
    std::size_t i = skipBlanksAndSign(text, negative);
    if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
        && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t v = 0;
    const std::size_t first = i;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 10
                    : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                                           : base;
        if (digit >= base)
            break;
        v = std::min(v * base + digit, limit);
    }
    value = negative ? static_cast<std::int32_t>(-v) : static_cast<std::int32_t>(std::min(v, limit - 1));
    return i > first;
}

std::int32_t leadingInt(std::string_view text)
{
    std::int32_t v = 0;
    leadingInt(text, 10, v);
    return v;
}

bool leadingDouble(std::string_view text, double& value)
{
    value = 0;
    bool negative = false;
    std::size_t i = skipBlanksAndSign(text, negative);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return false;  // from_chars would take a second sign
    double v = 0;
    auto r = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    if (r.ec != std::errc())
        return false;
    value = negative ? -v : v;
    return true;
}

double leadingDouble(std::string_view text)
{
    double v = 0;
    leadingDouble(text, v);
    return v;
}

std::string escapeSql(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

} // namespace util
