#include "settings/profile/ViewPosDef.h"

#include <array>
#include <utility>

namespace {

struct Kind {
    const char* name;
    int group;
};

constexpr std::array<Kind, ViewPosDef::kKindCount> kKinds{{
    {"ML", 0}, {"MLO", 0}, {"CC", 2}, {"LM", 3}, {"LMO", 3}, {"FB", 5}, {"SIO", 6},
    {"ISO", 7}, {"XCC", 8}, {"XCCL", 8}, {"XCCM", 8}, {"SPECIMEN", 11}, {"XTABLE", 12}, {"ECC", 13},
}};

bool inTable(int kind) { return kind >= 0 && kind < ViewPosDef::kKindCount; }

} // namespace

ViewPosDef::ViewPosDef(std::string code, int kind, int laterality, bool flipHorizontal, bool flipVertical)
    : code(std::move(code)), kind(kind), laterality(laterality), flipHorizontal(flipHorizontal),
      flipVertical(flipVertical)
{
}

std::string ViewPosDef::kindName(int kind)
{
    return inTable(kind) ? kKinds[std::size_t(kind)].name : "";
}

int ViewPosDef::kindGroup(int kind)
{
    return inTable(kind) ? kKinds[std::size_t(kind)].group : -1;
}

int ViewPosDef::kindOfName(const std::string& word)
{
    for (int k = 0; k < kKindCount; ++k)
        if (word == kKinds[std::size_t(k)].name)
            return k;
    return -1;
}

std::string ViewPosDef::lateralityName(int laterality)
{
    return laterality == 0 ? "R" : laterality == 1 ? "L" : "";
}
