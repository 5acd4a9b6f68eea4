#pragma once

// One named check-image target: the image keys the user marked for a check,
// each with its mark. Tells its observers kChanged after a change.

#include "ui/base/Subject.h"

#include <map>
#include <string>
#include <vector>

// Some images of a check-image target (keys as ImageModel::checkKeyOf
// makes them) with the one mark they get.
struct CheckImageEntry {
    std::vector<std::string> imageKeys;
    int mark = 0;
};

class CheckImageTarget : public Subject {
public:
    static constexpr std::int32_t kChanged = 2;

    explicit CheckImageTarget(std::string name = {}) : name_(std::move(name)) {}

    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The patient the list belongs to and the stored list's identifier
    // (empty for a list that was never stored).
    const std::string& getPatientId() const { return patientId_; }
    void setPatientId(std::string id) { patientId_ = std::move(id); }
    const std::string& getListId() const { return listId_; }
    void setListId(std::string id) { listId_ = std::move(id); }
    // A new target with the same name, identifiers and marks.
    CheckImageTarget* copy() const;
    // Replaces the marks with the stored list: the marks go and, without a
    // patient, a list identifier or a server store (this edition has none),
    // nothing comes; the observers hear kChanged either way. False when
    // nothing was read.
    bool load();

    // Mark 0 takes the image out.
    void setMark(const std::string& imageKey, int mark);
    int getMark(const std::string& imageKey) const;
    std::size_t size() const { return marks_.size(); }

private:
    std::string name_;
    std::string patientId_;
    std::string listId_;
    std::map<std::string, int> marks_;
};
