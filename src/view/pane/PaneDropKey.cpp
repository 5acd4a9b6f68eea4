#include "view/pane/PaneDropKey.h"

#include <charconv>

namespace {

struct SourceRule {
    const char* id;
    PaneDropKey::Rule rule;
};
constexpr SourceRule kSourceRules[] = {
    {"PLIL", PaneDropKey::Rule::Pane},          {"PLIS", PaneDropKey::Rule::Stereo},
    {"PLIR", PaneDropKey::Rule::Fusion},        {"PHLI", PaneDropKey::Rule::HistoryList},
    {"PHTH", PaneDropKey::Rule::Thumbnails},    {"SRLW", PaneDropKey::Rule::Thumbnails},
    {"PHTR", PaneDropKey::Rule::ThumbnailsRight}, {"SRLR", PaneDropKey::Rule::ThumbnailsRight},
    {"PHLP", PaneDropKey::Rule::Palette},       {"PRTH", PaneDropKey::Rule::PerfusionResults},
    {"ACCO", PaneDropKey::Rule::Accordion},     {"SRTH", PaneDropKey::Rule::SeriesStrip},
    {"STHW", PaneDropKey::Rule::StudyHeader},
};

std::string valueOf(const MFCUtil::DragPayloadMap& map, const char* key)
{
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

} // namespace

int PaneDropKey::parseIndex(const std::string& text)
{
    // Plain decimal digits only: no sign, no spaces, nothing after them,
    // and within an int.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return -1;
    return value;
}

PaneDropKey PaneDropKey::resolve(const MFCUtil::DragPayloadMap& map, const std::string& ownClass)
{
    PaneDropKey key;
    const auto appClass = map.find("APPC");
    if (appClass == map.end() || appClass->second != ownClass) {
        key.rule = Rule::Ignored;
        return key;
    }
    const std::string source = valueOf(map, "SRID");
    for (const SourceRule& entry : kSourceRules)
        if (source == entry.id)
            key.rule = entry.rule;
    const std::string type = valueOf(map, "TYPE");
    key.source = type == "LIST" ? Source::SeriesList : type == "OTHE" ? Source::Other : Source::MainView;
    // Only the stereo and fusion drags name the other stacks.
    if (key.source == Source::Other && key.rule != Rule::Stereo && key.rule != Rule::Fusion)
        key.source = Source::MainView;
    key.index = parseIndex(valueOf(map, "FRIX"));
    const bool needsIndex = key.rule == Rule::Pane || key.rule == Rule::Stereo ||
                            key.rule == Rule::Fusion || key.rule == Rule::StudyHeader;
    if (needsIndex && key.index < 0)
        return PaneDropKey{Rule::Ignored};
    return key;
}
