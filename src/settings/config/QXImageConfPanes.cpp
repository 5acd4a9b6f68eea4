// The second run of [OPTION] keys of the viewer options: the size of the
// grips and buttons drawn on image panes, the scroll bar of a pane, the
// stack centre, dragging of reference lines, selection and stacking rules,
// and when the display is cleared before new series are shown.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"

namespace {

using PaneConf = QXImageConf;
using PaneSection = SettingsSection<QXImageConf>;

const char* const kPaneOption = "OPTION";

const SettingWord kControlSizes[] = {{0, "none"}, {1, "small"}, {2, "large"}, {3, "extra"}};
const SettingWord kScrollBarPlaces[] = {{0, "none"}, {1, "left"}, {2, "right"}};
const SettingWord kClearTimings[] = {{0, "any"}, {1, "sel"}, {2, "add"}};

// What a CLEARTIMING outside its three names reads as until the earlier key
// decides.
constexpr std::int32_t kClearTimingUndecided = -1;

PaneSection::Row paneFlag(const char* key, bool PaneConf::*member, bool def)
{
    return PaneSection::value(kPaneOption, key, member, def);
}

PaneSection::Row paneInt(const char* key, std::int32_t PaneConf::*member, std::int32_t def)
{
    return PaneSection::value(kPaneOption, key, member, def);
}

PaneSection::Row controlSize(const char* key, std::int32_t PaneConf::*member, std::int32_t fallback)
{
    return PaneSection::word(kPaneOption, key, member, kControlSizes, fallback);
}

// The earlier key DONT_ADDSTUDY decides a CLEARTIMING that is none of its
// names: true gives "any", false "add". It is read only then, never written.
void decideClearTiming(PaneConf& c, SettingsIo& io)
{
    if (c.clearTiming != kClearTimingUndecided)
        return;
    c.clearTiming = io.readBool(PaneConf::kViewerIni, kPaneOption, "DONT_ADDSTUDY", false) ? 0 : 2;
}

const PaneSection& paneSettings()
{
    static const PaneSection s = [] {
        PaneSection t("pane controls and stacking");
        t.add(controlSize("GRIP", &PaneConf::gripSize, 1))
            .add(controlSize("STEREO", &PaneConf::stereoSize, 1))
            .add(controlSize("MOVE", &PaneConf::moveSize, 1))
            .add(controlSize("ZOOM", &PaneConf::zoomControlSize, 0))
            .add(PaneSection::word(kPaneOption, "SCROLLBAR", &PaneConf::scrollBarPlace, kScrollBarPlaces, 0, "left"))
            .add(paneInt("SCROLLBAR_MARGIN", &PaneConf::scrollBarMargin, 10))
            .add(paneFlag("HIDE_SCROLLBAR", &PaneConf::hideScrollBar, false))
            .add(paneInt("STACKCENTER_X", &PaneConf::stackCenterX, 50))
            .add(paneInt("STACKCENTER_Y", &PaneConf::stackCenterY, 50))
            .add(paneFlag("REFLINEDRAG", &PaneConf::refLineDrag, false))
            .add(paneInt("REFLINEDRAG_MARGIN", &PaneConf::refLineDragMargin, 5))
            .add(paneFlag("SELAREA_CENTER_CROSS", &PaneConf::selAreaCenterCross, false))
            .add(paneFlag("BOTHCLICK_SELECT", &PaneConf::bothClickSelect, true))
            .add(paneFlag("ANTTOOL_INTEGRATION", &PaneConf::antToolIntegration, false))
            .add(paneFlag("FILLSTACKBEEP", &PaneConf::fillStackBeep, false))
            .add(paneFlag("REMOVE_ON_AUTODIVIDE", &PaneConf::removeOnAutoDivide, false))
            .add(paneFlag("DROP_MULTISELECTRELEASE", &PaneConf::dropMultiSelectRelease, true))
            .add(paneFlag("DONTSTACK_EXISTSERIES", &PaneConf::dontStackExistSeries, false))
            .add(paneFlag("KEEP_ZOOMANDPOS", &PaneConf::keepZoomAndPos, false))
            .add(paneFlag("SYNC_IMAGEPOSITION", &PaneConf::syncImagePosition, false))
            .add(PaneSection::word(kPaneOption, "CLEARTIMING", &PaneConf::clearTiming, kClearTimings,
                                   kClearTimingUndecided))
            .add(paneFlag("SERIESSHOW_NOCLEAR", &PaneConf::seriesShowNoClear, false))
            .add(paneFlag("ALLFILESTUDY_STACK", &PaneConf::allFileStudyStack, false))
            .add(paneFlag("NOT_MOVE_FOCUS_WHEN_REMOVING_STACK", &PaneConf::notMoveFocusWhenRemovingStack, false));
        for (const PaneSection::Row& row : std::vector<PaneSection::Row>(t.rows())) {
            t.loadRow(row.section, row.key);
            if (row.key == "CLEARTIMING")
                t.loadHook("clear timing of the earlier key", decideClearTiming);
        }
        t.saveRows();
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadPaneSettings(SettingsIo& io)
{
    paneSettings().load(*this, io);
}

void QXImageConf::savePaneSettings(SettingsIo& io)
{
    paneSettings().save(*this, io);
}
