// [MOUSEWWWL] and [ZOOM] of the viewer options: the update range and the
// inversion of window width and level dragged with the mouse, the zoom
// coefficient and speed, three zoom switches and the temporary zoom mode;
// then the layout preset list, which loads and saves itself.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"
#include "settings/profile/LayoutPresetCtrl.h"

namespace {

using ZoomConf = QXImageConf;
using ZoomSection = SettingsSection<QXImageConf>;

const char* const kMouseWwwl = "MOUSEWWWL";
const char* const kZoom = "ZOOM";

const SettingWord kTempZoomModes[] = {{0, "def"}, {1, "simple"}, {2, "sync"}};

// Any mode but "simple" and "sync" is saved as "def".
ZoomSection::Row tempZoom()
{
    ZoomSection::Row r = ZoomSection::word(kZoom, "TEMPZOOM", &ZoomConf::tempZoomMode, kTempZoomModes, 0);
    r.get = [](const ZoomConf& c) {
        return SettingValue(std::int32_t(c.tempZoomMode == 1 || c.tempZoomMode == 2 ? c.tempZoomMode : 0));
    };
    return r;
}

const ZoomSection& zoomSettings()
{
    static const ZoomSection s = [] {
        ZoomSection t("mouse windowing and zoom");
        t.add(ZoomSection::value(kMouseWwwl, "WWWLUPDATERANGE", &ZoomConf::wwwlUpdateRange, 0))
            .add(ZoomSection::value(kMouseWwwl, "WL_INVERT", &ZoomConf::wlInvert, false))
            .add(ZoomSection::value(kMouseWwwl, "WW_INVERT", &ZoomConf::wwInvert, false))
            .add(ZoomSection::value(kZoom, "ZOOM_COEFFICIENT", &ZoomConf::zoomCoefficient, 5))
            .add(ZoomSection::value(kZoom, "TOOLBARZOOM_SPEED", &ZoomConf::toolBarZoomSpeed, 10))
            .add(ZoomSection::value(kZoom, "INVERT", &ZoomConf::zoomInvert, false))
            .add(ZoomSection::value(kZoom, "HORIZON", &ZoomConf::zoomHorizon, false))
            .add(ZoomSection::value(kZoom, "POINT_ZOOM", &ZoomConf::pointZoom, false))
            .add(tempZoom());
        // The list is made on the first load and loaded again in place at
        // every later one.
        t.loadRows().loadHook("layout presets", [](ZoomConf& c, SettingsIo& io) {
            if (!c.layoutPresets)
                c.layoutPresets = std::make_unique<LayoutPresetCtrl>();
            c.layoutPresets->load(io.ini(ZoomConf::kViewerIni));
        });
        t.saveRows().saveHook("layout presets", [](ZoomConf& c, SettingsIo& io) {
            if (c.layoutPresets)
                c.layoutPresets->save(io.ini(ZoomConf::kViewerIni));
        });
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadZoomSettings(SettingsIo& io)
{
    zoomSettings().load(*this, io);
}

void QXImageConf::saveZoomSettings(SettingsIo& io)
{
    zoomSettings().save(*this, io);
}
