// [MPR]: the display and handling of the multi-planar reconstruction
// windows (line and annotation colours, mouse and wheel, the oblique mode,
// the quick size and slab steps, the measurement font), then the items of
// the ROI and VOI statistics; and the VOI statistics text of the MPR model.
// The save writes the MPR, computed-DWI and display-place presets between
// DBCLICK_ONLY and SAVEIMAGEFIX.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

#include <cmath>
#include <string>

namespace {

using MprConf = QXImageConf;
using MprSection = SettingsSection<QXImageConf>;
using MprStats = QXImageConf::MprStatItems;

const char* const kMpr = "MPR";

const SettingWord kMprFilterTypes[] = {{0, "dont"}, {1, "oblique"}, {2, "all"}};
const SettingWord kMprObliqueTypes[] = {{0, "fix"}, {1, "free"}};
const SettingWord kMprPeakTypes[] = {{1, "max"}, {2, "hiregion"}};

// A row reaching a value through ref, usable on a const and a mutable
// settings object ([](auto& c) -> auto& { return c.x[i]; }).
template <class M, class Ref>
MprSection::Row mprAt(std::string key, Ref ref, M defaultValue)
{
    MprSection::Row r;
    r.section = kMpr;
    r.key = std::move(key);
    r.kind = settingKindOf<M>();
    r.get = [ref](const MprConf& c) { return SettingValue(M(ref(c))); };
    r.set = [ref](MprConf& c, SettingValue&& v) { ref(c) = std::get<M>(std::move(v)); };
    r.defaultOf = [defaultValue](const MprConf&) { return SettingValue(defaultValue); };
    return r;
}

void mprAdd(MprSection& t, MprSection::Row row)
{
    const std::string key = row.key;
    t.add(std::move(row));
    t.loadRow(kMpr, key);
    t.saveRow(kMpr, key);
}

template <class M>
void mprValue(MprSection& t, const char* key, M MprConf::*member, M defaultValue)
{
    mprAdd(t, MprSection::value(kMpr, key, member, defaultValue));
}

const MprSection& mprDisplaySection()
{
    static const MprSection s = [] {
        MprSection t("MPR display");
        mprValue(t, "STARTPOS", &MprConf::mprStartPos, false);
        mprAdd(t, MprSection::word(kMpr, "FILTERTYPE", &MprConf::mprFilterType, kMprFilterTypes, 0));
        mprValue(t, "LINE_COLOR", &MprConf::mprLineColor, makeColorRef(120, 120, 120));
        mprAdd(t, MprSection::value(kMpr, "OBLIQUE_COLOR", &MprConf::mprObliqueColor, COLORREF(0))
                      .defaultFrom(&MprConf::mprLineColor));
        for (int n = 1; n <= 3; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            MprSection::Row r = mprAt<COLORREF>("ORTHO_COLOR:" + std::to_string(n),
                                                [i](auto& c) -> auto& { return c.mprOrthoColors[i]; }, COLORREF(0));
            r.defaultFrom(&MprConf::mprLineColor);
            mprAdd(t, std::move(r));
        }
        mprValue(t, "THICK_COLOR", &MprConf::mprThickColor, makeColorRef(170, 0, 0));
        mprValue(t, "VOI_COLOR", &MprConf::mprVoiColor, makeColorRef(0, 170, 0));
        mprValue(t, "ANT_COLOR_CYCLE", &MprConf::mprAntColorCycle, false);
        mprValue(t, "ANT_COLOR", &MprConf::mprAntColor, makeColorRef(0, 255, 0));
        const COLORREF antDefaults[5] = {makeColorRef(0, 255, 0), makeColorRef(255, 255, 0), makeColorRef(0, 255, 255),
                                         makeColorRef(0, 0, 255), makeColorRef(255, 0, 0)};
        for (int n = 1; n <= 5; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            mprAdd(t, mprAt<COLORREF>("ANT_COLOR:" + std::to_string(n),
                                      [i](auto& c) -> auto& { return c.mprAntColors[i]; }, antDefaults[i]));
        }
        mprValue(t, "CURSOR_CENTER_WIDTH", &MprConf::mprCursorCenterWidth, std::int32_t(10));
        mprValue(t, "ZOOMING_CENTER", &MprConf::mprZoomingCenter, std::int32_t(0));
        mprValue(t, "DISTANCE", &MprConf::mprDistance, 5.0);
        mprValue(t, "WHEELSKIP", &MprConf::mprWheelSkip, true);
        mprValue(t, "MOUSESPEED", &MprConf::mprMouseSpeed, 1.0);
        mprValue(t, "DISTANCECOEFFICIENT", &MprConf::mprDistanceCoefficient, 1.0);
        mprValue(t, "PAGINGSPEED", &MprConf::mprPagingSpeed, 1.0);
        mprValue(t, "DBCLICK_ONLY", &MprConf::mprDblClickOnly, false);
        t.saveHook("volume presets", [](MprConf& c, SettingsIo& io) { c.saveVolumePresetLists(io); });
        mprValue(t, "SAVEIMAGEFIX", &MprConf::mprSaveImageFix, true);
        mprAdd(t, MprSection::word(kMpr, "OBLIQUETYPE", &MprConf::mprObliqueType, kMprObliqueTypes, 1, "free"));
        const std::int32_t sizes[4] = {64, 128, 192, 256};
        const std::int32_t slabs[4] = {20, 50, 100, 200};
        for (int n = 1; n <= QXImageConf::kMprQuickStepCount; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            const std::string suffix = ":" + std::to_string(n);
            mprAdd(t, mprAt<std::int32_t>("QSIZE" + suffix, [i](auto& c) -> auto& { return c.mprQuickSizes[i]; },
                                          sizes[i]));
            mprAdd(t, mprAt<std::int32_t>("QSLAB" + suffix, [i](auto& c) -> auto& { return c.mprQuickSlabs[i]; },
                                          slabs[i]));
            mprAdd(t, mprAt<bool>("QFLOAT" + suffix, [i](auto& c) -> auto& { return c.mprQuickFloat[i]; }, false));
        }
        mprValue(t, "DEGREE", &MprConf::mprDegree, std::int32_t(15));
        mprValue(t, "VRMFLOAT", &MprConf::mprVrmFloat, true);
        mprValue(t, "WWWLSCALE", &MprConf::mprWwwlScale, true);
        mprValue(t, "FIRSTMAKE", &MprConf::mprFirstMake, true);
        mprValue(t, "VRMVOI", &MprConf::mprVrmVoi, false);
        mprValue(t, "ORTHO_PAIN", &MprConf::mprOrthoPain, false);
        mprValue(t, "MPRFLOAT", &MprConf::mprFloat, false);
        mprValue(t, "MPR_DOTDISP", &MprConf::mprDotDisp, false);
        mprValue(t, "CLIPALL_CHANGESIZE", &MprConf::mprClipAllChangeSize, false);
        mprValue(t, "CLIPALL_SIZE", &MprConf::mprClipAllSize, POINT{512, 512});
        mprValue(t, "USE_MEASURE_FONT", &MprConf::mprUseMeasureFont, false);
        MprSection::Row font = MprSection::value(kMpr, "MEASURE_FONT", &MprConf::mprMeasureFont, std::string());
        font.defaultOf = [](const MprConf& c) {
            auto it = c.localizedDefaults.find(1827);
            return SettingValue(it != c.localizedDefaults.end() ? it->second
                                                                : std::string("120,400,0,128,50,Consolas"));
        };
        mprAdd(t, std::move(font));
        return t;
    }();
    return s;
}

// The items of one kind of statistics under its key prefix ("ROI:" or
// "VOI:"; the ROI's peak keys have none).
void mprStatRows(MprSection& t, const std::string& prefix, const std::string& peakPrefix,
                 MprStats MprConf::*stats)
{
    auto flag = [&](const char* key, bool MprStats::*item, bool def) {
        mprAdd(t, mprAt<bool>(prefix + key, [stats, item](auto& c) -> auto& { return (c.*stats).*item; }, def));
    };
    flag("MIN", &MprStats::minimum, true);
    flag("MAX", &MprStats::maximum, true);
    flag("AVE", &MprStats::average, true);
    flag("MEDIAN", &MprStats::median, false);
    flag("SD", &MprStats::sd, false);
    flag("JAPANEESE", &MprStats::japanese, false);
    MprSection::Row peak = mprAt<std::int32_t>(peakPrefix + "PEEKTYPE",
                                               [stats](auto& c) -> auto& { return (c.*stats).peakType; }, 0);
    peak.kind = SettingKind::word;
    peak.words = kMprPeakTypes;
    mprAdd(t, std::move(peak));
    mprAdd(t, mprAt<double>(peakPrefix + "PEEKSIZE", [stats](auto& c) -> auto& { return (c.*stats).peakSize; },
                            10.0));
}

const MprSection& mprStatisticsSection()
{
    static const MprSection s = [] {
        MprSection t("MPR statistics items");
        mprStatRows(t, "ROI:", "", &MprConf::mprRoiStats);
        mprStatRows(t, "VOI:", "VOI:", &MprConf::mprVoiStats);
        mprValue(t, "VOI:VOLUME", &MprConf::mprVoiVolume, false);
        mprValue(t, "VOI:VOLUME_DIGIT", &MprConf::mprVoiVolumeDigit, std::int32_t(5));
        return t;
    }();
    return s;
}

// Two decimals, half away from zero. The truncation runs in floating point,
// so no magnitude overflows an integer.
double mprRound2(double v)
{
    const double scaled = v * 100.0;
    return std::trunc(scaled < 0 ? scaled - 0.5 : scaled + 0.5) / 100.0;
}

// The template with its "%g" replaced by the value in the C locale.
std::string mprFill(const std::string& form, double value)
{
    std::string text = form;
    const std::size_t at = text.find("%g");
    if (at != std::string::npos)
        text.replace(at, 2, util::formatG(value));
    return text;
}

} // namespace

void QXImageConf::loadMprSettings(SettingsIo& io)
{
    mprDisplaySection().load(*this, io);
    mprStatisticsSection().load(*this, io);
}

void QXImageConf::saveMprSettings(SettingsIo& io)
{
    mprDisplaySection().save(*this, io);
    mprStatisticsSection().save(*this, io);
}

std::string QXImageConf::formatStatisticsText(int size, double minimum, double maximum, double average,
                                              double median, double sd) const
{
    struct Item {
        bool on;
        double value;
        const char* first;
        const char* later;
        std::uint32_t firstMessage;
        std::uint32_t laterMessage;
    };
    const Item items[] = {
        {mprVoiStats.minimum, minimum, "min=%g", " min=%g", 2030, 2030},
        {mprVoiStats.maximum, maximum, "max=%g", " max=%g", 2035, 2031},
        {mprVoiStats.average, average, "ave=%g", " ave=%g", 2036, 2032},
        {mprVoiStats.median, median, "med=%g", " med=%g", 2037, 2033},
        {mprVoiStats.sd, sd, "sd=%g", " sd=%g", 2038, 2034},
    };
    std::string text = std::to_string(size) + " mm - ";
    bool first = true;
    for (const Item& item : items) {
        if (!item.on)
            continue;
        std::string form;
        if (mprVoiStats.japanese)
            form = util::getMessage(first ? item.firstMessage : item.laterMessage);
        else
            form = first ? item.first : item.later;
        text += mprFill(form, mprRound2(item.value));
        first = false;
    }
    return text;
}
