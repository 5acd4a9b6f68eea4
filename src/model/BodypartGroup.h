#pragma once

// The application's table of body-part groups: group bits to group names.
// Created empty on first use; the start-up settings fill it.

#include <map>
#include <string>
#include <string_view>

class BodypartGroup {
public:
    static BodypartGroup& instance();

    void setGroups(std::map<int, std::string> groups);
    // The names of the groups whose bits are set in the decimal value of the
    // text, joined by ","; empty when none is.
    std::string lookup(std::string_view bitsText) const;

private:
    BodypartGroup() = default;
    std::map<int, std::string> groups_;
};
