#include "settings/config/SettingText.h"

#include "settings/IniFile.h"
#include "util/TextUtil.h"

#include <array>
#include <cmath>

namespace {

template <std::size_t N>
bool parseIntElements(std::string_view text, std::array<std::int32_t, N>& out)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (pos > text.size())
            return false;
        std::size_t end = text.find(',', pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (!util::parseInt32(text.substr(pos, end - pos), out[i]))
            return false;
        pos = end + 1;
    }
    return true;
}

} // namespace

namespace SettingText {

bool parseBool(std::string_view text, bool& out)
{
    if (text == "true")
        out = true;
    else if (text == "false")
        out = false;
    else
        return false;
    return true;
}

bool parseInt(std::string_view text, std::int32_t& out)
{
    return util::parseInt32(text, out);
}

bool parseReal(std::string_view text, double& out)
{
    double v = 0;
    if (!util::parseDouble(text, v) || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool parseColor(std::string_view text, COLORREF& out)
{
    return IniFile::parseColorText(std::string(text), out);
}

bool parsePoint(std::string_view text, POINT& out)
{
    std::array<std::int32_t, 2> v{};
    if (!parseIntElements(text, v))
        return false;
    out = POINT{v[0], v[1]};
    return true;
}

bool parseRect(std::string_view text, RECT& out)
{
    std::array<std::int32_t, 4> v{};
    if (!parseIntElements(text, v))
        return false;
    out = RECT{v[0], v[1], v[2], v[3]};
    return true;
}

const char* wordOf(SettingWords words, int number)
{
    for (const SettingWord& w : words) {
        if (w.number == number)
            return w.word;
    }
    return nullptr;
}

bool numberOf(SettingWords words, std::string_view text, int& out)
{
    for (const SettingWord& w : words) {
        if (text == w.word) {
            out = w.number;
            return true;
        }
    }
    return false;
}

std::string nameOf(SettingWords words, int number)
{
    const char* word = wordOf(words, number);
    return word ? std::string(word) : std::string();
}

int fromName(SettingWords words, std::string_view text, int fallback)
{
    int n = fallback;
    return numberOf(words, text, n) ? n : fallback;
}

} // namespace SettingText
