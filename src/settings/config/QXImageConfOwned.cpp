// The settings objects the viewer settings own and that load and save
// themselves from the viewer ini: the report settings, the ten pop-up
// menus, the key map and gestures, the four measurement result formats and
// the two fat-history graph settings, in the order of the viewer settings.
// The viewer options (selection and drag defaults to the layout presets)
// take their place between the report settings and the pop-up menus.

#include "settings/config/QXImageConf.h"

#include "analysis/OptionFatGraphData.h"
#include "annotation/MeasureResultCtrl.h"
#include "report/ReportConfig.h"
#include "settings/IniFile.h"
#include "settings/config/SettingsSection.h"
#include "ui/base/UserPopup.h"

namespace {

using OwnedSection = SettingsSection<QXImageConf>;
using Owner = QXImageConf;

const char* const kMeasureSections[Owner::kMeasureFormatCount] = {"ANNOTATION", "ANNOTATION_CLIP", "PAROI",
                                                                   "PAROI_CLIP"};

// The perfusion formats C and D are read and written only with the
// perfusion analysis switched on in the start-up ini.
bool perfusionAnalysisOn(const SettingsIo& io)
{
    return io.readBool(Owner::kStartupIni, "PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", false);
}

void loadMeasureFormats(Owner& c, SettingsIo& io)
{
    IniFile* ini = io.ini(Owner::kViewerIni);
    const bool perfusion = perfusionAnalysisOn(io);
    for (int i = 0; i < Owner::kMeasureFormatCount; ++i) {
        auto& format = c.measureFormats[static_cast<std::size_t>(i)];
        format = std::make_unique<MeasureResultCtrl>();
        const char* section = kMeasureSections[i];
        if (i < 2 || (perfusion && ini && ini->hasSection(section)))
            format->loadSettings(ini, section);
    }
}

void saveMeasureFormats(Owner& c, SettingsIo& io)
{
    IniFile* ini = io.ini(Owner::kViewerIni);
    const bool perfusion = perfusionAnalysisOn(io);
    for (int i = 0; i < Owner::kMeasureFormatCount; ++i) {
        const auto& format = c.measureFormats[static_cast<std::size_t>(i)];
        if (format && (i < 2 || perfusion))
            format->saveSettings(ini, kMeasureSections[i]);
    }
}

const OwnedSection& ownedObjects()
{
    static const OwnedSection s = [] {
        OwnedSection t("owned settings objects");
        t.loadHook("report settings",
                   [](Owner& c, SettingsIo& io) {
                       c.reportConfig = std::make_unique<ReportConfig>();
                       c.reportConfig->load(io.ini(Owner::kViewerIni));
                   })
            .loadHook("viewer options", [](Owner& c, SettingsIo& io) { c.loadViewerOptions(io); })
            .loadHook("pop-up menus",
                      [](Owner& c, SettingsIo&) {
                          // The [POPUP] texts are read with the pop-up settings; until the
                          // command table names every command they stay in the ini as they are.
                          for (int kind = 0; kind < UserPopup::kKindCount; ++kind) {
                              auto& popup = c.userPopups[static_cast<std::size_t>(kind)];
                              if (!popup)
                                  popup = std::make_unique<UserPopup>(kind);
                          }
                      })
            .loadHook("key map", [](Owner& c, SettingsIo&) { c.loadOwnedTable(ConfTableId::keyConfig); })
            .loadHook("gestures", [](Owner& c, SettingsIo&) { c.loadOwnedTable(ConfTableId::gestures); })
            .loadHook("measurement result formats", loadMeasureFormats)
            .loadHook("fat-history graphs", [](Owner& c, SettingsIo& io) {
                c.fatGraph = std::make_unique<OptionFatGraphData>();
                c.fatGraph->load(io.ini(Owner::kViewerIni));
                c.fatGraphPrint = std::make_unique<OptionFatGraphDataPrint>();
                c.fatGraphPrint->load(io.ini(Owner::kViewerIni));
            });
        t.saveHook("report settings",
                   [](Owner& c, SettingsIo& io) {
                       if (c.reportConfig)
                           c.reportConfig->save(io.ini(Owner::kViewerIni));
                   })
            .saveHook("viewer options", [](Owner& c, SettingsIo& io) { c.saveViewerOptions(io); })
            .saveHook("key map", [](Owner& c, SettingsIo&) { c.saveOwnedTable(ConfTableId::keyConfig); })
            .saveHook("gestures", [](Owner& c, SettingsIo&) { c.saveOwnedTable(ConfTableId::gestures); })
            .saveHook("measurement result formats", saveMeasureFormats)
            .saveHook("fat-history graphs", [](Owner& c, SettingsIo& io) {
                if (c.fatGraph)
                    c.fatGraph->save(io.ini(Owner::kViewerIni));
                if (c.fatGraphPrint)
                    c.fatGraphPrint->save(io.ini(Owner::kViewerIni));
            });
        return t;
    }();
    return s;
}

} // namespace

const char* QXImageConf::measureFormatSection(int index)
{
    return index >= 0 && index < kMeasureFormatCount ? kMeasureSections[index] : "";
}

void QXImageConf::loadOwnedObjects(SettingsIo& io)
{
    ownedObjects().load(*this, io);
}

void QXImageConf::saveOwnedObjects(SettingsIo& io)
{
    ownedObjects().save(*this, io);
}
