#include "util/Messages.h"

#include <algorithm>
#include <array>

namespace util::detail {
extern const char* const kMessagesJa[kMessageCount];
extern const char* const kMessagesEn[kMessageCount];
extern const char* const kMessagesId[kMessageCount];
} // namespace util::detail

namespace util {
namespace {

constexpr int kLanguageCount = 5;
constexpr std::array<std::string_view, kLanguageCount> kLanguageCodes{"ja", "en", "id", "mm", "th"};
constexpr std::string_view kAvailableLanguages = "ja,en,id,mm,th,auto,default";

// Written on the main thread before any worker exists, read freely afterwards.
std::array<const char*, kMessageCount> activeTable{};
int languageIndex = 0;

const char* const* tableOfCode(std::string_view code)
{
    if (code == "en" || code == "mm" || code == "th")
        return detail::kMessagesEn;
    if (code == "id")
        return detail::kMessagesId;
    return detail::kMessagesJa;
}

} // namespace

std::string getMessage(std::uint32_t number)
{
    if (number >= kMessageCount || languageIndex < 0 || languageIndex >= kLanguageCount)
        return {};
    const char* text = activeTable[number];
    return text ? std::string(text) : std::string();
}

std::string getMessage(std::uint32_t number, const std::string& arg)
{
    std::string text = getMessage(number);
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, arg);
    return text;
}

int languageIndexOfCode(std::string_view code)
{
    for (int i = 0; i < kLanguageCount; ++i)
        if (kLanguageCodes[static_cast<std::size_t>(i)] == code)
            return i;
    return 0;
}

void fillMessageTable(std::string_view code)
{
    activeTable.fill(nullptr);
    const char* const* table = tableOfCode(code);
    std::copy(table, table + kMessageCount, activeTable.begin());
}

void setLanguageIndex(int index)
{
    languageIndex = index;
}

void initMessageTable(const std::string& code)
{
    fillMessageTable(code);
}

unsigned getLanguageIndex()
{
    return static_cast<unsigned>(languageIndex);
}

std::string getLanguageCode()
{
    if (languageIndex < 0 || languageIndex >= kLanguageCount)
        return {};
    return std::string(kLanguageCodes[static_cast<std::size_t>(languageIndex)]);
}

bool getAvailableLang(const std::string& code)
{
    std::string_view list = kAvailableLanguages;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string_view item = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!code.empty() && item == code)
            return true;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return false;
}

} // namespace util
