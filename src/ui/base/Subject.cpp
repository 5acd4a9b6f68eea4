#include "ui/base/Subject.h"

#include "ui/base/Observer.h"

#include <algorithm>

Subject::~Subject()
{
    if (muteCount == 0)
        walk(this, kDestroyed, 0);
}

void Subject::notify(std::int32_t message, std::intptr_t param, Subject* sender)
{
    if (muteCount != 0)
        return;
    walk(sender ? sender : this, message, param);
}

bool Subject::attach(Observer* observer)
{
    if (isAttached(observer))
        return false;
    list_.push_back(observer);
    return true;
}

Observer* Subject::detach(Observer* observer)
{
    auto it = std::find(list_.begin(), list_.end(), observer);
    if (it == list_.end())
        return nullptr;
    list_.erase(it);
    return observer;
}

bool Subject::isAttached(const Observer* observer) const
{
    return std::find(list_.begin(), list_.end(), observer) != list_.end();
}

void Subject::walk(Subject* sender, std::int32_t message, std::intptr_t param)
{
    // A copy, so that update may change the list; an observer detached by an
    // earlier one in this walk (and perhaps destroyed) is not called.
    const std::vector<Observer*> snapshot = list_;
    for (Observer* o : snapshot) {
        if (isAttached(o))
            o->update(sender, message, param);
    }
}
