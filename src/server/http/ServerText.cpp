#include "server/http/ServerText.h"

#include "util/CharsetTerm.h"
#include "util/CodePage.h"
#include "util/Iconv.h"

namespace util {
namespace {

bool isAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

struct IrEncoding {
    std::uint32_t ir;
    const char* encoding;
};

// The single-code-page terms first; Japanese terms map to Windows' Shift_JIS.
constexpr IrEncoding kIrEncodings[] = {
    {192, "UTF-8"},      {87, "CP932"},       {159, "CP932"},      {13, "CP932"},       {166, "CP874"},
    {149, "CP949"},      {58, "GB2312"},      {101, "ISO-8859-2"}, {109, "ISO-8859-3"}, {110, "ISO-8859-4"},
    {144, "ISO-8859-5"}, {127, "ISO-8859-6"}, {126, "ISO-8859-7"}, {138, "ISO-8859-8"}, {148, "ISO-8859-9"},
    {203, "ISO-8859-15"}, {100, "CP1252"},    {6, "CP1252"},
};

} // namespace

std::string serverEncoding(std::string_view sendCharset)
{
    std::string_view trimmed = sendCharset;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\\'))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.remove_suffix(1);
    if (!trimmed.empty()) {
        if (trimmed == "GB18030" || trimmed == "GBK")
            return std::string(trimmed);
        for (const IrEncoding& e : kIrEncodings)
            if (i18n::charsetNamesIsoIr(trimmed, e.ir))
                return e.encoding;
        const std::string name(trimmed);
        if (iconvutil::descriptor("UTF-8", name.c_str()))
            return name;
    }
    const std::string legacy = codePageName(legacyCodePage());
    return legacy.empty() ? "CP1252" : legacy;
}

std::string toServerText(std::string_view utf8, const std::string& encoding)
{
    if (isAscii(utf8) || encoding == "UTF-8")
        return std::string(utf8);
    std::string out;
    iconvutil::Descriptor cd = iconvutil::descriptor(encoding.c_str(), "UTF-8");
    if (!cd)
        return std::string(utf8);
    iconvutil::run(cd, out, utf8, true, [&out](std::string_view rest, bool) -> std::size_t {
        out += '?';
        // Skip the whole UTF-8 sequence.
        std::size_t n = 1;
        while (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80)
            ++n;
        return n;
    });
    return out;
}

std::string fromServerText(std::string_view text, const std::string& encoding)
{
    if (isAscii(text))
        return std::string(text);
    if (encoding == "UTF-8" && isValidUtf8(text))
        return std::string(text);
    std::string out;
    iconvutil::Descriptor cd = iconvutil::descriptor("UTF-8", encoding.c_str());
    if (!cd)
        return decodeLegacyText(text);
    iconvutil::run(cd, out, text, false, [&out](std::string_view, bool) -> std::size_t {
        out += "\xEF\xBF\xBD";
        return 1;
    });
    return out;
}

} // namespace util
