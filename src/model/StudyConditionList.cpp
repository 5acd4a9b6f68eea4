#include "model/StudyConditionList.h"

#include "model/StudyCondition.h"
#include "settings/IniFile.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <memory>

namespace {

std::string condKey(int n)
{
    return "Cond" + std::to_string(n);
}

} // namespace

StudyConditionList::StudyConditionList(bool ownsConditions) : owns_(ownsConditions) {}

StudyConditionList::~StudyConditionList()
{
    clear();
}

void StudyConditionList::clear()
{
    std::vector<StudyCondition*> conditions;
    conditions.swap(conditions_);
    if (owns_)
        for (StudyCondition* c : conditions)
            delete c;
}

StudyConditionList* StudyConditionList::clone() const
{
    auto* copy = new StudyConditionList(owns_);
    copy->copyConditions(*this);
    return copy;
}

void StudyConditionList::copyConditions(const StudyConditionList& other)
{
    if (&other == this)
        return;
    if (owns_)
        clear();
    for (const StudyCondition* c : other.conditions_)
        if (c)
            conditions_.push_back(new StudyCondition(c->column, c->value, c->op, c->orJoined));
}

void StudyConditionList::swapConditions(std::vector<StudyCondition*>& conditions)
{
    conditions_.swap(conditions);
}

void StudyConditionList::load(const IniFile& ini, const std::string& section)
{
    for (int n = 1;; ++n) {
        const std::string text = ini.getValue(section, condKey(n), "");
        if (text.empty())
            return;
        auto condition = std::make_unique<StudyCondition>();
        if (!condition->parse(text))
            return;
        conditions_.push_back(condition.release());
    }
}

void StudyConditionList::save(IniFile& ini, const std::string& section) const
{
    int counter = 0;
    for (const StudyCondition* c : conditions_) {
        if (!c)
            continue;
        const std::string text = c->toText(counter == 0);
        if (text.empty())
            continue;
        ++counter;
        ini.setValue(section, condKey(counter), text);
    }
}

std::string StudyConditionList::describeConditions() const
{
    std::string text;
    bool first = true;
    for (const StudyCondition* c : conditions_) {
        if (!c)
            continue;
        if (!first)
            text += util::getMessage(c->orJoined ? msg::Or_187 : msg::And_186);
        text += c->describe();
        first = false;
    }
    return text;
}

bool StudyConditionList::matchesAll(const StudyInfo* study) const
{
    bool result = false;
    bool first = true;
    for (const StudyCondition* c : conditions_) {
        if (!c)
            continue;
        if (first)
            result = c->matches(study);
        else if (c->orJoined ? !result : result)
            result = c->matches(study);
        first = false;
    }
    return result;
}
