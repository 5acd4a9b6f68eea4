#pragma once

// What the colour rules ask of a row of a study list: its study (may be
// null) and whether it is selected. The history lists implement it.

class StudyInfo;

class StudyColorRow {
public:
    virtual ~StudyColorRow() = default;
    virtual const StudyInfo* rowStudy() const = 0;
    virtual bool isRowSelected() const = 0;
};
