#pragma once

// What the start-up image options ask of the records they judge. The image
// records, the study-list records and the DICOM data sets live in higher
// layers and implement these views of themselves.

#include <cstdint>
#include <string>

// A study-list entry (a study, or a series under it).
class ListRecordView {
public:
    virtual ~ListRecordView() = default;
    // The modality column.
    virtual std::string modality() const = 0;
    // The Retrieve AE Title column, from (0008,0054).
    virtual std::string retrieveAeTitle() const = 0;
};

// An image record.
class ImageRecordView {
public:
    virtual ~ImageRecordView() = default;
    virtual std::string modality() const = 0;
    virtual std::string sopClassUid() const = 0;
    // The Number of Frames, at least 1.
    virtual int frameCount() const = 0;
    // The owning study, or null.
    virtual const ListRecordView* study() const = 0;
};

// The element reads of a DICOM data set.
class DicomElementReader {
public:
    virtual ~DicomElementReader() = default;
    // The element's text in the data set's character set; empty when missing.
    virtual std::string getString(std::uint16_t group, std::uint16_t element) const = 0;
    // The unsigned 16-bit value at index; 0 when missing.
    virtual std::uint16_t getUShort(std::uint16_t group, std::uint16_t element, int index) const = 0;
};
