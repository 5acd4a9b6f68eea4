#include "model/studylist/CheckImageTarget.h"

void CheckImageTarget::setMark(const std::string& imageKey, int mark)
{
    bool changed;
    if (mark == 0) {
        changed = marks_.erase(imageKey) > 0;
    } else {
        auto [it, added] = marks_.try_emplace(imageKey, mark);
        changed = added || it->second != mark;
        it->second = mark;
    }
    if (changed)
        notify(kChanged, 0);
}

int CheckImageTarget::getMark(const std::string& imageKey) const
{
    auto it = marks_.find(imageKey);
    return it == marks_.end() ? 0 : it->second;
}

CheckImageTarget* CheckImageTarget::copy() const
{
    auto* target = new CheckImageTarget(name_);
    target->patientId_ = patientId_;
    target->listId_ = listId_;
    target->marks_ = marks_;
    return target;
}

bool CheckImageTarget::load()
{
    marks_.clear();
    notify(kChanged, 0);
    return false;
}
