#include "util/FlagNameTable.h"

#include "util/TextSearch.h"


bool FlagNameTable::add(std::uint32_t value, std::string name)
{
    if (byValue_.count(value))
        return false;
    byValue_.emplace(value, entries_.size());
    entries_.push_back({value, std::move(name)});
    return true;
}

std::string FlagNameTable::toText(std::int32_t flags) const
{
    const auto bits = static_cast<std::uint32_t>(flags);
    std::string text;
    for (std::uint32_t bit = 0x80000000u; bit != 0; bit >>= 1) {
        if (!(bits & bit))
            continue;
        auto it = byValue_.find(bit);
        if (it != byValue_.end()) {
            text += entries_[it->second].name;
            text += ',';
        }
    }
    while (!text.empty() && text.back() == ',')
        text.pop_back();
    return text;
}

std::string FlagNameTable::toTextFromNumber(std::string_view number) const
{
    return toText(util::leadingInt(number));
}

std::int32_t FlagNameTable::fromText(std::string_view text) const
{
    std::uint32_t flags = 0;
    for (const std::string& token : util::tokenizeText(text, "|,\\")) {
        for (const Entry& e : entries_) {
            if (e.name == token)
                flags |= e.value;
        }
    }
    return static_cast<std::int32_t>(flags);
}

bool FlagNameTable::hasFlag(std::int32_t mask, std::string_view number) const
{
    std::int32_t v = util::leadingInt(number);
    return v != 0 && (v & mask) != 0;
}

void FlagNameTable::clear()
{
    entries_.clear();
    byValue_.clear();
}

namespace util {

FlagNameTable& getFlagNameTable()
{
    static FlagNameTable table;  // thread-safe one-time creation
    return table;
}

} // namespace util
