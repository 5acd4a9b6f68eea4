#pragma once

// The colour rules of the study lists in priority order, with the five list
// colours. Saved as the sections "<prefix>:1", "<prefix>:2", ... and the list
// colours in section "SEARCH". The rows' colours are decided at the time of
// a clock the caller may replace (the local wall clock by default).

#include "model/StudyCalendar.h"
#include "util/WinTypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class IniFile;
class StudyColorCondition;
class StudyColorRow;

class StudyColorConditionList {
public:
    using LocalTime = studycal::LocalTime;
    using Clock = std::function<LocalTime()>;

    StudyColorConditionList();
    StudyColorConditionList(const StudyColorConditionList&) = delete;
    StudyColorConditionList& operator=(const StudyColorConditionList&) = delete;
    virtual ~StudyColorConditionList();

    // The same colours and clock, and a clone of every rule.
    StudyColorConditionList* clone() const;

    // Unless skipColours the list colours from "SEARCH"; then count rules
    // from "<prefix>:1" to "<prefix>:<count>" appended (a missing section
    // gives an empty rule).
    void load(bool skipColours, const IniFile& ini, const std::string& prefix, int count);
    // Unless skipColours the list colours to "SEARCH"; the rules to sections
    // 1, 2, ...; the sections after the last rule up to count removed.
    void save(bool skipColours, IniFile& ini, const std::string& prefix, int count) const;

    // The colour of the first rule with a background (text) colour that
    // matches the row's study; a selected row takes the rule's other colour.
    // Without a row, the first such rule's own colour. False (colour
    // untouched) when no rule answers.
    bool getBackColor(const StudyColorRow* row, COLORREF& color) const;
    bool getTextColor(const StudyColorRow* row, COLORREF& color) const;

    std::size_t size() const { return rules_.size(); }
    StudyColorCondition* at(std::size_t index) const { return index < rules_.size() ? rules_[index] : nullptr; }
    const std::vector<StudyColorCondition*>& rules() const { return rules_; }
    // The list owns the rule from now on.
    void add(StudyColorCondition* rule) { rules_.push_back(rule); }
    // Deletes every rule.
    void clear();

    void setClock(Clock clock) { clock_ = std::move(clock); }
    // The local wall-clock time now.
    static LocalTime localNow();

    COLORREF backColor = makeColorRef(255, 255, 255);
    COLORREF backOddColor = makeColorRef(255, 255, 255);
    COLORREF backSelColor = makeColorRef(0, 0, 0);
    COLORREF textColor = makeColorRef(0, 0, 0);
    COLORREF textSelColor = makeColorRef(255, 255, 255);

private:
    bool rowColor(const StudyColorRow* row, COLORREF& color, bool background) const;

    std::vector<StudyColorCondition*> rules_;
    Clock clock_;
};
