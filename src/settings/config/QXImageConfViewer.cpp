// The reading of the viewer ini and its writing back. The sections of the
// viewer ini are settings sections, run in their order; what the sections
// of the settings object itself hold is read here.

#include "settings/config/QXImageConf.h"

#include "image/draw/FontUtil.h"
#include "settings/IniFileManager.h"
#include "settings/config/ConfHost.h"
#include "settings/config/QXImageConfNames.h"
#include "settings/config/SettingsSection.h"

#include <QFont>

namespace {

using Conf = QXImageConf;
using Section = SettingsSection<QXImageConf>;

// The localized default font text (message 1828).
std::string viewerFontDefault(const Conf& c)
{
    return c.localizedText(1828, "100,400,0,128,50,MS UI Gothic");
}

// A font made from its text; a text that does not parse gives the font of
// the default text, and that failing, the application's default font.
std::unique_ptr<QFont> makeViewerFont(const std::string& text)
{
    auto font = std::make_unique<QFont>();
    if (!MFCUtil::createFontFromText(*font, text))
        MFCUtil::createFontFromText(*font, "100,400,0,128,50,MS UI Gothic");
    return font;
}

// The display fonts and the overlay scales; the overlay settings page
// writes them, the settings save does not.
const Section& overlayFonts()
{
    static const Section s = [] {
        Section t("overlay fonts");
        t.add(Section::value("OVERLAY", "FONT", &Conf::overlayFontText, std::string()).notSaved())
            .add(Section::value("OVERLAY", "SCALE_HORZ", &Conf::overlayScaleHorz, 40).notSaved())
            .add(Section::value("OVERLAY", "SCALE_VERT", &Conf::overlayScaleVert, 40).notSaved());
        t.loadHook("thumbnail font",
                   [](Conf& c, SettingsIo&) {
                       c.thumbnailFont = makeViewerFont(c.thumbnailFontText.empty() ? viewerFontDefault(c)
                                                                              : c.thumbnailFontText);
                   })
            .loadHook("overlay font",
                   [](Conf& c, SettingsIo& io) {
                       c.overlayFontText = io.readText(Conf::kViewerIni, "OVERLAY", "FONT", viewerFontDefault(c));
                       c.overlayFont = makeViewerFont(c.overlayFontText);
                   })
            .loadHook("overlay font list", [](Conf& c, SettingsIo&) { c.loadOwnedTable(ConfTableId::overlayFonts); })
            .loadRow("OVERLAY", "SCALE_HORZ")
            .loadRow("OVERLAY", "SCALE_VERT");
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadViewerSettings()
{
    SettingsIo io = makeIo(viewerIni.get());
    loadFrameSettings(io);
    loadHistoryToLayoutSettings(io);
    loadOwnedObjects(io);
    loadMenuToMeasureSettings(io);
    loadMeasureDisplaySettings(io);
    loadScreeningToSpineSettings(io);
    // The MPR sections to the start-up tools follow the spine labels.
    loadMprToToolStateSettings(io);
    loadStateToReportSettings(io);
    listIniFiles();
}

void QXImageConf::createOverlayFont()
{
    SettingsIo io = makeIo(viewerIni.get());
    overlayFonts().load(*this, io);
}

void QXImageConf::saveViewerSettings()
{
    SettingsIo io = makeIo(viewerIni.get());
    saveFrameSettings(io);
    overlayFonts().save(*this, io);
    saveHistoryToLayoutSettings(io);
    saveOwnedObjects(io);
    saveMenuToMeasureSettings(io);
    saveMeasureDisplaySettings(io);
    saveScreeningToSpineSettings(io);
    saveMprToToolStateSettings(io);
    saveStateToReportSettings(io);
}
