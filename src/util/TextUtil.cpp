#include "util/TextUtil.h"

#include "util/Messages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace util {

// UTF-8 ----------------------------------------------------------------------

std::size_t charLength(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return 0;
    auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t n = 1;
    if (lead >= 0xF0 && lead <= 0xF4)
        n = 4;
    else if (lead >= 0xE0)
        n = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC2)
        n = 2;
    if (pos + n > text.size())
        return 1;
    for (std::size_t i = 1; i < n; ++i)
        if (isCharStart(static_cast<unsigned char>(text[pos + i])))
            return 1;
    return n;
}

std::size_t findChar(std::string_view text, std::string_view needle, std::size_t pos)
{
    while (pos <= text.size()) {
        std::size_t hit = text.find(needle, pos);
        if (hit == std::string_view::npos)
            return hit;
        if (hit == 0 || hit == text.size() || isCharStart(static_cast<unsigned char>(text[hit])))
            return hit;
        pos = hit + 1;
    }
    return std::string_view::npos;
}

// Splitting and joining ------------------------------------------------------

void splitString(std::vector<std::string>& result, std::string_view text, std::string_view separator)
{
    result.clear();
    if (text.empty())
        return;
    if (separator.empty()) {
        result.emplace_back(text);
        return;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t hit = findChar(text, separator, start);
        if (hit == std::string_view::npos)
            break;
        result.emplace_back(text.substr(start, hit - start));
        start = hit + separator.size();
    }
    result.emplace_back(text.substr(start));
}

std::vector<std::string> splitString(std::string_view text, std::string_view separator)
{
    std::vector<std::string> result;
    splitString(result, text, separator);
    return result;
}

void splitToArray(std::vector<std::string>& result, std::string_view text, std::string_view separator)
{
    // The whole separator is skipped, so a separator of several characters
    // leaves nothing of itself in the next item: the same cut as splitString.
    splitString(result, text, separator);
}

std::vector<std::string> tokenize(std::string_view text, std::string_view separators)
{
    std::vector<std::string> tokens;
    if (text.empty())
        return tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (separators.find(text[i]) != std::string_view::npos) {
            tokens.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    tokens.emplace_back(text.substr(start));
    return tokens;
}

std::string join(const std::vector<std::string>& items, std::string_view separator)
{
    std::string out;
    for (const auto& item : items) {
        if (!out.empty())
            out += separator;
        out += item;
    }
    return out;
}

namespace {

// A whole-text number in the C locale: an optional sign and nothing else
// around the number.
template <class T>
bool parseWhole(std::string_view text, T& value)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return false;
    }
    if (text.empty() || text.front() == '+')
        return false;
    T v{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return false;
    value = v;
    return true;
}

template <class T>
bool splitPair(T& first, T& second, std::string_view text, std::string_view separator)
{
    if (text.empty() || separator.empty())
        return false;
    std::size_t hit = findChar(text, separator);
    if (hit == std::string_view::npos)
        return false;
    if (!parseWhole(text.substr(0, hit), first))
        return false;
    return parseWhole(text.substr(hit + separator.size()), second);
}

} // namespace

bool parseInt32(std::string_view text, std::int32_t& value)
{
    return parseWhole(text, value);
}

bool parseDouble(std::string_view text, double& value)
{
    return parseWhole(text, value);
}

std::string formatG(double value)
{
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, r.ptr);
}

std::string floorDecimalText(double value, int decimals)
{
    if (!std::isfinite(value))
        return formatG(value);
    decimals = std::clamp(decimals, 0, 20);
    // The magnitude's decimal text to the 15 significant digits a double
    // carries, cut after the decimals; a negative value with a cut-off rest
    // steps down one unit (the floor): 12.349 gives 12.34, -0.001 -0.01.
    const double magnitude = std::fabs(value);
    const int exponent = magnitude > 0 ? static_cast<int>(std::floor(std::log10(magnitude))) : 0;
    const int precision = std::clamp(14 - exponent, 0, 40);
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", precision, magnitude);
    const std::string digits = text;
    const std::size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    const std::size_t keep = std::min(fraction.size(), static_cast<std::size_t>(decimals));
    const bool rest = fraction.find_first_not_of('0', keep) != std::string::npos;
    double cut = std::strtod((whole + "." + fraction.substr(0, keep) + "0").c_str(), nullptr);
    if (value < 0) {
        if (rest)
            cut += std::pow(10.0, -decimals);
        cut = -cut;
    }
    std::snprintf(text, sizeof text, "%.*f", decimals, cut);
    std::string out = text;
    // As "%g" writes it: no trailing zeros, no bare point, no "-0".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    if (out == "-0")
        out = "0";
    return out;
}

bool splitIntPair(std::int32_t& first, std::int32_t& second, std::string_view text, std::string_view separator)
{
    return splitPair(first, second, text, separator);
}

bool splitDoublePair(double& first, double& second, std::string_view text, std::string_view separator)
{
    return splitPair(first, second, text, separator);
}

void appendCStringCopy(std::vector<std::shared_ptr<char[]>>& list, std::string_view text)
{
    std::shared_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    list.push_back(std::move(copy));
}

// Trimming and zero-filling --------------------------------------------------

std::string trimRight(std::string_view text)
{
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string trim(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

std::unique_ptr<char[]> copyTrimmedRight(const char* text)
{
    std::string trimmed = text ? trimRight(text) : std::string();
    std::unique_ptr<char[]> out(new char[trimmed.size() + 1]);
    std::memcpy(out.get(), trimmed.c_str(), trimmed.size() + 1);
    return out;
}

std::string stripLeadingZeros(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(" 0");
    return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin));
}

std::string padWithZeros(std::string_view text, int width)
{
    std::string out;
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        out.assign(static_cast<std::size_t>(width) - text.size(), '0');
    out += text;
    return out;
}

// Tests ----------------------------------------------------------------------

bool startsWith(std::string_view text, std::string_view prefix)
{
    return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

bool isHttpUrl(std::string_view text)
{
    return text.starts_with("http://") || text.starts_with("https://");
}

bool contains(const std::vector<std::string>& items, const char* text)
{
    if (!text)
        return false;
    std::string_view t(text);
    for (const auto& item : items)
        if (item == t)
            return true;
    return false;
}

bool containsString(const std::vector<std::string>& items, const std::string& text)
{
    for (const auto& item : items)
        if (item == text)
            return true;
    return false;
}

bool isImageClass(unsigned category, std::string_view sopClassUid)
{
    return (category >= 1 && category <= 11) || sopClassUid == "1.2.840.10008.5.1.4.1.1.481.1"
        || sopClassUid == "1.2.840.10008.5.1.4.1.1.481.2";
}

// Versions ---------------------------------------------------------------------

namespace {

int sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Compares two digit runs of any length by value.
int compareDigits(std::string_view a, std::string_view b)
{
    auto strip = [](std::string_view s) {
        std::size_t i = s.find_first_not_of('0');
        return i == std::string_view::npos ? std::string_view() : s.substr(i);
    };
    a = strip(a);
    b = strip(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A component that is not a plain 32-bit integer: its leading number (an
// optional sign and digits) decides first, then the rest as text.
int compareMixed(std::string_view a, std::string_view b)
{
    auto split = [](std::string_view s, bool& negative, std::string_view& digits, std::string_view& rest) {
        negative = false;
        std::size_t i = 0;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            std::size_t j = i + 1;
            if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
                negative = s[i] == '-';
                i = j;
            }
        }
        std::size_t d = i;
        while (d < s.size() && s[d] >= '0' && s[d] <= '9')
            ++d;
        digits = s.substr(i, d - i);
        rest = digits.empty() ? s : s.substr(d);
    };
    bool na, nb;
    std::string_view da, db, ra, rb;
    split(a, na, da, ra);
    split(b, nb, db, rb);
    if (!da.empty() && !db.empty()) {
        int c = 0;
        if (na != nb)
            c = na ? -1 : 1;
        else
            c = na ? -compareDigits(da, db) : compareDigits(da, db);
        if (c != 0)
            return c;
    } else if (!da.empty() || !db.empty()) {
        // A number sorts before a text without one ("1" < "beta").
        return da.empty() ? 1 : -1;
    }
    int c = ra.compare(rb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

std::int32_t compareVersions(std::string_view a, std::string_view b, std::string_view separators)
{
    std::vector<std::string> ta = tokenize(a, separators);
    std::vector<std::string> tb = tokenize(b, separators);
    std::size_t n = std::max(ta.size(), tb.size());
    for (std::size_t i = 0; i < n; ++i) {
        std::string_view sa = i < ta.size() ? std::string_view(ta[i]) : std::string_view();
        std::string_view sb = i < tb.size() ? std::string_view(tb[i]) : std::string_view();
        std::int32_t va = 0, vb = 0;
        bool okA = sa.empty() || parseInt32(sa, va);
        bool okB = sb.empty() || parseInt32(sb, vb);
        if (okA && okB) {
            long long d = static_cast<long long>(va) - vb;
            if (d != 0) {
                if (d > std::numeric_limits<std::int32_t>::max() || d < std::numeric_limits<std::int32_t>::min())
                    return sign(d);
                return static_cast<std::int32_t>(d);
            }
            continue;
        }
        int c = compareMixed(sa.empty() ? std::string_view("0") : sa, sb.empty() ? std::string_view("0") : sb);
        if (c != 0)
            return c;
    }
    return 0;
}

// XML --------------------------------------------------------------------------

std::string escapeXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += ch; break;
        }
    }
    return out;
}

std::string escapeXmlChars(const char* text)
{
    return text ? escapeXml(text) : std::string();
}

// Labels -------------------------------------------------------------------------

std::string numberLabel(std::int32_t number) { return numberLabel(number, getLanguageIndex()); }

std::string numberLabel(std::int32_t number, unsigned languageIndex)
{
    const bool japanese = languageIndex == 0;
    if (number >= 1 && number <= 9) {
        if (!japanese)
            return std::string(1, static_cast<char>('0' + number));
        // U+FF11 .. U+FF19, FULLWIDTH DIGIT ONE .. NINE
        std::string s = "\xEF\xBC\x90";
        s[2] = static_cast<char>(0x90 + number);
        return s;
    }
    if (number >= 10 && number <= 99)
        return std::to_string(number);
    return japanese ? "\xE2\x80\xBB" : "*";  // U+203B REFERENCE MARK
}

// Numbers ----------------------------------------------------------------------

std::int32_t roundToInt(double x)
{
    if (std::isnan(x))
        return 0;
    double r = x < 0 ? x - 0.5 : x + 0.5;
    if (r >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

double roundDecimal(double x, int places, int digit)
{
    double scale = std::pow(10.0, places);
    return std::floor(x * scale + (9 - digit) * 0.1) / scale;
}

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

double dicomTimeToSeconds(double v)
{
    double hours = std::floor(v / 10000.0);
    double minutes = std::floor((v - hours * 10000.0) / 100.0);
    double seconds = v - hours * 10000.0 - minutes * 100.0;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

} // namespace util
