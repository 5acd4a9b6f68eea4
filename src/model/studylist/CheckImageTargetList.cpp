#include "model/studylist/CheckImageTargetList.h"

#include "model/studylist/CheckImageTarget.h"

#include <algorithm>

CheckImageTargetList::CheckImageTargetList() = default;
CheckImageTargetList::~CheckImageTargetList() = default;

void CheckImageTargetList::add(CheckImageTarget* target)
{
    if (!target)
        return;
    targets_.emplace_back(target);
    notify(kChanged, 0);
}

bool CheckImageTargetList::removeByName(const std::string& name)
{
    auto it = std::find_if(targets_.begin(), targets_.end(), [&](const auto& t) { return t->getName() == name; });
    if (it == targets_.end())
        return false;
    targets_.erase(it);
    notify(kChanged, 0);
    return true;
}

CheckImageTarget* CheckImageTargetList::findByName(const std::string& name) const
{
    for (const auto& t : targets_)
        if (t->getName() == name)
            return t.get();
    return nullptr;
}

CheckImageTarget* CheckImageTargetList::at(int index) const
{
    if (index < 0 || index >= size())
        return nullptr;
    return targets_[static_cast<std::size_t>(index)].get();
}

bool CheckImageTargetList::select(bool offline, const std::string& patientId)
{
    targets_.clear();
    patientId_ = patientId;
    offline_ = offline;
    auto first = std::make_unique<CheckImageTarget>();
    first->setPatientId(patientId);
    targets_.push_back(std::move(first));
    notify(kChanged, 0);
    return offline;
}

CheckImageTarget* CheckImageTargetList::createTarget(int index) const
{
    const CheckImageTarget* target = at(index);
    return target ? target->copy() : nullptr;
}
