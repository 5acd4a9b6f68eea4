// The reading of the viewer ini and its writing back. The sections of the
// viewer ini are settings sections, run in their order; what the sections
// of the settings object itself hold is read here.

#include "settings/config/QXImageConf.h"

#include "settings/IniFileManager.h"
#include "settings/config/ConfHost.h"
#include "settings/config/QXImageConfNames.h"
#include "settings/config/SettingsSection.h"

namespace {

using Conf = QXImageConf;
using Section = SettingsSection<QXImageConf>;

// The display fonts and the overlay scales; the overlay settings page
// writes them, the settings save does not.
const Section& overlayFonts()
{
    static const Section s = [] {
        Section t("overlay fonts");
        t.add(Section::value("OVERLAY", "FONT", &Conf::overlayFontText, std::string()).notSaved())
            .add(Section::value("OVERLAY", "SCALE_HORZ", &Conf::overlayScaleHorz, 40).notSaved())
            .add(Section::value("OVERLAY", "SCALE_VERT", &Conf::overlayScaleVert, 40).notSaved());
        t.loadHook("font default",
                   [](Conf& c, SettingsIo& io) {
                       auto it = c.localizedDefaults.find(1828);
                       c.overlayFontText = io.readText(Conf::kViewerIni, "OVERLAY", "FONT",
                                                       it != c.localizedDefaults.end()
                                                           ? it->second
                                                           : std::string("100,400,0,128,50,MS UI Gothic"));
                   })
            .loadHook("overlay font list", [](Conf& c, SettingsIo&) { c.loadOwnedTable(ConfTableId::overlayFonts); })
            .loadRow("OVERLAY", "SCALE_HORZ")
            .loadRow("OVERLAY", "SCALE_VERT");
        return t;
    }();
    return s;
}

// The key bindings and gestures load and save themselves ([KEYMAP] with the
// two-dimensional viewer's defaults, [GESTURE]); made on the first load and
// kept across reloads.
const Section& keyMapAndGestures()
{
    static const Section s = [] {
        Section t("key map and gestures");
        t.loadHook("key map", [](Conf& c, SettingsIo&) { c.loadOwnedTable(ConfTableId::keyConfig); })
            .loadHook("gestures", [](Conf& c, SettingsIo&) { c.loadOwnedTable(ConfTableId::gestures); })
            .saveHook("key map", [](Conf& c, SettingsIo&) { c.saveOwnedTable(ConfTableId::keyConfig); })
            .saveHook("gestures", [](Conf& c, SettingsIo&) { c.saveOwnedTable(ConfTableId::gestures); });
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadViewerSettings()
{
    SettingsIo io = makeIo(viewerIni.get());
    overlayFonts().load(*this, io);
    keyMapAndGestures().load(*this, io);
    loadTinyMeasureTargets(viewerIni.get());
    listIniFiles();
    resetMouseModes();
    layoutSingleMonitor = false;
    layoutJoinMonitor = false;
}

void QXImageConf::saveViewerSettings()
{
    SettingsIo io = makeIo(viewerIni.get());
    overlayFonts().save(*this, io);
    keyMapAndGestures().save(*this, io);
}
