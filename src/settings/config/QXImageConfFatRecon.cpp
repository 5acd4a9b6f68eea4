// [FAT], the thresholds, counts and colours of the visceral and
// subcutaneous fat measurement, followed by the two fat-history graph
// settings (made anew and loaded at every load); then [RECON], the
// thin-slice projections offered and six projection presets.

#include "analysis/OptionFatGraphData.h"
#include "settings/config/ScreeningToSpineSections.h"
#include "util/TextUtil.h"

#include <charconv>
#include <memory>

namespace ScreeningToSpine {

namespace {

const char* const kFatSection = "FAT";
const char* const kReconSection = "RECON";

const SettingWord kPressModes[] = {{0, "ave"}, {1, "mip"}, {2, "minip"}};

template <class M, class D>
void fatRow(Section& t, const char* section, const char* key, M Conf::*member, D def)
{
    MenuToMeasure::addInOrder(t, Section::value(section, key, member, def));
}

// Decimal digits after leading blanks and an optional sign, up to the first
// other character; none, or a number beyond 32 bits, gives 0.
std::int32_t leadingNumber(const std::string& text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p != end && *p == '+')
        ++p;
    std::int32_t value = 0;
    const auto result = std::from_chars(p, end, value);
    return result.ec == std::errc() ? value : 0;
}

void loadFatGraphs(Conf& c, SettingsIo& io)
{
    c.fatGraph = std::make_unique<OptionFatGraphData>();
    c.fatGraph->load(io.ini(Conf::kViewerIni));
    c.fatGraphPrint = std::make_unique<OptionFatGraphDataPrint>();
    c.fatGraphPrint->load(io.ini(Conf::kViewerIni));
}

void saveFatGraphs(Conf& c, SettingsIo& io)
{
    if (c.fatGraph)
        c.fatGraph->save(io.ini(Conf::kViewerIni));
    if (c.fatGraphPrint)
        c.fatGraphPrint->save(io.ini(Conf::kViewerIni));
}

Section::Row pressRow(int n)
{
    return Section::custom<std::string>(
        kReconSection, "PRESS" + std::to_string(n),
        [n](const Conf& c) { return Conf::pressPresetText(c.pressPresets[n]); },
        [n](Conf& c, std::string text) { Conf::parsePressPreset(text, c.pressPresets[n]); }, std::string());
}

} // namespace

const Section& fatAndThinSlice()
{
    static const Section s = [] {
        Section t("fat analysis and thin-slice presets");
        fatRow(t, kFatSection, "COUNT", &Conf::fatCount, 36);
        fatRow(t, kFatSection, "BODY:LOW", &Conf::fatBodyLow, -160.0);
        fatRow(t, kFatSection, "BODY:HIGH", &Conf::fatBodyHigh, 1000.0);
        fatRow(t, kFatSection, "FAT:LOW", &Conf::fatLow, -160.0);
        fatRow(t, kFatSection, "FAT:HIGH", &Conf::fatHigh, -60.0);
        fatRow(t, kFatSection, "THICK", &Conf::fatThick, 2);
        fatRow(t, kFatSection, "DISTANCE", &Conf::fatDistance, 5);
        fatRow(t, kFatSection, "FILTERCOUNT", &Conf::fatFilterCount, 1);
        fatRow(t, kFatSection, "SUBCUT1", &Conf::fatSubcutColor1, makeColorRef(255, 0, 0));
        fatRow(t, kFatSection, "SUBCUT2", &Conf::fatSubcutColor2, makeColorRef(128, 0, 0));
        fatRow(t, kFatSection, "INNER1", &Conf::fatInnerColor1, makeColorRef(0, 0, 255));
        fatRow(t, kFatSection, "INNER2", &Conf::fatInnerColor2, makeColorRef(0, 0, 128));
        t.loadHook("fat-history graphs", loadFatGraphs);
        t.saveHook("fat-history graphs", saveFatGraphs);
        fatRow(t, kReconSection, "THIN_AVERAGE", &Conf::thinAverage, false);
        fatRow(t, kReconSection, "THIN_MIP", &Conf::thinMip, true);
        fatRow(t, kReconSection, "THIN_MINIP", &Conf::thinMinip, true);
        for (int n = 0; n < Conf::kPressPresetCount; ++n)
            MenuToMeasure::addInOrder(t, pressRow(n));
        return t;
    }();
    return s;
}

} // namespace ScreeningToSpine

void QXImageConf::parsePressPreset(const std::string& text, PressPreset& preset)
{
    const std::vector<std::string> items = util::splitString(text, ",");
    if (items.size() < 2) {
        preset = PressPreset{};
        return;
    }
    int mode = 1;
    preset.mode = SettingText::numberOf(ScreeningToSpine::kPressModes, items[0], mode) ? mode : 1;
    preset.first = ScreeningToSpine::leadingNumber(items[1]);
    if (items.size() > 2)
        preset.second = ScreeningToSpine::leadingNumber(items[2]);
    const std::int32_t onOff = items.size() > 3 ? ScreeningToSpine::leadingNumber(items[3]) : -1;
    preset.onOff = onOff == 0 || onOff == 1 ? onOff : -1;
}

std::string QXImageConf::pressPresetText(const PressPreset& preset)
{
    return SettingText::nameOf(ScreeningToSpine::kPressModes, preset.mode) + "," + std::to_string(preset.first) + "," +
           std::to_string(preset.second) + "," + std::to_string(preset.onOff);
}
