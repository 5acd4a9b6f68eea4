#pragma once

// What the display profile lookups read of the records. The study, series
// and image records live above the profiles and implement these views of
// themselves; the texts they hand out stay valid while the record is not
// changed.

#include <string_view>

// A study record: its columns, its series count and its PET fusion flags.
class ProfileStudyView {
public:
    virtual ~ProfileStudyView() = default;
    // The column's text; empty for an index outside the record's columns.
    virtual std::string_view studyColumn(int column) const = 0;
    virtual int studySeriesCount() const = 0;
    // The study holds a PT and a CT series.
    virtual bool isPetCtStudy() const = 0;
    // The study holds PT and MR series and no CT series.
    virtual bool isPetMrStudy() const = 0;
};

class ProfileImageView;

// A series record: its columns, its first image and its study.
class ProfileSeriesView {
public:
    virtual ~ProfileSeriesView() = default;
    // The column's text; empty for an index outside the record's columns.
    virtual std::string_view seriesColumn(int column) const = 0;
    // Null when the series has no image.
    virtual const ProfileImageView* firstImage() const = 0;
    // Null when the series belongs to no study.
    virtual const ProfileStudyView* seriesStudy() const = 0;
};

// An image record: its attribute slots, the secondary-capture test and its study.
class ProfileImageView {
public:
    virtual ~ProfileImageView() = default;
    // The attribute text of the slot; empty when unset.
    virtual std::string_view imageAttr(int slot) const = 0;
    // The SOP Class UID is one of the Secondary Capture classes.
    virtual bool isSecondaryCaptureImage() const = 0;
    // Null when the image belongs to no study.
    virtual const ProfileStudyView* imageStudy() const = 0;
};
