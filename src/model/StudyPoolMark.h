#pragma once

// One study mark the user can put on studies of the study pool: its name as
// the pool shows it, its colour and a count that starts at 0.

#include "util/WinTypes.h"

#include <string>

class StudyPoolMark {
public:
    StudyPoolMark(std::string markName, COLORREF markColour) : name(std::move(markName)), colour(markColour) {}
    virtual ~StudyPoolMark() = default;

    std::string name;
    COLORREF colour = 0;
    int count = 0;
};
