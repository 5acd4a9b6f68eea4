#pragma once

// What the tag viewer asks of an image record: its DICOM object, how to
// obtain it, and whether its study may be shown. Declared with the data
// sets so that the records, which lie below the windows, can implement it.

class SFDicomFile;

class TagViewImage {
public:
    virtual ~TagViewImage() = default;
    // The object attached to the record; null while none is attached.
    virtual SFDicomFile* getDicomFile() = 0;
    // Obtains the record's object (local file, DICOMweb or server) and
    // attaches it; false when it cannot be had.
    virtual bool loadDicomFile() = 0;
    // True when the patient and study columns of the record's study are
    // blanked: nothing of the object may be shown.
    virtual bool isStudyBlanked() const = 0;
};
