#pragma once

// A colour rule of the study lists: a filter of conditions, an optional
// window of study dates (the study's age in whole 24-hour periods) and the
// colours with which matching rows are drawn. Saved as one settings section.

#include "model/StudyCalendar.h"
#include "model/StudyConditionList.h"
#include "util/WinTypes.h"

class StudyColorCondition : public StudyConditionList {
public:
    using LocalTime = studycal::LocalTime;

    StudyColorCondition();

    StudyColorCondition* clone() const override;
    // StudyDateTerm, StudyDateOneDay, the conditions, BACK and TEXT.
    void load(const IniFile& ini, const std::string& section) override;
    // Removes the section first, so keys of an earlier save go.
    void save(IniFile& ini, const std::string& section) const override;

    void copyFrom(const StudyColorCondition& other);
    // Takes over every pointer of the vector (left empty) in place of the
    // current conditions, which are deleted.
    void setCriteria(int days, bool oneDay, std::vector<StudyCondition*>& conditions);
    // False only without a date window and without conditions.
    bool hasCriteria() const;
    std::string describe() const;
    // The study (now on the wall clock) passes the date window and the
    // conditions; a rule without conditions matches nothing.
    bool matches(const StudyInfo* study, LocalTime now) const;

    int dateTermDays = -1;   // negative: no date window
    bool dateOneDay = false; // the age must equal the term instead of being at most it
    COLORREF textColor = makeColorRef(0, 0, 0);
    bool hasTextColor = false;
    COLORREF backColor = makeColorRef(0, 0, 0);
    bool hasBackColor = false;
};
