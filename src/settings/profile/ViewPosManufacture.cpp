#include "settings/profile/ViewPosManufacture.h"

#include "settings/IniFile.h"
#include "settings/profile/ViewPosDef.h"
#include "util/TextUtil.h"

#include <utility>

namespace {

// The codes of the default set when its section holds no definition: the
// View Code Sequence values of mammography objects, then the abbreviations.
struct BuiltIn {
    const char* code;
    int kind;
};
constexpr BuiltIn kBuiltIn[] = {
    {"R-10224", 0}, {"R-10226", 1}, {"R-10242", 2}, {"R-10228", 3},  {"R-10230", 4},  {"R-10244", 5},
    {"R-102D0", 6}, {"R-40AAA", 7}, {"R-102CF", 8}, {"Y-X1770", 9},  {"Y-X1771", 10}, {"R-1024A", 9},
    {"R-1024B", 10}, {"G-8310", 11}, {"ML", 0},     {"MLO", 1},      {"CC", 2},       {"C-C", 2},
    {"LM", 3},      {"LMO", 4},     {"FB", 5},      {"SIO", 6},      {"ISO", 7},      {"XCC", 8},
    {"XCCL", 9},    {"XCCM", 10},   {"SPECIMEN", 11},
};

} // namespace

ViewPosManufacture::ViewPosManufacture(std::string name) : name(std::move(name)) {}

ViewPosManufacture::~ViewPosManufacture() = default;

void ViewPosManufacture::read(IniFile& file)
{
    definitions.clear();
    const std::string section = name.empty() ? "VIEWPOSITION" : "VIEWPOSITION:" + name;
    std::vector<std::string> keys;
    file.getKeyNames(keys, section, "");
    for (const std::string& key : keys) {
        const std::vector<std::string> fields = util::splitString(file.getString(section, key, ""), ",");
        if (fields.empty())
            continue;
        const int kind = ViewPosDef::kindOfName(fields[0]);
        int laterality = -1;
        if (fields.size() > 1)
            laterality = fields[1] == "R" ? 0 : fields[1] == "L" ? 1 : -1;
        bool horizontal = false;
        bool vertical = false;
        if (fields.size() > 2) {
            horizontal = fields[2] == "180" || fields[2] == "HORZ";
            vertical = fields[2] == "180" || fields[2] == "VERT";
        }
        definitions.push_back(std::make_unique<ViewPosDef>(key, kind, laterality, horizontal, vertical));
    }
    if (name.empty() && definitions.empty())
        for (const BuiltIn& b : kBuiltIn)
            definitions.push_back(std::make_unique<ViewPosDef>(b.code, b.kind, -1, false, false));

    const std::string trimSection = name.empty() ? "TRIMING" : "TRIMING:" + name;
    autoTrim = file.getString(trimSection, "TRIM", "") == "auto";
    trimRect = autoTrim ? RECT{0, 0, 0, 0} : file.getRect(trimSection, "TRIM", RECT{0, 0, 0, 0});
    fillCorner = file.getBool(trimSection, "FILLCORNER", false);
    nippleSearch = file.getBool(trimSection, "NIPPLESEARCH", false);
}

const ViewPosDef* ViewPosManufacture::findCode(const std::string& code) const
{
    for (const auto& d : definitions)
        if (d->getCode() == code)
            return d.get();
    return nullptr;
}
