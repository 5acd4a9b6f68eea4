// The overlay text over images: colours, the colours of older and newer
// studies, the drawing style, the overlay items' prefixes, suffixes and
// decimal places, and the overlay states the overlay-switch command visits;
// then the key-object and presentation-state fonts and the curve display.

#include "settings/config/QXImageConf.h"

#include "settings/IniFile.h"
#include "settings/config/QXImageConfNames.h"
#include "settings/config/SettingsSection.h"
#include "util/TextUtil.h"

#include <charconv>

namespace {

using OvlConf = QXImageConf;
using OvlSection = SettingsSection<QXImageConf>;

const char* const kOverlay = "OVERLAY";
const char* const kCurve = "CURVE";


OvlSection::Row overlayColor(const char* key, COLORREF OvlConf::*member, COLORREF def)
{
    return OvlSection::value(kOverlay, key, member, def);
}

// The states of the pieces of a ","-separated text: each piece's leading
// decimal number (0 without one) from 0 to 5 switches its state on.
void parseSwitchStates(OvlConf& c, const std::string& text)
{
    c.overlaySwitchStates.fill(false);
    for (const std::string& piece : util::splitString(text, ",")) {
        if (piece.empty())
            continue;
        int state = 0;
        std::from_chars(piece.data(), piece.data() + piece.size(), state);
        if (state >= 0 && state < OvlConf::kOverlayStateCount)
            c.overlaySwitchStates[static_cast<std::size_t>(state)] = true;
    }
}

// "n," for each state on, in ascending order.
std::string switchStatesText(const OvlConf& c)
{
    std::string text;
    for (int state = 0; state < OvlConf::kOverlayStateCount; ++state) {
        if (c.overlaySwitchStates[static_cast<std::size_t>(state)])
            text += std::to_string(state) + ",";
    }
    return text;
}

OvlSection::Row curveLine(int line, COLORREF def)
{
    const auto slot = static_cast<std::size_t>(line - 1);
    return OvlSection::custom<COLORREF>(
        kCurve, "LINES:" + std::to_string(line), [slot](const OvlConf& c) { return c.curveLineColors[slot]; },
        [slot](OvlConf& c, COLORREF v) { c.curveLineColors[slot] = v; }, def);
}

const OvlSection& overlaySettings();

void readRowOf(OvlConf& c, SettingsIo& io, const char* section, const char* key)
{
    OvlSection::readRow(*overlaySettings().find(section, key), c, io);
}

// The older and newer studies' switches and colours: their own keys when the
// colour key is there, else the earlier TODAY keys (read once for both).
void readStudyAgeColors(OvlConf& c, SettingsIo& io)
{
    const bool older = io.text(OvlConf::kViewerIni, kOverlay, "OLDERCOLOR").has_value();
    const bool newer = io.text(OvlConf::kViewerIni, kOverlay, "NEWERCOLOR").has_value();
    bool useToday = false;
    COLORREF today = makeColorRef(255, 255, 255);
    if (!older || !newer) {
        useToday = io.readBool(OvlConf::kViewerIni, kOverlay, "USE_TODAYCOLOR", false);
        today = io.readColor(OvlConf::kViewerIni, kOverlay, "TODAYCOLOR", today);
    }
    if (older) {
        readRowOf(c, io, kOverlay, "USE_OLDERCOLOR");
        readRowOf(c, io, kOverlay, "OLDERCOLOR");
    } else {
        c.useOlderColor = useToday;
        c.olderColor = today;
    }
    if (newer) {
        readRowOf(c, io, kOverlay, "NEWERCOLOR");
        readRowOf(c, io, kOverlay, "USE_NEWERCOLOR");
    } else {
        c.useNewerColor = useToday;
        c.newerColor = today;
    }
}

const OvlSection& overlaySettings()
{
    static const OvlSection s = [] {
        const COLORREF white = makeColorRef(255, 255, 255);
        OvlSection t("overlay text and curves");
        t.add(overlayColor("COLOR", &OvlConf::overlayColor, makeColorRef(210, 210, 210)))
            .add(overlayColor("COLOR:DENT", &OvlConf::overlayDentColor, makeColorRef(100, 255, 100)))
            .add(overlayColor("COLOR:ANONYMED", &OvlConf::overlayAnonymizedColor, makeColorRef(100, 100, 100)))
            .add(OvlSection::value(kOverlay, "USE_OTHERSTUDY_BRACKET", &OvlConf::useOtherStudyBracket, false))
            .add(overlayColor("OTHERSTUDY_BRACKET_COLOR", &OvlConf::otherStudyBracketColor,
                              makeColorRef(200, 200, 200)))
            .add(OvlSection::value(kOverlay, "USE_OLDERCOLOR", &OvlConf::useOlderColor, false))
            .add(overlayColor("OLDERCOLOR", &OvlConf::olderColor, white))
            .add(overlayColor("NEWERCOLOR", &OvlConf::newerColor, white))
            .add(OvlSection::value(kOverlay, "USE_NEWERCOLOR", &OvlConf::useNewerColor, false))
            .add(OvlSection::word(kOverlay, "DRAWTYPE", &OvlConf::overlayDrawType, ConfNames::textDrawTypes(), 0,
                                  "color"))
            .add(OvlSection::custom<std::string>(
                kOverlay, "SWITCH_OVERLAY", switchStatesText,
                [](OvlConf& c, std::string v) { parseSwitchStates(c, v); }, "1,2,3,4,5"))
            .add(OvlSection::value(kCurve, "WIDTH", &OvlConf::curveWidth, 60))
            .add(OvlSection::value(kCurve, "HEIGHT", &OvlConf::curveHeight, 15))
            .add(OvlSection::value(kCurve, "AXIS", &OvlConf::curveAxisColor, white))
            .add(OvlSection::value(kCurve, "CURRENT", &OvlConf::curveCurrentColor, makeColorRef(255, 0, 0)))
            .add(curveLine(1, white))
            .add(curveLine(2, makeColorRef(0, 0, 255)))
            .add(curveLine(3, makeColorRef(0, 255, 0)))
            .add(curveLine(4, makeColorRef(0, 255, 255)))
            .add(curveLine(5, makeColorRef(255, 255, 0)));

        for (const char* key : {"COLOR", "COLOR:DENT", "COLOR:ANONYMED", "USE_OTHERSTUDY_BRACKET",
                                "OTHERSTUDY_BRACKET_COLOR"})
            t.loadRow(kOverlay, key);
        t.loadHook("older and newer studies", readStudyAgeColors)
            .loadRow(kOverlay, "DRAWTYPE")
            .loadHook("overlay items",
                      [](OvlConf& c, SettingsIo& io) {
                          if (const IniFile* ini = io.ini(OvlConf::kViewerIni)) {
                              readOverlayItemPrefixes(*ini, c.overlayPrefixes, "OVERLAY_PREFIX");
                              readOverlayItemSuffixes(*ini, c.overlaySuffixes, "OVERLAY_SUFFIX");
                              readOverlayItemInts(*ini, c.overlayBeams, "OVERLAY_BEAM");
                          }
                      })
            .loadRow(kOverlay, "SWITCH_OVERLAY")
            .loadHook("key-object fonts", [](OvlConf& c, SettingsIo& io) { c.loadKeyObjectFonts(io); });
        for (const char* key : {"WIDTH", "HEIGHT", "AXIS", "CURRENT", "LINES:1", "LINES:2", "LINES:3", "LINES:4",
                                "LINES:5"})
            t.loadRow(kCurve, key);

        for (const char* key : {"COLOR", "COLOR:DENT", "COLOR:ANONYMED", "USE_OLDERCOLOR", "USE_NEWERCOLOR",
                                "OLDERCOLOR", "NEWERCOLOR", "USE_OTHERSTUDY_BRACKET", "OTHERSTUDY_BRACKET_COLOR",
                                "DRAWTYPE"})
            t.saveRow(kOverlay, key);
        t.saveHook("overlay items",
                   [](OvlConf& c, SettingsIo& io) {
                       if (IniFile* ini = io.ini(OvlConf::kViewerIni)) {
                           writeOverlayItemPrefixes(*ini, c.overlayPrefixes, "OVERLAY_PREFIX");
                           writeOverlayItemSuffixes(*ini, c.overlaySuffixes, "OVERLAY_SUFFIX");
                           writeOverlayItemInts(*ini, c.overlayBeams, "OVERLAY_BEAM");
                       }
                   })
            .saveRow(kOverlay, "SWITCH_OVERLAY");
        for (const char* key : {"WIDTH", "HEIGHT", "AXIS", "CURRENT", "LINES:1", "LINES:2", "LINES:3", "LINES:4",
                                "LINES:5"})
            t.saveRow(kCurve, key);
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadOverlayTextSettings(SettingsIo& io)
{
    overlaySettings().load(*this, io);
}

void QXImageConf::saveOverlayTextSettings(SettingsIo& io)
{
    overlaySettings().save(*this, io);
}
