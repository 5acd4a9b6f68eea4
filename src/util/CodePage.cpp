#include "util/CodePage.h"

#include "util/Iconv.h"

#include "util/Messages.h"
#include "util/TextUtil.h"

#include <cerrno>
#include <cstring>


namespace util {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

} // namespace

int legacyCodePage()
{
    switch (getLanguageIndex()) {
    case 0: return 932;
    case 4: return 874;
    default: return 1252;
    }
}

std::string codePageName(int codePage)
{
    switch (codePage) {
    case 932: return "CP932";
    case 874: return "CP874";
    case 1252: return "CP1252";
    default: return {};
    }
}

std::string toUtf8(std::string_view legacy, int codePage)
{
    bool ascii = true;
    for (char c : legacy)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return std::string(legacy);
    std::string name = codePageName(codePage);
    iconvutil::Descriptor cd = iconvutil::descriptor("UTF-8", name.empty() ? "CP1252" : name.c_str());
    if (!cd)
        return std::string(legacy);
    std::string out;
    iconvutil::run(cd, out, legacy, false, [&out](std::string_view, bool) {
        out += kReplacementUtf8;
        return std::size_t{1};
    });
    return out;
}

std::string toUtf8(std::string_view legacy)
{
    return toUtf8(legacy, legacyCodePage());
}

std::string fromUtf8(std::string_view utf8, int codePage)
{
    bool ascii = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return std::string(utf8);
    std::string name = codePageName(codePage);
    iconvutil::Descriptor cd = iconvutil::descriptor(name.empty() ? "CP1252" : name.c_str(), "UTF-8");
    if (!cd)
        return std::string(utf8);
    std::string out;
    iconvutil::run(cd, out, utf8, false, [&out](std::string_view rest, bool) {
        out += '?';
        return std::max<std::size_t>(1, charLength(rest, 0));
    });
    return out;
}

std::string fromUtf8(std::string_view utf8)
{
    return fromUtf8(utf8, legacyCodePage());
}

namespace {

bool copyOut(const std::string& converted, char* destination, std::size_t& length)
{
    if (!destination) {
        length = converted.size() + 1;
        return true;
    }
    std::memcpy(destination, converted.data(), converted.size());
    length = converted.size();
    return true;
}

} // namespace

bool ansiToUtf8Buffer(const char* text, char* destination, std::size_t& length)
{
    return copyOut(toUtf8(text ? text : ""), destination, length);
}

bool utf8ToAnsiBuffer(const char* text, char* destination, std::size_t& length)
{
    return copyOut(fromUtf8(text ? text : ""), destination, length);
}

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else
            return false;
        if (i + len > n)
            return false;
        auto c1 = static_cast<unsigned char>(s[i + 1]);
        if (c1 < lo || c1 > hi)
            return false;
        for (std::size_t k = 2; k < len; ++k) {
            auto ck = static_cast<unsigned char>(s[i + k]);
            if (ck < 0x80 || ck > 0xBF)
                return false;
        }
        i += len;
    }
    return true;
}

std::string decodeLegacyText(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (isValidUtf8(text))
        return std::string(text);
    return toUtf8(text);
}

} // namespace util
