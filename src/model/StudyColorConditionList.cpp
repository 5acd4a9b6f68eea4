#include "model/StudyColorConditionList.h"

#include "model/StudyColorCondition.h"
#include "model/StudyColorRow.h"
#include "settings/IniFile.h"

#include <ctime>

namespace {

const std::string kListColorSection = "SEARCH";

std::string ruleSection(const std::string& prefix, int n)
{
    return prefix + ":" + std::to_string(n);
}

} // namespace

StudyColorConditionList::StudyColorConditionList() : clock_(&StudyColorConditionList::localNow) {}

StudyColorConditionList::~StudyColorConditionList()
{
    clear();
}

void StudyColorConditionList::clear()
{
    std::vector<StudyColorCondition*> rules;
    rules.swap(rules_);
    for (StudyColorCondition* r : rules)
        delete r;
}

StudyColorConditionList::LocalTime StudyColorConditionList::localNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto day = std::chrono::sys_days{std::chrono::year{local.tm_year + 1900} /
                                           std::chrono::month{unsigned(local.tm_mon + 1)} /
                                           std::chrono::day{unsigned(local.tm_mday)}};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    return LocalTime{std::chrono::duration_cast<std::chrono::milliseconds>(
        day.time_since_epoch() + std::chrono::hours{local.tm_hour} + std::chrono::minutes{local.tm_min} +
        std::chrono::seconds{local.tm_sec} + ms)};
}

StudyColorConditionList* StudyColorConditionList::clone() const
{
    auto* copy = new StudyColorConditionList;
    copy->backColor = backColor;
    copy->backOddColor = backOddColor;
    copy->backSelColor = backSelColor;
    copy->textColor = textColor;
    copy->textSelColor = textSelColor;
    copy->clock_ = clock_;
    for (const StudyColorCondition* r : rules_)
        if (r)
            copy->rules_.push_back(r->clone());
    return copy;
}

void StudyColorConditionList::load(bool skipColours, const IniFile& ini, const std::string& prefix, int count)
{
    if (!skipColours) {
        backColor = ini.getColor(kListColorSection, "LISTCOLOR:BACK", makeColorRef(255, 255, 255));
        backOddColor = ini.getColor(kListColorSection, "LISTCOLOR:BACKODD", makeColorRef(230, 230, 230));
        backSelColor = ini.getColor(kListColorSection, "LISTCOLOR:BACKSEL", makeColorRef(10, 36, 100));
        textColor = ini.getColor(kListColorSection, "LISTCOLOR:TEXT", makeColorRef(0, 0, 0));
        textSelColor = ini.getColor(kListColorSection, "LISTCOLOR:TEXTSEL", makeColorRef(255, 255, 255));
    }
    for (int n = 1; n <= count; ++n) {
        auto* rule = new StudyColorCondition;
        rules_.push_back(rule);
        rule->load(ini, ruleSection(prefix, n));
    }
}

void StudyColorConditionList::save(bool skipColours, IniFile& ini, const std::string& prefix, int count) const
{
    if (!skipColours) {
        ini.setColor(kListColorSection, "LISTCOLOR:BACK", backColor);
        ini.setColor(kListColorSection, "LISTCOLOR:BACKODD", backOddColor);
        ini.setColor(kListColorSection, "LISTCOLOR:BACKSEL", backSelColor);
        ini.setColor(kListColorSection, "LISTCOLOR:TEXT", textColor);
        ini.setColor(kListColorSection, "LISTCOLOR:TEXTSEL", textSelColor);
    }
    int n = 0;
    for (const StudyColorCondition* r : rules_)
        if (r)
            r->save(ini, ruleSection(prefix, ++n));
    for (int m = n + 1; m <= count; ++m)
        ini.removeSection(ruleSection(prefix, m), false);
}

bool StudyColorConditionList::rowColor(const StudyColorRow* row, COLORREF& color, bool background) const
{
    const LocalTime now = clock_ ? clock_() : localNow();
    for (const StudyColorCondition* r : rules_) {
        if (!r || !(background ? r->hasBackColor : r->hasTextColor))
            continue;
        if (row && !r->matches(row->rowStudy(), now))
            continue;
        // A selected row exchanges the rule's two colours.
        const bool useBack = row && row->isRowSelected() ? !background : background;
        color = useBack ? r->backColor : r->textColor;
        return true;
    }
    return false;
}

bool StudyColorConditionList::getBackColor(const StudyColorRow* row, COLORREF& color) const
{
    return rowColor(row, color, true);
}

bool StudyColorConditionList::getTextColor(const StudyColorRow* row, COLORREF& color) const
{
    return rowColor(row, color, false);
}
