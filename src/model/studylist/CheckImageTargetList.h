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

private:
    std::vector<std::unique_ptr<CheckImageTarget>> targets_;
};
