// The settings objects the viewer settings own and that load and save
// themselves from the viewer ini: the report settings, in the order of the
// viewer settings (the two fat-history graph settings load with [FAT]). The
// viewer options (selection and drag defaults to the layout presets) load
// right after the report settings; the pop-up menus, the key map, the
// gestures and the measurement result formats load with the menu-to-measure
// stretch.

#include "settings/config/QXImageConf.h"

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
                       c.reportConfig.reset();
                       c.reportConfig = std::make_unique<ReportConfig>();
                       c.reportConfig->load(io.ini(Owner::kViewerIni));
                   })
            .loadHook("viewer options", [](Owner& c, SettingsIo& io) { c.loadViewerOptions(io); });
        t.saveHook("report settings",
                   [](Owner& c, SettingsIo& io) {
                       if (c.reportConfig)
                           c.reportConfig->save(io.ini(Owner::kViewerIni));
                   })
            .saveHook("viewer options", [](Owner& c, SettingsIo& io) { c.saveViewerOptions(io); });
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
