#include "settings/profile/SeriesMatchingParam.h"

#include "settings/IniFile.h"
#include "settings/profile/PatternGroup.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace {

struct MatchingItem {
    const char* stem;
    int method;
};

const MatchingItem kMatchingItems[SeriesMatchingParam::kItemCount] = {
    {"SERIES_NUMBER", 1},  {"SUBSERIES_NUMBER", 1},      {"MODALITY", 1},
    {"BODYPART", 512},     {"PROTOCOL_NAME", 4096},      {"SERIES_DESCRIPTION", 4096},
    {"PANE", 1},           {"SLICE_THICKNESS", 16},      {"WWWL", 256},
};

double clampUnit(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// The leading decimal number of a priority text (blanks, sign, digits with
// a point, exponent) and where the rest begins; 0 and the whole text when
// there is none.
double leadingNumber(const std::string& text, std::size_t& rest)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const bool digitFirst = i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
    const bool pointFirst = i + 1 < text.size() && text[i] == '.' &&
                            std::isdigit(static_cast<unsigned char>(text[i + 1]));
    double value = 0;
    if (digitFirst || pointFirst) {
        const auto r = std::from_chars(text.data() + i, text.data() + text.size(), value);
        if (r.ec == std::errc()) {
            rest = static_cast<std::size_t>(r.ptr - text.data());
            return negative ? -value : value;
        }
        if (r.ec == std::errc::result_out_of_range) {
            rest = static_cast<std::size_t>(r.ptr - text.data());
            return negative ? -1e308 : 1e308;
        }
    }
    rest = 0;
    return 0;
}

} // namespace

const char* SeriesMatchingParam::itemStem(int index)
{
    return index >= 0 && index < kItemCount ? kMatchingItems[index].stem : "";
}

int SeriesMatchingParam::defaultMethod(int index)
{
    return index >= 0 && index < kItemCount ? kMatchingItems[index].method : 0;
}

double SeriesMatchingParam::Subitem::getWeight() const
{
    const double a = std::max(0.0, weightLower);
    const double b = std::max(0.0, weightUpper);
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    return lo + (hi - lo) * clampUnit(priority);
}

std::string SeriesMatchingParam::Subitem::getPriorityText() const
{
    switch (mode) {
    case kIgnore:
        return util::getMessage(msg::Ignore_3040);
    case kMandatory:
        return util::getMessage(msg::Mandatory_3041);
    case kWeighted: {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", getWeight());
        return text;
    }
    default:
        return util::getMessage(msg::Unknown_2692);
    }
}

SeriesMatchingParam::Item::Item()
{
    for (int i = 0; i < kItemCount; ++i)
        subitems[static_cast<std::size_t>(i)].method = kMatchingItems[i].method;
}

const SeriesMatchingParam::Subitem& SeriesMatchingParam::Item::getSubitem(int index) const
{
    if (index < 0 || index >= kItemCount)
        throw std::out_of_range("series matching: no item " + std::to_string(index));
    return subitems[static_cast<std::size_t>(index)];
}

void SeriesMatchingParam::Item::read(const std::string& name, const IniFile& ini)
{
    const std::string section = "SERIES_MATCHING:" + name;
    sameBodypart = ini.getBool(section, "SAME_BODYPART", sameBodypart);
    threshold = clampUnit(ini.getDouble(section, "THRESHOLD", threshold, 0, 0));
    const double wmin = std::max(0.0, ini.getDouble(section, "WEIGHT_MIN", 0, 0, 0));
    const double wmax = std::max(0.0, ini.getDouble(section, "WEIGHT_MAX", 10, 0, 0));
    for (int i = 0; i < kItemCount; ++i) {
        Subitem& s = subitems[static_cast<std::size_t>(i)];
        const std::string stem = kMatchingItems[i].stem;
        const std::string priority = ini.getValue(section, stem + "_PRIORITY", "");
        if (!priority.empty()) {
            std::size_t restAt = 0;
            const double number = leadingNumber(priority, restAt);
            const std::string rest = util::upperAscii(util::trimText(priority.substr(restAt)));
            if (rest.empty()) {
                s.mode = kWeighted;
                s.priority = clampUnit(number);
            } else {
                s.mode = rest == "CRITICAL" ? kMandatory : kIgnore;
            }
        }
        s.weightUpper = std::max(s.weightUpper, wmin);
        s.weightLower = wmax;
        if (s.weightLower > s.weightUpper)
            std::swap(s.weightLower, s.weightUpper);
        s.method = ini.getInt(section, stem + "_METHOD", s.method, 0, 0);
        s.caseSensitive = ini.getBool(section, stem + "_CASESENSITIVE", s.caseSensitive);
    }
}

void SeriesMatchingParam::read(const IniFile& ini)
{
    for (const std::string& name : readPatternSetList(ini, "SERIES_MATCHING"))
        named[name].read(name, ini);
    defaultItem.read(defaultPatternSetName(), ini);
}

const SeriesMatchingParam::Item& SeriesMatchingParam::find(const std::string& name) const
{
    const auto it = named.find(name);
    return it == named.end() ? defaultItem : it->second;
}
