#include "model/StudyColorCondition.h"

#include "model/StudyCondition.h"
#include "model/StudyInfo.h"
#include "settings/IniFile.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <cstdint>

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Whole days from the study to now: the difference moved half a second
// away from zero, then cut toward zero.
std::int64_t ageInDays(std::chrono::milliseconds difference)
{
    const std::int64_t ms = difference.count();
    return ms >= 0 ? (ms + 500) / kDayMs : -((-ms + 500) / kDayMs);
}

std::string colorRuleDays(int days, int message)
{
    return std::to_string(days) + " " + util::getMessage(static_cast<std::uint32_t>(message));
}

} // namespace

StudyColorCondition::StudyColorCondition() : StudyConditionList(true) {}

StudyColorCondition* StudyColorCondition::clone() const
{
    auto* copy = new StudyColorCondition;
    copy->copyFrom(*this);
    return copy;
}

void StudyColorCondition::copyFrom(const StudyColorCondition& other)
{
    if (&other == this)
        return;
    copyConditions(other);
    dateTermDays = other.dateTermDays;
    dateOneDay = other.dateOneDay;
    textColor = other.textColor;
    hasTextColor = other.hasTextColor;
    backColor = other.backColor;
    hasBackColor = other.hasBackColor;
}

void StudyColorCondition::setCriteria(int days, bool oneDay, std::vector<StudyCondition*>& conditions)
{
    dateTermDays = days;
    dateOneDay = oneDay;
    clear();
    for (StudyCondition* c : conditions)
        add(c);
    conditions.clear();
}

bool StudyColorCondition::hasCriteria() const
{
    return dateTermDays >= 0 || !empty();
}

std::string StudyColorCondition::describe() const
{
    std::string datePart;
    if (dateTermDays == 0)
        datePart = util::getMessage(msg::Today_183);
    else if (dateTermDays > 0)
        datePart = dateOneDay ? colorRuleDays(dateTermDays, msg::DaysAgo_184)
                              : colorRuleDays(dateTermDays + 1, msg::Days_185);
    const std::string conditionsPart = describeConditions();
    if (!datePart.empty() && !conditionsPart.empty())
        return datePart + util::getMessage(msg::And_186) + conditionsPart;
    return datePart.empty() ? conditionsPart : datePart;
}

bool StudyColorCondition::matches(const StudyInfo* study, LocalTime now) const
{
    if (!study || empty())
        return false;
    if (dateTermDays >= 0) {
        LocalTime studyTime;
        if (!studycal::toLocalTime(study->getStudyDateValue(), study->getStudyTimeValue(), studyTime))
            return false;
        const std::int64_t days = ageInDays(now - studyTime);
        if (dateOneDay ? days != dateTermDays : days > dateTermDays)
            return false;
    }
    return matchesAll(study);
}

void StudyColorCondition::load(const IniFile& ini, const std::string& section)
{
    dateTermDays = ini.getInt(section, "StudyDateTerm", -1, 0, 0);
    dateOneDay = ini.getBool(section, "StudyDateOneDay", false);
    StudyConditionList::load(ini, section);
    if (!ini.getValue(section, "BACK", "").empty()) {
        hasBackColor = true;
        backColor = ini.getColor(section, "BACK", makeColorRef(0, 0, 0));
    }
    if (!ini.getValue(section, "TEXT", "").empty()) {
        hasTextColor = true;
        textColor = ini.getColor(section, "TEXT", makeColorRef(255, 255, 255));
    }
}

void StudyColorCondition::save(IniFile& ini, const std::string& section) const
{
    ini.removeSection(section, false);
    if (dateTermDays >= 0) {
        ini.setInt(section, "StudyDateTerm", dateTermDays);
        if (dateOneDay)
            ini.setValue(section, "StudyDateOneDay", "true");
    }
    StudyConditionList::save(ini, section);
    if (hasBackColor)
        ini.setColor(section, "BACK", backColor);
    if (hasTextColor)
        ini.setColor(section, "TEXT", textColor);
}
