#pragma once

// What the display definitions read and write of the records. The study,
// series and image records live above the profiles and implement these
// views of themselves; the texts they hand out stay valid while the record
// is not changed.
//
// The lookups need only the first few operations of each view; the others
// serve the mammography view parameters and the PET unit conversion and
// answer "nothing there" unless a record overrides them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class MammoParam;
class ProfileImageView;
class SFElementSet;

// A study record: its columns, its series count and its PET fusion flags.
class ProfileStudyView {
public:
    // The PET values a study learns from the first image that supplies them.
    enum PetValue { kPetStartTime = 0, kPetTotalDose, kPetHalfLife };
    // Reads a value that the study does not know yet; false when there is none.
    using PetValueReader = std::function<bool(double& value)>;

    virtual ~ProfileStudyView() = default;
    // The column's text; empty for an index outside the record's columns.
    virtual std::string_view studyColumn(int column) const = 0;
    virtual int studySeriesCount() const = 0;
    // The study holds a PT and a CT series.
    virtual bool isPetCtStudy() const = 0;
    // The study holds PT and MR series and no CT series.
    virtual bool isPetMrStudy() const = 0;

    // PET values. Background image threads compute factors for images of one
    // study at once, so a study keeps these under a small lock of its own:
    // each call reads or fills a value as one step.

    // The patient weight in kg; false when the study has none.
    virtual bool studyPatientWeight(double& kg) const
    {
        (void)kg;
        return false;
    }
    // The known value; when there is none yet, the reader's value, which
    // becomes known. False when neither gives one.
    virtual bool takePetValue(PetValue which, double& value, const PetValueReader& read)
    {
        (void)which;
        return read(value);
    }
    // The decay-correction text (column 59); when it is empty, the reader's
    // text, stored into the column.
    virtual std::string takeDecayCorrection(const std::function<std::string()>& read) { return read(); }
    // Takes the start time, total dose, half-life and decay correction that
    // the study lacks from an image's data set.
    virtual void readPetValues(const SFElementSet& dataSet) { (void)dataSet; }
    // The series of the study and the images of one, in order; none for a
    // study whose series hold no image records.
    virtual int studyImageSeriesCount() const { return 0; }
    virtual int studySeriesImageCount(int series) const
    {
        (void)series;
        return 0;
    }
    virtual ProfileImageView* studySeriesImage(int series, int index) const
    {
        (void)series, (void)index;
        return nullptr;
    }
};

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

// An image record: its attribute slots, the secondary-capture test and its
// study; then what the mammography and PET code reads and writes.
class ProfileImageView {
public:
    virtual ~ProfileImageView() = default;
    // The attribute text of the slot; empty when unset.
    virtual std::string_view imageAttr(int slot) const = 0;
    // The SOP Class UID is one of the Secondary Capture classes.
    virtual bool isSecondaryCaptureImage() const = 0;
    // Null when the image belongs to no study.
    virtual const ProfileStudyView* imageStudy() const = 0;

    // The same study, for the PET values it fills.
    virtual ProfileStudyView* imageStudyRecord() { return nullptr; }
    // Stores the slot's text (empty: unset).
    virtual void setImageAttr(int slot, const std::string& text)
    {
        (void)slot, (void)text;
    }
    // The record's DICOM data set; null while none is attached.
    virtual const SFElementSet* imageDataSet() const { return nullptr; }
    // The text of a top-level element of the data set as the record shows
    // it; empty when missing.
    virtual std::string imageTagText(std::uint16_t group, std::uint16_t element) const
    {
        (void)group, (void)element;
        return {};
    }
    // The Number of Frames as read (0 when the object states none).
    virtual int imageFrameCount() const { return 0; }

    // The record's mammography view parameters; null when it has none.
    virtual const MammoParam* imageMammoParam() const { return nullptr; }
    // Takes the parameters over (null: none).
    virtual void adoptMammoParam(MammoParam* param);
    // Stores the image kind in the parameters when they have a view group;
    // otherwise nothing.
    virtual void setMammoImageKind(int kind) { (void)kind; }

    // The acquisition time HHMMSS.FFFFFF used for decay correction; 0 when
    // not set.
    virtual double imageAcquisitionTime() const { return 0; }
    virtual void setImageAcquisitionTime(double time) { (void)time; }
    // The SUV display switch.
    virtual bool imageSuvDisplay() const { return false; }
    // Switches the window of the image, each image it holds and its paired
    // image to automatic, so it is computed from the pixels again.
    virtual void optimizeWindowAll() {}
};
