#pragma once

// The sources a study can be read from, as the study sees them. The DICOMweb
// facade, the local study store and the DICOM query node build records and
// so sit above them; they implement these views.

#include <string>

class AttachInfoList;
class StudyInfo;

// A configured DICOMweb server.
class DicomWebSource {
public:
    virtual ~DicomWebSource() = default;
    // The label of its QIDO-RS service in lists.
    virtual std::string getQidoLabel() const = 0;
    // True when no image transfer is set up: its studies can be listed but
    // not shown, and their thumbnails are the web placeholder picture.
    virtual bool isPlaceholder() const { return false; }
};

// The local study store.
class LocalStudyStore {
public:
    virtual ~LocalStudyStore() = default;
    virtual std::string getName() const = 0;
    // Appends the study's uploaded attachments; false when the query fails.
    virtual bool searchAttachInfo(AttachInfoList& list, const StudyInfo& study) = 0;
    // The path of the attachment file of that number and extension in the
    // study's attachment folder of the store.
    virtual std::string getAttachFilePath(const StudyInfo& study, int number, const std::string& extension) = 0;
    virtual bool renameAttachFile(const std::string& studyUid, int number, const std::string& label) = 0;
    virtual bool deleteAttachFile(const std::string& studyUid, int number) = 0;
};

// A DICOM query/retrieve node.
class QueryNodeSource {
public:
    virtual ~QueryNodeSource() = default;
    virtual std::string getName() const = 0;
};
