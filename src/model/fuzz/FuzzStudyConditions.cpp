// Feeds arbitrary text to the condition parser (and back through its saved
// text, description and test of a study), and as ini text to the loading of
// a list of colour rules, which are then saved, described and asked for the
// colours of a row.
#include "model/StudyColorCondition.h"
#include "model/StudyColorConditionList.h"
#include "model/StudyColorRow.h"
#include "model/StudyCondition.h"
#include "model/StudyInfo.h"
#include "settings/IniFileManager.h"
#include "util/Language.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct FuzzRow : StudyColorRow {
    const StudyInfo* study = nullptr;
    bool selected = false;
    const StudyInfo* rowStudy() const override { return study; }
    bool isRowSelected() const override { return selected; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const bool once = [] {
        util::selectMessageTable("en");
        return true;
    }();
    (void)once;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    StudyInfo study(1);
    for (int column : {1, 8, 27, 28, 77, 116})
        study.setValueString(column, text.substr(0, 64));
    study.setValueString(13, "20240101");
    study.completeColumns();

    // The text as one saved condition.
    StudyCondition condition;
    if (condition.parse(text)) {
        StudyCondition back;
        if (!back.parse(condition.toText(false)) || back.column != condition.column || back.op != condition.op ||
            back.value != condition.value)
            __builtin_trap();
        (void)condition.describe();
        (void)condition.matches(&study);
    }

    // The text as ini text holding colour rules and list colours.
    IniFileManager ini;
    ini.parseText(text.data(), static_cast<int>(text.size()));
    StudyColorConditionList list;
    const int count = data[0] % 5;
    list.load((data[0] & 0x80) != 0, ini, "HISTORYCOLOR", count);
    if (list.size() != static_cast<std::size_t>(count))
        __builtin_trap();
    list.setClock([] { return StudyColorConditionList::LocalTime{std::chrono::hours{24 * 19800}}; });
    FuzzRow row;
    row.study = &study;
    row.selected = (data[0] & 0x40) != 0;
    COLORREF color = 0;
    (void)list.getBackColor(&row, color);
    (void)list.getTextColor(nullptr, color);
    for (const StudyColorCondition* r : list.rules())
        (void)r->describe();
    IniFileManager out;
    list.save(false, out, "HISTORYCOLOR", count + 1);
    (void)out.toText();
    return 0;
}
