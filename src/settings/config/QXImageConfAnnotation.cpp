// [ANNOTATION]: how annotations are entered and drawn (entry switches,
// colour and width choices, cursors and grip handles, fixed texts, the
// palette command lists) and, read at their places inside it, the
// measurement settings: the cardio-thoracic ratio, the four result formats,
// the precise circle ROI presets ([PRECISECIRRCLE_ROI_PRESET]), SUV and
// peak, the MTV presets ([MTV_PRESET]), the automatic area ([AUTOAREA]) and
// the echo calibration ([ECHOCALIBRATION]). Some of these are values the
// annotation and measurement classes share; they are handed over through
// their setters and saved from their getters.

#include "settings/config/MenuToMeasureSections.h"

#include "annotation/AntCRatio.h"
#include "annotation/AntCircle.h"
#include "annotation/AntFree.h"
#include "annotation/AntObject.h"
#include "annotation/MeasureROI.h"
#include "annotation/MeasureResultCtrl.h"
#include "annotation/MeasureVOI.h"
#include "image/draw/DrawUtil.h"
#include "settings/IniFile.h"
#include "ui/base/CommandTable.h"
#include "util/TextUtil.h"

namespace MenuToMeasure {

namespace {

const char* const kAnt = "ANNOTATION";
const char* const kPrecise = "PRECISECIRRCLE_ROI_PRESET";
const char* const kAutoArea = "AUTOAREA";
const char* const kMtv = "MTV_PRESET";

const SettingWord kCratioTypes[] = {{1, "type1"}, {2, "type2"}, {3, "type3"}};
const SettingWord kPreciseDispTypes[] = {{0, "dia"}, {1, "area"}};
const SettingWord kSuvTypes[] = {{0, "SUVbw"}, {1, "SUVlbm"}, {2, "SUVbsa"}};
const SettingWord kPeakTypes[] = {{0, "none"}, {1, "max"}, {2, "hiregion"}};
const SettingWord kTrackerTypes[] = {{0, "normal"}, {1, "rect"}, {2, "circle"}, {3, "cross"}};
const SettingWord kTrackerSizes[] = {{4, "small"}, {6, "midium"}, {12, "large"}};

const COLORREF kAntColorDefaults[13] = {
    makeColorRef(255, 255, 255), makeColorRef(0, 0, 0),     makeColorRef(64, 64, 64),  makeColorRef(128, 128, 128),
    makeColorRef(192, 192, 192), makeColorRef(255, 0, 0),   makeColorRef(0, 255, 0),   makeColorRef(0, 0, 255),
    makeColorRef(0, 255, 255),   makeColorRef(255, 0, 255), makeColorRef(255, 255, 0), makeColorRef(255, 200, 0),
    makeColorRef(255, 175, 175)};
const std::int32_t kAntWidthDefaults[6] = {1, 2, 4, 6, 8, 10};
const std::int32_t kAntFontSizes[16] = {80, 90, 100, 110, 120, 130, 140, 150, 160, 180, 200, 220, 250, 280, 320, 400};

// The palette lists: key, palette kind of the default commands, default
// text, saved.
struct PaletteKey {
    Conf::Palette palette;
    const char* key;
    int kind;
    const char* defaultText;
    bool saved;
};
const PaletteKey kPaletteKeys[] = {
    {Conf::kPaletteAnt, "PALETTE:ANT", 1, "", true},
    {Conf::kPaletteMarking, "PALETTE:MARKING", 2, "", true},
    {Conf::kPaletteMeasure, "PALETTE:MEASURE", 3, "", true},
    {Conf::kPaletteOperation, "PALETTE:OPERATION", 8, "", true},
    {Conf::kPalettePerfusion, "PALETTE:PERFUSIONANALYSIS", 9,
     "PERFANALYS_ROI_SELECT,PERFANALYS_ROI_CHECK_CONFIRM,PERFANALYS_ROI_LV,PERFANALYS_ROI_SPV,PERFANALYS_ROI_SMV,"
     "PERFANALYS_ROI_RRV,PERFANALYS_ROI_IVC,PERFANALYS_ROI_AAO,PERFANALYS_ROI_PV,PERFANALYS_ROI_SPLEEN,"
     "PERFANALYS_ROI_LIVER,PERFANALYS_ROI_MUSCLE,PERFANALYS_ROI_TIME_T1,PERFANALYS_ROI_DOANALYZE,"
     "PERFANALYS_ROI_DODPIDSI,PERFANALYS_ROIs_CLIPBOARD,PERFANALYS_ROI_JUMP_DISTANCE_SETTING",
     false},
};
constexpr int kPaletteGroup = 4;

std::string antKey(const char* name, int n)
{
    return std::string(name) + std::to_string(n);
}

std::string antIndexedKey(const char* name, int n)
{
    return std::string(name) + ":" + std::to_string(n);
}

// The perfusion formats C and D take part only when the start-up ini is
// there and switches the perfusion analysis on.
bool perfusionFormatsOn(const SettingsIo& io)
{
    return io.ini(Conf::kStartupIni) &&
           io.readBool(Conf::kStartupIni, "PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", false);
}

void loadResultFormats(Conf& c, SettingsIo& io)
{
    IniFile* ini = io.ini(Conf::kViewerIni);
    for (int i = 0; i < 2; ++i) {
        auto& format = c.measureFormats[static_cast<std::size_t>(i)];
        format = std::make_unique<MeasureResultCtrl>();
        format->loadSettings(ini, Conf::measureFormatSection(i));
    }
    if (!perfusionFormatsOn(io))
        return;
    for (int i = 2; i < Conf::kMeasureFormatCount; ++i) {
        auto& format = c.measureFormats[static_cast<std::size_t>(i)];
        format = std::make_unique<MeasureResultCtrl>();
        if (ini && ini->hasSection(Conf::measureFormatSection(i)))
            format->loadSettings(ini, Conf::measureFormatSection(i));
    }
}

void saveResultFormats(Conf& c, SettingsIo& io)
{
    IniFile* ini = io.ini(Conf::kViewerIni);
    const int count = perfusionFormatsOn(io) ? Conf::kMeasureFormatCount : 2;
    for (int i = 0; i < count; ++i) {
        if (const auto& format = c.measureFormats[static_cast<std::size_t>(i)])
            format->saveSettings(ini, Conf::measureFormatSection(i));
    }
}

// With no MTV preset set at all the first four take the standard
// thresholds.
void loadMtvPresets(Conf& c, SettingsIo& io)
{
    mtvPresets().load(c, io);
    for (const Conf::MtvPreset& p : c.mtvPresets) {
        if (p.value != 0.0 || p.type != 0)
            return;
    }
    c.mtvPresets[0] = {41.0, 0};
    c.mtvPresets[1] = {50.0, 0};
    c.mtvPresets[2] = {70.0, 0};
    c.mtvPresets[3] = {2.5, 1};
}

void loadPalettes(Conf& c, SettingsIo& io)
{
    for (const PaletteKey& p : kPaletteKeys) {
        std::vector<int>& list = c.paletteCommands[static_cast<std::size_t>(p.palette)];
        const std::string text = io.readText(Conf::kViewerIni, kAnt, p.key, p.defaultText);
        const std::vector<std::string> items = util::splitString(text, ",");
        list.clear();
        // An item that names no command ("-" among them) is a separator.
        for (const std::string& item : items) {
            const CommandEntry* entry = CommandTable::findByName(item);
            list.push_back(entry ? entry->id : 0);
        }
        if (items.empty())
            CommandTable::getDefaultCommands(list, kPaletteGroup, p.kind);
    }
}

void savePalettes(Conf& c, SettingsIo& io)
{
    for (const PaletteKey& p : kPaletteKeys) {
        if (p.saved)
            io.writeText(Conf::kViewerIni, kAnt, p.key,
                         joinCommandNames(c.paletteCommands[static_cast<std::size_t>(p.palette)], true));
    }
}

template <class M, class D>
void antRow(Section& t, const char* section, const char* key, M Conf::*member, D def)
{
    addInOrder(t, Section::value(section, key, member, def));
}

// A shared number saved as a word: values outside the table are saved as
// the word of 0.
template <class Get, class Set>
void sharedWord(Section& t, const char* section, const char* key, Get get, Set set, SettingWords words,
                const char* defaultText, std::int32_t count)
{
    Section::Row r = shared<std::int32_t>(section, key, get, set, 0);
    r.kind = SettingKind::word;
    r.words = words;
    r.defaultText = defaultText;
    r.get = [get, count](const Conf&) {
        const std::int32_t v = get();
        return SettingValue(std::int32_t(v >= 0 && v < count ? v : 0));
    };
    addInOrder(t, std::move(r));
}

} // namespace

const Section& mtvPresets()
{
    static const Section s = [] {
        Section t("MTV presets");
        for (int n = 1; n <= 15; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            addInOrder(t, at<double>(kMtv, antIndexedKey("MTV_PRESET_VAL", n),
                                     [i](auto& c) -> auto& { return c.mtvPresets[i].value; }, 0.0));
            addInOrder(t, at<std::int32_t>(kMtv, antIndexedKey("MTV_PRESET_TYPE", n),
                                           [i](auto& c) -> auto& { return c.mtvPresets[i].type; }, 0));
        }
        return t;
    }();
    return s;
}

const Section& annotationAndMeasurement()
{
    static const Section s = [] {
        Section t("annotation and measurement");
        // Entry behaviour.
        antRow(t, kAnt, "PREVSTATELOAD", &Conf::antPrevStateLoad, false);
        antRow(t, kAnt, "IMECONTROL", &Conf::antImeControl, false);
        antRow(t, kAnt, "ANTONFLAG", &Conf::antOnFlag, false);
        antRow(t, kAnt, "AUTO_NUMBER", &Conf::antAutoNumber, false);
        antRow(t, kAnt, "NUMBER_OF_STACK", &Conf::antNumberOfStack, false);
        antRow(t, kAnt, "ARROWTEXT", &Conf::antArrowText, true);
        antRow(t, kAnt, "ENTERFINISH", &Conf::antEnterFinish, false);
        antRow(t, kAnt, "QUICKARROWLENGTH", &Conf::quickArrowLength, 20);
        antRow(t, kAnt, "INITIAL_NO_SELECT", &Conf::antInitialNoSelect, false);
        antRow(t, kAnt, "ANT_NO_ZOOM_WIDTH", &Conf::antNoZoomWidth, false);
        antRow(t, kAnt, "WARN_UNSAVED_DATA", &Conf::antWarnUnsavedData, false);

        // The cardio-thoracic ratio.
        addInOrder(t, Section::word(kAnt, "CRATIO", &Conf::cratioType, kCratioTypes, 0));
        addInOrder(t, shared<bool>(kAnt, "CRATIO:DRAW_BICOLOR", AntCRatio::isDrawBicolor, AntCRatio::setDrawBicolor,
                                   false));
        addInOrder(t, shared<COLORREF>(kAnt, "CRATIO:BREAST_COLOR", AntCRatio::getBreastColor,
                                       AntCRatio::setBreastColor, makeColorRef(255, 0, 0)));
        addInOrder(t, shared<COLORREF>(kAnt, "CRATIO:HART_COLOR", AntCRatio::getHeartColor, AntCRatio::setHeartColor,
                                       makeColorRef(0, 0, 255)));

        // The result formats.
        t.loadHook("result formats", loadResultFormats).saveHook("result formats", saveResultFormats);
        antRow(t, kAnt, "EVERYCOPY_RESULT", &Conf::everyCopyResult, false);

        // Colour and width choices.
        for (int n = 1; n <= 13; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            addInOrder(t, at<COLORREF>(kAnt, antKey("COLOR", n), [i](auto& c) -> auto& { return c.antColors[i]; },
                                       kAntColorDefaults[i]));
        }
        antRow(t, kAnt, "COLOR_CYCLE", &Conf::antColorCycle, false);
        for (int n = 1; n <= 6; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            addInOrder(t, at<std::int32_t>(kAnt, antKey("WIDTH", n),
                                           [i](auto& c) -> auto& { return c.antWidths[i]; }, kAntWidthDefaults[i]));
        }
        t.loadHook("font sizes", [](Conf& c, SettingsIo&) {
            std::copy(std::begin(kAntFontSizes), std::end(kAntFontSizes), c.antFontSizes.begin());
        });

        // The precise circle ROI.
        Section::Row disp =
            Section::word(kPrecise, "PRECISECIRCLE_ROI_DISP_TYPE", &Conf::preciseCircleDispType, kPreciseDispTypes, 0,
                          "dia");
        disp.get = [](const Conf& c) { return SettingValue(std::int32_t(c.preciseCircleDispType == 1 ? 1 : 0)); };
        addInOrder(t, std::move(disp));
        for (int i = 0; i < 5; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            addInOrder(t, at<double>(kPrecise, antIndexedKey("PRECISECIRCLE_ROI_PRESET_VALUE", i),
                                     [k](auto& c) -> auto& { return c.preciseCirclePresets[k]; }, 10.0 * (i + 1)));
        }

        // SUV and peak.
        sharedWord(t, kAnt, "SUVTYPE", MeasureROI::getSuvType, MeasureROI::setSuvType, kSuvTypes, "SUVbw", 3);
        sharedWord(t, kAnt, "PEAKTYPE", MeasureROI::getPeakType, MeasureROI::setPeakType, kPeakTypes, "none", 3);
        addInOrder(t, shared<std::int32_t>(kAnt, "PEAKSIZE", MeasureROI::getPeakSize, MeasureROI::setPeakSize, 12));
        sharedWord(t, kAnt, "PEAKTYPEVOI", MeasureVOI::getPeakType, MeasureVOI::setPeakType, kPeakTypes, "none", 3);
        addInOrder(t, shared<double>(kAnt, "PEAKVOLUMEVOI", MeasureVOI::getPeakVolume, MeasureVOI::setPeakVolume,
                                     1000.0));

        // The MTV presets (saved much later) and the lean-body-mass formula
        // (never saved).
        t.loadHook("MTV presets", loadMtvPresets);
        addInOrder(t, shared<std::int32_t>(kAnt, "LBM_FORMULA", MeasureROI::getLbmFormula, MeasureROI::setLbmFormula,
                                           0)
                          .notSaved());

        // Cursors and grip handles.
        antRow(t, kAnt, "NO_ANTCURSOR", &Conf::noAntCursor, false);
        antRow(t, kAnt, "PLUS_ANTCURSOR", &Conf::plusAntCursor, false);
        addInOrder(t, shared<bool>(kAnt, "DRAW_CIRCLE_CENTER", AntCircle::isDrawCenter, AntCircle::setDrawCenter,
                                   false));
        addInOrder(t, Section::word(kAnt, "TRACKER_TYPE", &Conf::trackerType, kTrackerTypes, 0, "normal"));
        Section::Row size = Section::word(kAnt, "TRACKER_SIZE", &Conf::trackerSize, kTrackerSizes, 4, "small");
        size.get = [](const Conf& c) {
            return SettingValue(std::int32_t(c.trackerSize <= 4 ? 4 : (c.trackerSize <= 6 ? 6 : 12)));
        };
        addInOrder(t, std::move(size));
        t.loadHook("grip handles", [](Conf& c, SettingsIo&) { DrawUtil::setHandleStyle(c.trackerType, c.trackerSize); });
        addInOrder(t, shared<std::int32_t>(kAnt, "ANT_POINT_DOMAIN", AntObject::getPointDomain,
                                           AntObject::setPointDomain, 6));

        // Automatic area and echo calibration.
        const char* const autoKeys[5] = {"CRUSTER_SIZE", "HISTGRAM_BIAS", "EXPANSION", "CONTRACTION", "CROP"};
        const std::int32_t autoDefaults[5] = {20, 10, 6, 3, 1};
        for (std::size_t i = 0; i < 5; ++i)
            addInOrder(t, at<std::int32_t>(kAutoArea, autoKeys[i],
                                           [i](auto& c) -> auto& { return c.autoAreaParams[i]; }, autoDefaults[i]));
        t.loadHook("automatic area", [](Conf& c, SettingsIo&) {
            const auto& p = c.autoAreaParams;
            AntFree::setAutoAreaParams(p[0], p[1], p[2], p[3], p[4]);
        });
        antRow(t, "ECHOCALIBRATION", "SERIES_CALIBRATION", &Conf::echoSeriesCalibration, false);

        // Fixed texts.
        for (int n = 1; n <= 20; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            addInOrder(t, at<std::string>(kAnt, antIndexedKey("FIXEDTEXT", n),
                                          [i](auto& c) -> auto& { return c.fixedTexts[i].text; }, std::string()));
            addInOrder(t, at<COLORREF>(kAnt, antIndexedKey("FIXEDCOLOR", n),
                                       [i](auto& c) -> auto& { return c.fixedTexts[i].color; },
                                       makeColorRef(255, 255, 255)));
            addInOrder(t, at<bool>(kAnt, antIndexedKey("FIXEDFILL", n),
                                   [i](auto& c) -> auto& { return c.fixedTexts[i].fill; }, false));
        }

        // Palette command lists and the QLV colour.
        t.loadHook("palettes", loadPalettes).saveHook("palettes", savePalettes);
        antRow(t, kAnt, "QLV_COLOR", &Conf::qlvColor, makeColorRef(255, 255, 255));
        return t;
    }();
    return s;
}

} // namespace MenuToMeasure
