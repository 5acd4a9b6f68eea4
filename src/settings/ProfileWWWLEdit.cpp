#include "settings/ProfileWWWLEdit.h"

#include "settings/IniFile.h"
#include "util/Messages.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <string_view>

namespace {

constexpr const char* kMouseSection = "MOUSEWWWL";

// A numbered key: "PRESET" and 3 give "PRESET:3".
std::string numbered(const char* prefix, int n)
{
    return std::string(prefix) + ':' + std::to_string(n);
}

constexpr std::array<std::string_view, 4> kTargetNames{"series", "any", "once", "study"};

int targetOf(const std::string& text, int otherwise)
{
    for (std::size_t i = 0; i < kTargetNames.size(); ++i)
        if (text == kTargetNames[i])
            return static_cast<int>(i);
    return otherwise;
}

std::string targetName(int target)
{
    return target >= 0 && target < static_cast<int>(kTargetNames.size())
               ? std::string(kTargetNames[static_cast<std::size_t>(target)])
               : std::string();
}

void readFactors(const IniFile* ini, const std::string& section, const char* key, double fallback, double& level,
                 double& width)
{
    if (!util::splitDoublePair(level, width, ini->getString(section, key, ""), ",")) {
        level = fallback;
        width = fallback;
    }
}

std::string pairText(double first, double second)
{
    return util::formatG(first) + ',' + util::formatG(second);
}

struct DefaultPreset {
    std::uint32_t message;
    double level;
    double width;
};

constexpr DefaultPreset kDefaultPresets[] = {
    {351, -700, 1000}, {352, 30, 400}, {353, 300, 3000}, {354, 80, 350}, {355, 45, 290}, {356, -550, 1500},
};

} // namespace

void ProfileWWWLEdit::load(bool isDefault, const IniFile* ini, const std::string& section)
{
    *this = ProfileWWWLEdit();
    if (!ini)
        return;
    const std::string& s = section;
    exists = isDefault ? true : ini->getBool(s, "EXIST", false);
    extend = ini->getBool(s, "EXTEND", false);

    bool anyPresetText = false;
    for (int n = 1; n <= kPresetCount; ++n) {
        WindowingPresetData& p = presets[static_cast<std::size_t>(n - 1)];
        const std::string text = ini->getString(s, numbered("PRESET", n), "");
        anyPresetText = anyPresetText || !text.empty();
        p.parse(text);
        p.apply = ini->getBool(s, numbered("PRESET_APPLYWWWL", n), true);
        p.percent = ini->getBool(s, numbered("PRESET_PERCENTWWWL", n), false);
        p.lower = ini->getDouble(s, numbered("PRESET_MINWWWL", n), 0, 0, 0);
        p.upper = ini->getDouble(s, numbered("PRESET_MAXWWWL", n), 0, 0, 0);
    }

    std::string target = ini->getString(s, "WWWLTARGET", "");
    if (target.empty())
        target = ini->getString(kMouseSection, "WWWLTARGET", "");
    windowingTarget = targetOf(target, activeStack);
    std::string presetTargetText = ini->getString(s, "WWWLPRESETTARGET", "");
    if (presetTargetText.empty())
        presetTargetText = target;
    presetTarget = targetOf(presetTargetText, activeStack);
    inversionTarget = targetOf(ini->getString(s, "INVERSIONDIBTARGET", ""), selectedStacks);

    std::string anySeries = ini->getString(s, "WWWLANYSERIES", "");
    if (anySeries.empty())
        anySeries = ini->getString(kMouseSection, "WWWLANYSERIES", "");
    windowAnySeries = anySeries == "true";
    windowSameProportion = ini->getBool(s, "WWWLANYPER", false);
    const std::string presetSeries = ini->getString(s, "WWWLPRESETANYSERIES", "");
    presetAnySeries = presetSeries.empty() ? windowAnySeries : presetSeries == "true";
    const std::string inversionSeries = ini->getString(s, "INVERSIONANYSERIES", "");
    inversionAnySeries = inversionSeries.empty() || inversionSeries == "true";

    const std::string drag = ini->getString(s, "DragWindowingType", "");
    dragMethod = drag == "high" ? dragUpper : drag == "low" ? dragLower : dragNormal;
    dragFixed = ini->getBool(s, "DragFix", true);
    readFactors(ini, s, "DragWindowing", 1, dragLevelFactor, dragWidthFactor);
    altDragFixed = ini->getBool(s, "DragFixAlt", true);
    readFactors(ini, s, "DragWindowingAlt", 10, altDragLevelFactor, altDragWidthFactor);
    readFactors(ini, s, "KeyWindowing", 1, keyLevelFactor, keyWidthFactor);

    invertMonochrome1 = ini->getBool(s, "InvertMono1", false);
    barRangeFixed = ini->getBool(s, "WWWLBarFix", false);
    barRangeByRatio = ini->getBool(s, "WWWLBarRaitoFix", false);
    barMinimum = ini->getDouble(s, "WWWLBarMin", 0, 0, 0);
    barMaximum = ini->getDouble(s, "WWWLBarMax", 30, 0, 0);
    barRatio = ini->getDouble(s, "WWWLBarRaito", 120, 0, 0);
    for (int n = 1; n <= kBarPresetCount; ++n)
        barPresets[static_cast<std::size_t>(n - 1)].parse(ini->getString(s, numbered("WWWLBarPreset", n), ""));
    barDragUnit = util::leadingDouble(ini->getString(s, "WWWLRound", "1.0"));
    if (barDragUnit == 0)
        barDragUnit = 1;

    optimizeFullRange = ini->getBool(s, "FullRange", false);
    if (!util::splitIntPair(optimizeLower, optimizeUpper, ini->getString(s, "OptimizeParam:Range", ""), ",")) {
        optimizeLower = 5;
        optimizeUpper = 95;
    }
    optimizeSlope = ini->getInt(s, "OptimizeParam:Slope", 100, 0, 0);
    optimizeOffset = util::leadingDouble(ini->getString(s, "OptimizeParam:Offset", "0"));

    if (isDefault && !anyPresetText) {
        for (std::size_t i = 0; i < std::size(kDefaultPresets); ++i) {
            const DefaultPreset& d = kDefaultPresets[i];
            presets[i].assign(true, util::getMessage(d.message), d.level, d.width, 0, 0, true, false, 0, 0, 0, "");
        }
    }
}

void ProfileWWWLEdit::save(bool isDefault, IniFile* ini, const std::string& section) const
{
    if (!ini)
        return;
    const std::string& s = section;
    if (!isDefault)
        ini->setBool(s, "EXIST", exists);
    ini->setBool(s, "EXTEND", extend);
    for (int n = 1; n <= kPresetCount; ++n) {
        const WindowingPresetData& p = presets[static_cast<std::size_t>(n - 1)];
        if (!p.valid) {
            ini->setString(s, numbered("PRESET", n), "");
            continue;
        }
        ini->setString(s, numbered("PRESET", n), p.toText());
        ini->setBool(s, numbered("PRESET_APPLYWWWL", n), p.apply);
        ini->setBool(s, numbered("PRESET_PERCENTWWWL", n), p.percent);
        ini->setDouble(s, numbered("PRESET_MINWWWL", n), p.lower);
        ini->setDouble(s, numbered("PRESET_MAXWWWL", n), p.upper);
    }
    ini->setString(s, "WWWLTARGET", targetName(windowingTarget));
    ini->setString(s, "WWWLPRESETTARGET", targetName(presetTarget));
    ini->setString(s, "INVERSIONDIBTARGET", targetName(inversionTarget));
    ini->setBool(s, "WWWLANYSERIES", windowAnySeries);
    ini->setBool(s, "WWWLANYPER", windowSameProportion);
    ini->setBool(s, "WWWLPRESETANYSERIES", presetAnySeries);
    ini->setBool(s, "INVERSIONANYSERIES", inversionAnySeries);
    ini->setString(s, "DragWindowingType",
                   dragMethod == dragUpper ? "high" : dragMethod == dragLower ? "low" : "normal");
    ini->setBool(s, "DragFix", dragFixed);
    ini->setString(s, "DragWindowing", pairText(dragLevelFactor, dragWidthFactor));
    ini->setBool(s, "DragFixAlt", altDragFixed);
    ini->setString(s, "DragWindowingAlt", pairText(altDragLevelFactor, altDragWidthFactor));
    ini->setString(s, "KeyWindowing", pairText(keyLevelFactor, keyWidthFactor));
    ini->setBool(s, "InvertMono1", invertMonochrome1);
    ini->setBool(s, "WWWLBarFix", barRangeFixed);
    ini->setBool(s, "WWWLBarRaitoFix", barRangeByRatio);
    ini->setDouble(s, "WWWLBarMin", barMinimum);
    ini->setDouble(s, "WWWLBarMax", barMaximum);
    ini->setDouble(s, "WWWLBarRaito", barRatio);
    for (int n = 1; n <= kBarPresetCount; ++n) {
        const BarPresetData& b = barPresets[static_cast<std::size_t>(n - 1)];
        ini->setString(s, numbered("WWWLBarPreset", n), b.valid ? b.toText() : std::string());
    }
    ini->setString(s, "WWWLRound", util::formatG(barDragUnit));
    ini->setBool(s, "FullRange", optimizeFullRange);
    ini->setString(s, "OptimizeParam:Range", std::to_string(optimizeLower) + ',' + std::to_string(optimizeUpper));
    ini->setInt(s, "OptimizeParam:Slope", optimizeSlope);
    ini->setString(s, "OptimizeParam:Offset", util::formatG(optimizeOffset));
}

void ProfileWWWLEdit::copyKeys(IniFile* target, const IniFile* source, const std::string& section)
{
    if (!target || !source)
        return;
    target->copyValue(*source, section, "EXIST");
    for (int n = 1; n <= kPresetCount; ++n)
        target->copyValue(*source, section, numbered("PRESET", n));
    for (const char* key : {"DragWindowing", "DragWindowingAlt", "KeyWindowing", "WWWLRound", "OptimizeParam:Range",
                            "OptimizeParam:Slope", "OptimizeParam:Offset"})
        target->copyValue(*source, section, key);
}

std::unique_ptr<ProfileWWWLEdit> ProfileWWWLEdit::clone(const ProfileWWWLEdit& other)
{
    auto copy = std::make_unique<ProfileWWWLEdit>();
    copy->copyFrom(other);
    return copy;
}
