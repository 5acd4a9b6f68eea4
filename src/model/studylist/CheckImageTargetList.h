#pragma once

// The check-image targets of the current patient, in the order added; owns
// them. Tells its observers kChanged after an addition or removal.

#include "ui/base/Subject.h"

#include <memory>
#include <string>
#include <vector>

class CheckImageTarget;

class CheckImageTargetList : public Subject {
public:
    static constexpr std::int32_t kChanged = 2;

    CheckImageTargetList();
    ~CheckImageTargetList() override;

    // Takes the target.
    void add(CheckImageTarget* target);
    // Deletes the first target of that name; false when none has it.
    bool removeByName(const std::string& name);
    CheckImageTarget* findByName(const std::string& name) const;
    int size() const { return static_cast<int>(targets_.size()); }
    // Null outside the list.
    CheckImageTarget* at(int index) const;
    // The lists of a patient: entry 0 is a new, unsaved list of the patient;
    // the stored lists would follow from the server store, which this
    // edition has not. True when offline (nothing is to be read), else
    // false.
    bool select(bool offline, const std::string& patientId);
    // A new copy of the entry, owned by the caller; null outside the list.
    CheckImageTarget* createTarget(int index) const;
    const std::string& getPatientId() const { return patientId_; }
    bool isOffline() const { return offline_; }

private:
    std::vector<std::unique_ptr<CheckImageTarget>> targets_;
    std::string patientId_;
    bool offline_ = false;
};
