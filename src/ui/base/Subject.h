#pragma once

#include <cstdint>
#include <vector>

class Observer;

// A model object that tells its observers of changes, in attach order.
// No lock: used on one thread, as a rule the user-interface thread.
class Subject {
public:
    // The message every observer receives when its subject is destroyed.
    static constexpr std::int32_t kDestroyed = 1;

    Subject() = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    // Tells the observers kDestroyed unless muted.
    virtual ~Subject();

    // Calls Observer::update on every observer unless muteCount is not 0.
    // The first argument is sender when given, else this subject. Observers
    // may attach or detach observers from inside update: the walk covers
    // the observers attached when it began, in order, and skips those that
    // were detached meanwhile; those attached meanwhile hear the next one.
    virtual void notify(std::int32_t message, std::intptr_t param, Subject* sender = nullptr);

    // False (and no change) when the observer is already in the list.
    bool attach(Observer* observer);
    // The observer when it was in the list, else null.
    Observer* detach(Observer* observer);

    bool isAttached(const Observer* observer) const;
    const std::vector<Observer*>& observers() const { return list_; }

    // While not 0 nothing is sent, and nothing is queued. The owner raises it
    // by one around a batch of changes, then sends one summary notification.
    std::int32_t muteCount = 0;

private:
    void walk(Subject* sender, std::int32_t message, std::intptr_t param);

    std::vector<Observer*> list_;
};
