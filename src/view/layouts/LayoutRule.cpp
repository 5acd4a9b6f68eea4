#include "view/layouts/LayoutRule.h"


#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// The keys a rule's division, placement and fusion use; any other key is a
// series condition.
constexpr std::string_view kPlacementKeys[] = {"TARGET", "COPY", "UNIT", "MANYSTACK", "PANEL", "MARGE", "GROUP",
                                               "TopImageType", "TopImageOffset", "FUSION", "TITLE", "NAME"};

bool isPlacementKey(std::string_view key)
{
    for (std::string_view k : kPlacementKeys)
        if (k == key)
            return true;
    return key.rfind("FUSION", 0) == 0;
}

int toInt(std::string_view text, int fallback)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int v = fallback;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() ? v : fallback;
}

POINT toPair(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return POINT{1, 1};
    POINT p{toInt(text.substr(0, comma), 1), toInt(text.substr(comma + 1), 1)};
    p.x = std::clamp<int>(p.x, 1, 32);
    p.y = std::clamp<int>(p.y, 1, 32);
    return p;
}

int targetOf(std::string_view text)
{
    if (text == "this")
        return LayoutRule::targetThis;
    if (text == "previous" || text == "prev" || text == "past")
        return LayoutRule::targetPrevious;
    if (text == "first")
        return LayoutRule::targetFirst;
    if (text == "sameDate")
        return LayoutRule::targetSameDate;
    if (text == "copy")
        return LayoutRule::targetCopy;
    return LayoutRule::targetNone;
}

int topImageOf(std::string_view text)
{
    if (text == "bottom")
        return LayoutRule::topBottom;
    if (text == "center")
        return LayoutRule::topCenter;
    if (text == "imgno")
        return LayoutRule::topNumber;
    if (text == "none")
        return LayoutRule::topNone;
    return LayoutRule::topFirst;
}

} // namespace

LayoutRule::LayoutRule(const KeyValues& keys)
{
    bool many = false;
    for (const auto& [key, value] : keys) {
        if (key == "TARGET")
            target = targetOf(value);
        else if (key == "COPY")
            copyOf = toInt(value, -1);
        else if (key == "UNIT")
            unit = value == "study" ? unitStudy : value == "many" ? unitMany : unitSeries;
        else if (key == "MANYSTACK")
            many = value == "true" || value == "1";
        else if (key == "PANEL")
            panel = toPair(value);
        else if (key == "MARGE")
            merge = toPair(value);
        else if (key == "GROUP")
            group = toInt(value, 0);
        else if (key == "TopImageType")
            topImageType = topImageOf(value);
        else if (key == "TopImageOffset")
            topImageOffset = toInt(value, 0);
        else if (key == "FUSION")
            fusion = toInt(value, -1);
        else if (!isPlacementKey(key))
            hasSeriesConditions = true;
    }
    if (many)
        unit = unitMany;
}

bool LayoutRule::acceptsStudy(const StudyInfo* study, int dateGroup) const
{
    return study && effectiveGroup() == dateGroup && std::find(targets.begin(), targets.end(), study) != targets.end();
}

bool LayoutRule::matches(const ImageInfo* image, int /*seriesIndex*/) const
{
    return image && !hasSeriesConditions;
}
