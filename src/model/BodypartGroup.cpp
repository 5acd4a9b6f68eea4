#include "model/BodypartGroup.h"

#include "util/TextSearch.h"

BodypartGroup& BodypartGroup::instance()
{
    static BodypartGroup table;
    return table;
}

void BodypartGroup::setGroups(std::map<int, std::string> groups)
{
    groups_ = std::move(groups);
}

std::string BodypartGroup::lookup(std::string_view bitsText) const
{
    const std::int32_t bits = util::leadingInt(bitsText);
    std::string out;
    for (const auto& [bit, name] : groups_) {
        if (bit == 0 || (bits & bit) != bit)
            continue;
        if (!out.empty())
            out += ',';
        out += name;
    }
    return out;
}
