// [TINYMEASURE], [DISPMEASURE], [INFOWINDOW] and [DSA]: the tiny measure
// beside the cursor with its per-modality targets and jump options, the
// display-measure tool with its five sizes, the information window and the
// digital subtraction start values. The stretch follows [ANNOTATION]
// QLV_COLOR; the save writes it at the same place.

#include "settings/config/QXImageConf.h"

#include "image/draw/FontUtil.h"
#include "settings/IniFile.h"
#include "settings/config/MenuToMeasureSections.h"
#include "ui/base/FontText.h"
#include "util/TextUtil.h"

#include <QFont>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using MdConf = QXImageConf;
using MdSection = SettingsSection<QXImageConf>;
using MenuToMeasure::addInOrder;

const char* const kTiny = "TINYMEASURE";
const char* const kDisp = "DISPMEASURE";
const char* const kInfo = "INFOWINDOW";
const char* const kDsa = "DSA";

// The largest font height made (tenths of a point).
constexpr std::int32_t kMdMaxFontHeight = 100000;

const SettingWord kCursorTypes[] = {{0, "cross"}, {1, "move"}, {2, "none"}};
const SettingWord kAnyStacks[] = {{0, "none"}, {1, "select"}, {2, "study"}, {3, "all"}};
const SettingWord kDispShapes[] = {{0, "rect"}, {1, "circle"}};

std::string mdLocalized(const MdConf& c, int number, const char* fallback)
{
    auto it = c.localizedDefaults.find(number);
    return it != c.localizedDefaults.end() ? it->second : std::string(fallback);
}

// The FONT key of a measure tool: a new font from the text, bold from
// weight 700, character set 1 and pitch 0; the height read is kept as the
// size. A text that does not parse takes the default with one log line.
void mdLoadFont(SettingsIo& io, const char* section, const std::string& defaultText, std::unique_ptr<QFont>& font,
                std::int32_t& size)
{
    const std::string text = io.readText(MdConf::kViewerIni, section, "FONT", defaultText);
    MFCUtil::FontDesc desc;
    if (!MFCUtil::parseFontText(desc, text)) {
        io.noteMalformed(section, "FONT", text, defaultText);
        desc = MFCUtil::FontDesc{};
        MFCUtil::parseFontText(desc, defaultText);
    }
    // The size stays as read; the font is made within the sizes a font can
    // have.
    auto made = std::make_unique<QFont>();
    MFCUtil::createFont(*made, 1.0, std::clamp(desc.height, -kMdMaxFontHeight, kMdMaxFontHeight), desc.faceName,
                        desc.weight >= 700, desc.italic, 1, 0);
    font = std::move(made);
    size = desc.height;
}

// The font text of the made font with the size as read.
void mdSaveFont(SettingsIo& io, const char* section, const std::unique_ptr<QFont>& font, std::int32_t size)
{
    if (!font)
        return;
    io.writeText(MdConf::kViewerIni, section, "FONT",
                 MFCUtil::makeFontText(size, font->family().toStdString(), font->weight() >= QFont::Bold,
                                       font->italic() ? 1 : 0, 1, 0));
}

// The load and save steps of a measure tool's FONT (default message 1831).
void mdFontSteps(MdSection& t, const char* section, std::unique_ptr<QFont> MdConf::*font,
                 std::int32_t MdConf::*size)
{
    t.loadHook("measure font", [section, font, size](MdConf& c, SettingsIo& io) {
        mdLoadFont(io, section, mdLocalized(c, 1831, "100,700,0,128,50,MS UI Gothic"), c.*font, c.*size);
    });
    t.saveHook("measure font",
               [section, font, size](MdConf& c, SettingsIo& io) { mdSaveFont(io, section, c.*font, c.*size); });
}

const MdSection& tinyMeasureSection()
{
    static const MdSection s = [] {
        MdSection t("tiny measure");
        mdFontSteps(t, kTiny, &MdConf::tinyMeasureFont, &MdConf::tinyMeasureFontSize);
        addInOrder(t, MdSection::value(kTiny, "BGCOLOR", &MdConf::tinyMeasureBgColor, makeColorRef(255, 255, 225)));
        addInOrder(t, MdSection::value(kTiny, "TEXTCOLOR", &MdConf::tinyMeasureTextColor, makeColorRef(0, 0, 0)));
        addInOrder(t, MdSection::value(kTiny, "LINECOLOR", &MdConf::tinyMeasureLineColor, makeColorRef(255, 255, 255)));
        addInOrder(t, MdSection::value(kTiny, "TINYMEASURE_OFFSET", &MdConf::tinyMeasureOffset, POINT{4, 2}));
        addInOrder(t, MdSection::value(kTiny, "TINYMEASURE_CENTER_WIDTH", &MdConf::tinyMeasureCenterWidth, 0));
        addInOrder(t, MdSection::word(kTiny, "CURSORTYPE", &MdConf::tinyMeasureCursorType, kCursorTypes, 2, "move"));
        addInOrder(t, MdSection::word(kTiny, "ANYSTACK", &MdConf::tinyMeasureAnyStack, kAnyStacks, 0, "none"));
        t.saveHook("tiny-measure targets", [](MdConf& c, SettingsIo& io) {
            if (IniFile* ini = io.ini(MdConf::kViewerIni))
                c.saveTinyMeasureTargets(*ini);
        });
        addInOrder(t, MdSection::value(kTiny, "TARGET:DENSITY", &MdConf::tinyMeasureDensity, true));
        addInOrder(t, MdSection::value(kTiny, "TARGET:POSITION", &MdConf::tinyMeasurePosition, false));
        t.loadHook("tiny-measure targets",
                   [](MdConf& c, SettingsIo& io) { c.loadTinyMeasureTargets(io.ini(MdConf::kViewerIni)); });
        addInOrder(t, MdSection::custom<std::int32_t>(
                     kTiny, "DECIMAL", [](const MdConf& c) { return c.roundDigits; },
                     [](MdConf& c, std::int32_t v) { c.setRoundDigits(v); }, 2));
        addInOrder(t, MdSection::value(kTiny, "COPYVALUE", &MdConf::tinyMeasureCopyValue, true));
        addInOrder(t, MdSection::value(kTiny, "JUMPAT", &MdConf::tinyMeasureJumpAt, false));
        addInOrder(t, MdSection::value(kTiny, "JUMPAT_SEL", &MdConf::tinyMeasureJumpAtSel, false));
        addInOrder(t, MdSection::value(kTiny, "JUMPAT_MOD", &MdConf::tinyMeasureJumpAtMod, false));
        addInOrder(t, MdSection::value(kTiny, "JUMPAT_MODALITY", &MdConf::tinyMeasureJumpAtModality, std::string()));
        return t;
    }();
    return s;
}

const MdSection& dispMeasureSection()
{
    static const MdSection s = [] {
        MdSection t("display measure, information window and DSA");
        mdFontSteps(t, kDisp, &MdConf::dispMeasureFont, &MdConf::dispMeasureFontSize);
        addInOrder(t, MdSection::value(kDisp, "COLOR", &MdConf::dispMeasureColor, makeColorRef(255, 255, 225)));
        addInOrder(t, MdSection::word(kDisp, "SHAPE", &MdConf::dispMeasureShape, kDispShapes, 1));
        addInOrder(t, MdSection::value(kDisp, "INDEX", &MdConf::dispMeasureIndex, 0));
        for (int n = 1; n <= 5; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            addInOrder(t, MdSection::custom<double>(
                         kDisp, "SIZE:" + std::to_string(n), [i](const MdConf& c) { return c.dispMeasureSizes[i]; },
                         [i](MdConf& c, double v) { c.dispMeasureSizes[i] = v; }, 10.0 * n));
        }
        addInOrder(t, MdSection::value(kDisp, "ROI", &MdConf::dispMeasureRoi, false));
        addInOrder(t, MdSection::value(kDisp, "SD", &MdConf::dispMeasureSd, false));
        addInOrder(t, MdSection::value(kDisp, "CLIP", &MdConf::dispMeasureClip, false));

        // [INFOWINDOW] FONT is kept as the text read.
        MdSection::Row infoFont = MdSection::value(kInfo, "FONT", &MdConf::infoWindowFont, std::string());
        infoFont.defaultOf = [](const MdConf& c) {
            return SettingValue(mdLocalized(c, 1832, "120,700,0,128,50,MS UI Gothic"));
        };
        addInOrder(t, std::move(infoFont));
        addInOrder(t, MdSection::value(kInfo, "BGCOLOR", &MdConf::infoWindowBgColor, makeColorRef(0, 0, 0)));
        addInOrder(t, MdSection::value(kInfo, "TEXTCOLOR", &MdConf::infoWindowTextColor, makeColorRef(255, 255, 255)));
        addInOrder(t, MdSection::value(kInfo, "AUTO", &MdConf::infoWindowAuto, false));
        // FORMAT holds line breaks, stored as "<br>".
        MdSection::Row format =
            MdSection::value(kInfo, "FORMAT", &MdConf::infoWindowFormat, std::string("%STUDY_DATE% %STUDY_TIME%"));
        format.loaded = false;
        format.saved = false;
        t.add(std::move(format));
        t.loadHook("information window format", [](MdConf& c, SettingsIo& io) {
            const std::string def = "%STUDY_DATE% %STUDY_TIME%";
            IniFile* ini = io.ini(MdConf::kViewerIni);
            if (!ini || !ini->hasKey(kInfo, "FORMAT")) {
                io.noteMissing(kInfo, "FORMAT", def);
                c.infoWindowFormat = def;
                return;
            }
            c.infoWindowFormat = ini->getMultiline(kInfo, "FORMAT", def);
        });
        t.saveHook("information window format", [](MdConf& c, SettingsIo& io) {
            if (IniFile* ini = io.ini(MdConf::kViewerIni))
                ini->setMultiline(kInfo, "FORMAT", c.infoWindowFormat);
        });
        addInOrder(t, MdSection::value(kDsa, "AUTO_DSA", &MdConf::autoDsa, false));
        addInOrder(t, MdSection::value(kDsa, "INIT_RATE", &MdConf::dsaInitRate, 30));
        addInOrder(t, MdSection::value(kDsa, "INIT_INTERCEPT", &MdConf::dsaInitIntercept, 50));
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadMeasureDisplaySettings(SettingsIo& io)
{
    tinyMeasureSection().load(*this, io);
    dispMeasureSection().load(*this, io);
}

void QXImageConf::saveMeasureDisplaySettings(SettingsIo& io)
{
    tinyMeasureSection().save(*this, io);
    dispMeasureSection().save(*this, io);
}

void QXImageConf::saveTinyMeasureTargets(IniFile& ini) const
{
    std::vector<std::string> old = util::splitString(ini.getString(kTiny, "MODALITY", ""), ",");
    std::string list;
    // The map orders its keys byte-wise.
    for (const auto& [modality, target] : tinyMeasureTargets) {
        if (modality.empty())
            continue;
        if (!list.empty())
            list += ',';
        list += modality;
        auto it = std::find(old.begin(), old.end(), modality);
        if (it != old.end())
            old.erase(it);
        const std::string section = std::string(kTiny) + ":" + modality;
        ini.setBool(section, "TARGET:DENSITY", target.density);
        ini.setBool(section, "TARGET:POSITION", target.position);
    }
    // A modality listed twice in the old list stays listed once: its
    // section, just written, is kept.
    for (const std::string& item : old) {
        if (!item.empty() && !tinyMeasureTargets.count(item))
            ini.removeSection(std::string(kTiny) + ":" + item, false);
    }
    ini.setString(kTiny, "MODALITY", list);
}
