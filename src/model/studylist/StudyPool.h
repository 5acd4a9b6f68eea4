#pragma once

// The process-wide pool of studies seen in the study lists, so far only its
// marks: a number per study key that the lists show. Tells its observers
// kMarksChanged after a change.

#include "ui/base/Subject.h"

#include <map>
#include <string>

class StudyPool : public Subject {
public:
    static constexpr std::int32_t kMarksChanged = 2;

    static StudyPool& instance();

    StudyPool() = default;

    // Mark 0 removes the key's mark.
    void assignMark(const std::string& key, int mark);
    // 0 for a key without a mark.
    int getMark(const std::string& key) const;
    // Every mark of the map at once, one notification.
    void applyMarks(const std::map<std::string, int>& marks);
    const std::map<std::string, int>& getMarks() const { return marks_; }

private:
    bool store(const std::string& key, int mark);

    std::map<std::string, int> marks_;
};
