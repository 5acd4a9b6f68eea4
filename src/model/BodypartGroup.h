#pragma once

// The application's table of body-part groups: group bits to group names.
// Created empty on first use; the start-up settings fill it.

#include "settings/profile/PatternGroup.h"

#include <map>
#include <string>
#include <string_view>

class IniFile;

class BodypartGroup {
public:
    static BodypartGroup& instance();

    void setGroups(std::map<int, std::string> groups);
    // The names of the groups whose bits are set in the decimal value of the
    // text, joined by ","; empty when none is.
    std::string lookup(std::string_view bitsText) const;

    // The body-part group sets of the series matching: [BODYPART_GROUP]
    // LIST names the sets (modalities), each read from
    // [BODYPART_GROUP:<name>:001] and on, the default set under the default
    // name; read from the common settings at start-up. A later read appends.
    void read(const IniFile& ini);
    // The set of exactly that name, else the default set.
    const PatternGroupSet& find(const std::string& name) const;

private:
    BodypartGroup() = default;
    std::map<int, std::string> groups_;
    PatternGroupSet defaultSet_;
    std::map<std::string, PatternGroupSet> sets_;
};
