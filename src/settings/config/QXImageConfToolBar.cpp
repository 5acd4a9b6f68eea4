// The last run of [OPTION] keys before the paging settings: the tool bar's
// size and labels, the reading history, the commands of two mouse buttons,
// the division and re-layout of the series list and stack handling.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"
#include "ui/base/CommandTable.h"

namespace {

using BarConf = QXImageConf;
using BarSection = SettingsSection<QXImageConf>;

const char* const kBarOption = "OPTION";
const char* const kToolBar = "TOOLBAR";

const SettingWord kToolBarSizes[] = {{0, "small"}, {1, "large"}, {2, "extra"}};
const SettingWord kSeriesDivModes[] = {{0, "nochange"}, {1, "fixsize"}, {2, "fixcount"}};

// The key-image paste command, the left button's command when its name is
// no command.
constexpr std::int32_t kKeyImagePasteCommand = 34271;

BarSection::Row barFlag(const char* key, bool BarConf::*member, bool def)
{
    return BarSection::value(kBarOption, key, member, def);
}

BarSection::Row toolBarLabel(int number)
{
    const auto slot = static_cast<std::size_t>(number - 1);
    return BarSection::custom<std::string>(
        kToolBar, "LABEL:" + std::to_string(number), [slot](const BarConf& c) { return c.toolBarLabels[slot]; },
        [slot](BarConf& c, std::string v) { c.toolBarLabels[slot] = std::move(v); }, std::string());
}

// A button's command, stored as the command's name: a name of no command
// gives the fallback; the save writes the name of the kept command, or the
// empty text when the table has none.
BarSection::Row buttonCommand(const char* key, std::int32_t BarConf::*member, std::int32_t fallback)
{
    BarSection::Row r = BarSection::value(kBarOption, key, member, fallback);
    r.kind = SettingKind::text;
    r.get = [member](const BarConf& c) {
        const CommandEntry* entry = CommandTable::findById(c.*member);
        return SettingValue(entry ? entry->name : std::string());
    };
    r.loaded = false;
    return r;
}

BarSection::Hook readButtonCommand(const char* key, std::int32_t BarConf::*member, std::int32_t fallback)
{
    return [key, member, fallback](BarConf& c, SettingsIo& io) {
        const std::string name = io.readText(BarConf::kViewerIni, kBarOption, key, "");
        const CommandEntry* entry = name.empty() ? nullptr : CommandTable::findByName(name);
        if (!entry && !name.empty()) {
            const CommandEntry* def = CommandTable::findById(fallback);
            io.noteMalformed(kBarOption, key, name, def ? def->name : std::string());
        }
        c.*member = entry ? entry->id : fallback;
    };
}

const BarSection& toolBarSettings()
{
    static const BarSection s = [] {
        BarSection t("tool bar, mouse-button commands and series list");
        t.add(BarSection::word(kToolBar, "SIZE", &BarConf::toolBarSize, kToolBarSizes, 0));
        for (int n = 1; n <= BarConf::kToolBarLabelCount; ++n)
            t.add(toolBarLabel(n));
        t.add(BarSection::value(kBarOption, "READINGHISTORY_COUNT", &BarConf::readingHistoryCount, 20))
            .add(barFlag("READINGHISTORY_SIMPLE", &BarConf::readingHistorySimple, false))
            .add(buttonCommand("FUNC_LMBUTTON", &BarConf::leftButtonCommand, kKeyImagePasteCommand))
            .add(buttonCommand("FUNC_RMBUTTON", &BarConf::rightButtonCommand, 0))
            .add(BarSection::word(kBarOption, "SERIESLIST_DIVMODE", &BarConf::seriesListDivMode, kSeriesDivModes, 0))
            .add(barFlag("SERIES_RELAYOUT", &BarConf::seriesRelayoutToSave, false))
            .add(barFlag("SERIESLIST_PASTSTUDY", &BarConf::seriesListPastStudy, false))
            .add(barFlag("COPYSTACK_TO_HIDE_SERIESLIST", &BarConf::copyStackToHideSeriesList, false))
            .add(barFlag("SAMESLICESYNC_SAMESTUDY_ONLY", &BarConf::sameSliceSyncSameStudyOnly, true))
            .add(barFlag("PRINT_BEGIN_TO_CLEAR", &BarConf::printBeginToClear, false))
            .add(barFlag("SERIES_CLOSE", &BarConf::seriesCloseToSave, false))
            .add(barFlag("ONE_STACK_TO_ACTIVE", &BarConf::oneStackToActive, false))
            .add(barFlag("STUDYSTACK_SORTNONE", &BarConf::studyStackSortNone, false))
            .add(barFlag("SHOW_ACCORDION_ASC", &BarConf::showAccordionAsc, false));
        for (const BarSection::Row& row : std::vector<BarSection::Row>(t.rows())) {
            if (row.key == "FUNC_LMBUTTON")
                t.loadHook("left button command",
                           readButtonCommand("FUNC_LMBUTTON", &BarConf::leftButtonCommand, kKeyImagePasteCommand));
            else if (row.key == "FUNC_RMBUTTON")
                t.loadHook("right button command", readButtonCommand("FUNC_RMBUTTON", &BarConf::rightButtonCommand, 0));
            else
                t.loadRow(row.section, row.key);
            // Both values of the two switches come from the key.
            if (row.key == "SERIES_RELAYOUT")
                t.loadHook("re-layout in force", [](BarConf& c, SettingsIo&) { c.seriesRelayout = c.seriesRelayoutToSave; });
            else if (row.key == "SERIES_CLOSE")
                t.loadHook("close in force", [](BarConf& c, SettingsIo&) { c.seriesClose = c.seriesCloseToSave; });
        }
        t.saveRows();
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadToolBarSettings(SettingsIo& io)
{
    toolBarSettings().load(*this, io);
}

void QXImageConf::saveToolBarSettings(SettingsIo& io)
{
    toolBarSettings().save(*this, io);
}
