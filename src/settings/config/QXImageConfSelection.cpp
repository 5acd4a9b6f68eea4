// The first run of [OPTION] keys of the viewer options: how selections are
// released, drag margins and the drag-and-drop output, cursor and key
// options, the mouse mode each drag combination starts with and the show
// state of each layer when the shown study is cleared.

#include "settings/config/QXImageConf.h"

#include "settings/config/QXImageConfNames.h"
#include "settings/config/SettingsSection.h"

namespace {

using SelConf = QXImageConf;
using SelSection = SettingsSection<QXImageConf>;

const char* const kSelOption = "OPTION";

SelSection::Row selFlag(const char* key, bool SelConf::*member, bool def)
{
    return SelSection::value(kSelOption, key, member, def);
}

// A mouse-mode word kept in the drag mode of a button combination.
SelSection::Row dragMode(const char* key, int button, std::int32_t def)
{
    const auto slot = static_cast<std::size_t>(button);
    SelSection::Row r = SelSection::custom<std::int32_t>(
        kSelOption, key, [slot](const SelConf& c) { return c.configuredDrag[slot]; },
        [slot](SelConf& c, std::int32_t v) { c.configuredDrag[slot] = v; }, def);
    r.kind = SettingKind::word;
    r.words = ConfNames::mouseModes();
    return r;
}

// A show-state word kept for a layer; unknown texts give 0 ("nochange").
SelSection::Row showState(const char* key, int layer)
{
    const auto slot = static_cast<std::size_t>(layer);
    SelSection::Row r = SelSection::custom<std::int32_t>(
        kSelOption, key, [slot](const SelConf& c) { return c.showLayerDefaults[slot]; },
        [slot](SelConf& c, std::int32_t v) { c.showLayerDefaults[slot] = v; }, 0);
    r.kind = SettingKind::word;
    r.words = ConfNames::showStates();
    return r;
}

// The two outputs become 0 and 1 in one order or the other: a plain left
// drag of 0 or 1 decides, else a Shift left drag of 0 or 1, else 0 and 1.
void pairDragOutputs(SelConf& c, SettingsIo&)
{
    auto binary = [](std::int32_t v) { return v == 0 || v == 1; };
    if (binary(c.dndOutputLeftDrag))
        c.dndOutputShiftLeftDrag = 1 - c.dndOutputLeftDrag;
    else if (binary(c.dndOutputShiftLeftDrag))
        c.dndOutputLeftDrag = 1 - c.dndOutputShiftLeftDrag;
    else {
        c.dndOutputLeftDrag = 0;
        c.dndOutputShiftLeftDrag = 1;
    }
}

const SelSection& selectionSettings()
{
    static const SelSection s = [] {
        SelSection t("selection, dragging and display defaults");
        t.add(selFlag("MULTISELMODERELEASE", &SelConf::multiSelModeRelease, false))
            .add(selFlag("FOCUSCHANGE_RELEASE_ANT", &SelConf::focusChangeReleaseAnt, false))
            .add(selFlag("FOCUSCHANGE_RELEASE_AREA", &SelConf::focusChangeReleaseArea, false))
            .add(selFlag("STACKCOPY_SELECT", &SelConf::stackCopySelect, true))
            .add(SelSection::value(kSelOption, "DRAGMARGIN", &SelConf::dragMargin, 10))
            .add(SelSection::negated(kSelOption, "ISORATE:MOUSE", &SelConf::isorateMouseOff, false))
            .add(SelSection::negated(kSelOption, "ISORATE:KEYBOARD", &SelConf::isorateKeyboardOff, false))
            .add(selFlag("ONMOUSE_PAGING", &SelConf::onMousePaging, false))
            .add(selFlag("KENSINMODE", &SelConf::kensinMode, false))
            .add(selFlag("EXTRACURSOR", &SelConf::extraCursor, false))
            .add(selFlag("EXTRASHIFTKEY", &SelConf::extraShiftKey, false))
            .add(SelSection::value(kSelOption, "DNDOUTPUT_LEFTDRAG", &SelConf::dndOutputLeftDrag, 0))
            .add(SelSection::value(kSelOption, "DNDOUTPUT_SHIFTLEFTDRAG", &SelConf::dndOutputShiftLeftDrag, 1))
            .add(selFlag("NOSAVEPOS", &SelConf::noSavePos, false))
            .add(selFlag("CLEAR_LEFTDRAG", &SelConf::clearLeftDrag, false))
            .add(dragMode("DEFAULT_LEFTDRAG", SelConf::kLeft, 0))
            .add(dragMode("DEFAULT_RIGHTDRAG", SelConf::kRight, 6))
            .add(dragMode("DEFAULT_BOTHDRAG", SelConf::kBoth, 0))
            .add(dragMode("DEFAULT_CENTERDRAG", SelConf::kCentre, 23))
            .add(dragMode("DEFAULT_CENTERRIGHTDRAG", SelConf::kCentreRight, 0))
            .add(showState("SHOW_ANNOTATION_DEF", SelConf::kShowAnnotation))
            .add(showState("SHOW_REFERENCELINE_DEF", SelConf::kShowReferenceLine))
            .add(showState("SHOW_OVERLAY_DEF", SelConf::kShowOverlay))
            .add(showState("SHOW_DICOMOVERLAY_DEF", SelConf::kShowDicomOverlay))
            .add(showState("SHOW_SHUTTER_DEF", SelConf::kShowShutter))
            .add(showState("SHOW_KEYIMAGENOTE_DEF", SelConf::kShowKeyImageNote))
            .add(showState("SHOW_CURVE_DEF", SelConf::kShowCurve))
            .add(showState("SHOW_HISTGRAM_DEF", SelConf::kShowHistogram));
        for (const SelSection::Row& row : std::vector<SelSection::Row>(t.rows())) {
            t.loadRow(row.section, row.key);
            if (row.key == "DNDOUTPUT_SHIFTLEFTDRAG")
                t.loadHook("drag-and-drop outputs", pairDragOutputs);
        }
        t.saveRows();
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadSelectionSettings(SettingsIo& io)
{
    selectionSettings().load(*this, io);
}

void QXImageConf::saveSelectionSettings(SettingsIo& io)
{
    selectionSettings().save(*this, io);
}
