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

void BodypartGroup::read(const IniFile& ini)
{
    for (const std::string& name : readPatternSetList(ini, "BODYPART_GROUP"))
        sets_[name].read(ini, "BODYPART_GROUP", name);
    defaultSet_.read(ini, "BODYPART_GROUP", defaultPatternSetName());
}

const PatternGroupSet& BodypartGroup::find(const std::string& name) const
{
    const auto it = sets_.find(name);
    return it == sets_.end() ? defaultSet_ : it->second;
}
