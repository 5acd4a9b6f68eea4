// The third run of [OPTION] keys of the viewer options (how a study chosen
// from the history replaces the display, the history division, the
// extension of the lists under the mouse, body-part filters, final reports)
// and [STUDY_SERIES_LISTMENU], the study list and series menus.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"
#include "util/Messages.h"

namespace {

using HistConf = QXImageConf;
using HistSection = SettingsSection<QXImageConf>;

const char* const kHistOption = "OPTION";
const char* const kListMenu = "STUDY_SERIES_LISTMENU";

const SettingWord kHistoryReplaces[] = {{0, "none"}, {1, "true"}, {2, "false"}};

constexpr int kFixPitchFontMessage = 1836;

HistSection::Row histFlag(const char* section, const char* key, bool HistConf::*member, bool def)
{
    return HistSection::value(section, key, member, def);
}

// The fixed-pitch font of the series menu defaults to the localized text.
std::string fixPitchFontDefault(const HistConf& c)
{
    auto it = c.localizedDefaults.find(kFixPitchFontMessage);
    if (it != c.localizedDefaults.end() && !it->second.empty())
        return it->second;
    std::string text = util::getMessage(kFixPitchFontMessage);
    return text.empty() ? std::string("90,400,0,1,0,MS UI Gothic") : text;
}

void clampHistoryDivide(HistConf& c, SettingsIo&)
{
    c.historyDivide.x = c.historyDivide.x < 1 ? 1 : c.historyDivide.x;
    c.historyDivide.y = c.historyDivide.y < 1 ? 1 : c.historyDivide.y;
}

const HistSection& historyMenuSettings()
{
    static const HistSection s = [] {
        HistSection t("history replacement, list extension and series menus");
        HistSection::Row font =
            HistSection::value(kListMenu, "SERIESDRAW_MN_FXPITCH_SIZE", &HistConf::seriesMenuFixPitchFont, "");
        font.defaultOf = [](const HistConf& c) { return SettingValue(fixPitchFontDefault(c)); };
        t.add(HistSection::word(kHistOption, "HISTORY_DEFAULTREPLACE", &HistConf::historyDefaultReplace,
                                kHistoryReplaces, 2))
            .add(histFlag(kHistOption, "HISTORY_UPDATE_NEWER_SEL", &HistConf::historyUpdateNewerSel, false))
            .add(histFlag(kHistOption, "USE_HISTORY_DIVIDE", &HistConf::useHistoryDivide, false))
            .add(HistSection::value(kHistOption, "HISTORY_DIVIDE", &HistConf::historyDivide, POINT{2, 2}))
            .add(histFlag(kHistOption, "MODALITYLIST_ALLSEL", &HistConf::modalityListAllSel, false))
            .add(histFlag(kHistOption, "EXTEND_HISTORYLIST", &HistConf::extendHistoryList, false))
            .add(histFlag(kHistOption, "EXTEND_HISTORYLIST_ONMOUSE", &HistConf::extendHistoryListOnMouse, true))
            .add(histFlag(kHistOption, "EXTEND_SERIESLIST", &HistConf::extendSeriesList, false))
            .add(histFlag(kHistOption, "EXTEND_SERIESLIST_ONMOUSE", &HistConf::extendSeriesListOnMouse, true))
            .add(histFlag(kHistOption, "EXTEND_PATIENTWND", &HistConf::extendPatientWnd, false))
            .add(histFlag(kHistOption, "FILTER_BODYPARTGROUP", &HistConf::filterBodyPartGroup, false))
            .add(histFlag(kHistOption, "FILTER_BODYPARTGROUP_APPLIED", &HistConf::filterBodyPartGroupApplied, false))
            .add(histFlag(kHistOption, "GET_FINALREPORT", &HistConf::getFinalReport, false))
            .add(histFlag(kListMenu, "USE_STUDY_LIST", &HistConf::useStudyList, false))
            .add(histFlag(kListMenu, "STUDYDATE_NOTJAPAN", &HistConf::studyDateNotJapan, false))
            .add(histFlag(kListMenu, "FIXPITCH_FONTMENU_USE", &HistConf::fixPitchFontMenuUse, false))
            .add(std::move(font))
            .add(histFlag(kListMenu, "SERIESDRAW_MN_SAME_LOCATION", &HistConf::seriesDrawSameLocation, false))
            .add(histFlag(kListMenu, "STACKGREP_MENU_DELMODE", &HistConf::stackGrepMenuDelMode, false))
            .add(HistSection::value(kListMenu, "SERIESMENU_SHOWITEM", &HistConf::seriesMenuShowItems,
                                    std::string("SeriesMenu.SERIES_NUMBER,SeriesMenu.MODALITY,SeriesMenu.BUI,"
                                                "SeriesMenu.PROTOCOL_NAME,SeriesMenu.SERIES_DESCRIPTION")));
        for (const HistSection::Row& row : std::vector<HistSection::Row>(t.rows())) {
            t.loadRow(row.section, row.key);
            if (row.key == "HISTORY_DIVIDE")
                t.loadHook("history division at least 1", clampHistoryDivide);
        }
        t.saveRows();
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadHistoryMenuSettings(SettingsIo& io)
{
    historyMenuSettings().load(*this, io);
}

void QXImageConf::saveHistoryMenuSettings(SettingsIo& io)
{
    historyMenuSettings().save(*this, io);
}
