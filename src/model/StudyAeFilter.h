#pragma once

// Which studies take part in unifying a study list, by the AE title they
// were retrieved from (the study unification settings implement it).

#include <string>

class StudyAeFilter {
public:
    virtual ~StudyAeFilter() = default;
    virtual bool isAeAccepted(const std::string& aeTitle) const = 0;
};
