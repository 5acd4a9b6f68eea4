#pragma once

// An ordered list of study conditions joined by AND and OR: a filter. Saved
// as the keys Cond1, Cond2, ... of one settings section. A list that owns
// its conditions deletes them with itself and when they are replaced.

#include <cstddef>
#include <string>
#include <vector>

class IniFile;
class StudyCondition;
class StudyInfo;

class StudyConditionList {
public:
    explicit StudyConditionList(bool ownsConditions);
    StudyConditionList(const StudyConditionList&) = delete;
    StudyConditionList& operator=(const StudyConditionList&) = delete;
    virtual ~StudyConditionList();

    // A new list with the same ownership and copies of the conditions (the
    // caller owns the list; a non-owning copy leaves its conditions to the
    // caller too).
    virtual StudyConditionList* clone() const;
    // Appends the conditions of keys Cond1, Cond2, ... until a key is empty
    // or missing or its condition does not parse.
    virtual void load(const IniFile& ini, const std::string& section);
    // Writes Cond1, Cond2, ... for the conditions that have a saved text;
    // keys of earlier saves stay.
    virtual void save(IniFile& ini, const std::string& section) const;

    bool ownsConditions() const { return owns_; }
    std::size_t size() const { return conditions_.size(); }
    bool empty() const { return conditions_.empty(); }
    StudyCondition* at(std::size_t index) const { return index < conditions_.size() ? conditions_[index] : nullptr; }
    const std::vector<StudyCondition*>& conditions() const { return conditions_; }
    void add(StudyCondition* condition) { conditions_.push_back(condition); }
    // An owning list deletes its conditions; either list is empty afterwards.
    void clear();

    // An owning list first deletes its conditions; then copies of the
    // other's are appended (a non-owning list keeps its old entries and the
    // caller owns the copies).
    void copyConditions(const StudyConditionList& other);
    // Exchanges the condition pointers with the vector's; nothing deleted.
    void swapConditions(std::vector<StudyCondition*>& conditions);
    // Every description in order, " and" / " or" between them.
    std::string describeConditions() const;
    // Left to right without precedence: ((A or B) and C); false when empty.
    bool matchesAll(const StudyInfo* study) const;

private:
    bool owns_;
    std::vector<StudyCondition*> conditions_;
};
