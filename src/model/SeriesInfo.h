#pragma once

// One series of a study: a record of 23 columns owned by its study. So far
// it holds its columns and can be copied for another study; its images,
// display profile and ordering come with the series record proper.

#include "ui/base/TreeItem.h"

class StudyInfo;

class SeriesInfo : public TreeItem {
public:
    static constexpr int kColumnCount = 23;

    SeriesInfo(StudyInfo* study, bool flag);
    ~SeriesInfo() override;

    int getLevel() const override { return 2; }
    StudyInfo* getStudy() const { return static_cast<StudyInfo*>(getOwner()); }
    bool getFlag() const { return flag_; }

    // A new series of the same construction flag with this one's columns,
    // owned by owner.
    SeriesInfo* clone(StudyInfo* owner) const;

private:
    bool flag_ = false;
};
