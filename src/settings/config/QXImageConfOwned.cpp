// The settings objects the viewer settings own and that load and save
// themselves from the viewer ini: the report settings and the two
// fat-history graph settings, in the order of the viewer settings. The
// viewer options (selection and drag defaults to the layout presets) load
// right after the report settings; the pop-up menus, the key map, the
// gestures and the measurement result formats load with the menu-to-measure
// stretch.

#include "settings/config/QXImageConf.h"

#include "analysis/OptionFatGraphData.h"
#include "report/ReportConfig.h"
#include "settings/config/SettingsSection.h"

namespace {

using OwnedSection = SettingsSection<QXImageConf>;
using Owner = QXImageConf;

const char* const kMeasureSections[Owner::kMeasureFormatCount] = {"ANNOTATION", "ANNOTATION_CLIP", "PAROI",
                                                                   "PAROI_CLIP"};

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
