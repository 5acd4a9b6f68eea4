#pragma once

// One named check-image target: the tree of studies, series and images the
// user checked. Each node holds a checked value and one matcher: a study
// node its study key, a series node its series number and key, an image
// node its instance number, SOP Instance UID and position number. Tells its
// observers kChanged after a change.

#include "ui/base/Subject.h"

#include <string>
#include <vector>

class IniFile;

// One node of the tree; the document hands one node at a time to the
// stacks as the parameter of its check-marks event.
struct CheckImageEntry {
    enum Kind { kStudy, kSeries, kImage };
    Kind kind = kImage;
    bool checked = true;
    // Study matcher.
    std::string studyKey;
    // Series matcher: the number is compared as a version string.
    std::string seriesNumber;
    std::string seriesKey;
    // Image matcher: the instance number as a number.
    int instanceNumber = 0;
    std::string sopUid;
    int positionNumber = 0;
    std::vector<CheckImageEntry> children;

    static CheckImageEntry study(std::string key);
    static CheckImageEntry series(std::string number, std::string key);
    static CheckImageEntry image(int instanceNumber, std::string sopUid, int positionNumber);
};

// Series numbers as version strings: the dot-separated parts compared as
// numbers where they are numbers (a missing part counts as 0), else as
// text; "2" and "2.0" are the same, "02" and "2" too.
bool sameVersionString(const std::string& a, const std::string& b);

class CheckImageTarget : public Subject {
public:
    static constexpr std::int32_t kChanged = 2;

    explicit CheckImageTarget(std::string name = {}) : name_(std::move(name)) {}

    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The patient the list belongs to and the stored list's identifier
    // (empty for a list that was never stored).
    const std::string& getPatientId() const { return patientId_; }
    void setPatientId(std::string id) { patientId_ = std::move(id); }
    const std::string& getListId() const { return listId_; }
    void setListId(std::string id) { listId_ = std::move(id); }
    // A new target with the same name, identifiers and nodes.
    CheckImageTarget* copy() const;
    // Replaces the nodes with the stored list: the nodes go and, without a
    // patient, a list identifier or a server store (this edition has none),
    // nothing comes; the observers hear kChanged either way. False when
    // nothing was read.
    bool load();

    // The study nodes (each with its series nodes and their image nodes).
    const std::vector<CheckImageEntry>& studies() const { return studies_; }
    // Adds a study node and tells kChanged.
    void addStudy(CheckImageEntry study);
    void clear();
    std::size_t size() const { return studies_.size(); }
    // Sets the checked value of the image's node, adding the study, series
    // and image nodes it lacks (the series matched as a version string);
    // tells kChanged.
    void setImage(const std::string& studyKey, const std::string& seriesNumber, const std::string& seriesKey,
                  int instanceNumber, const std::string& sopUid, int positionNumber, bool checked);

    // The checked nodes into a reading state: [CHECKIMAGES] "0:<study>",
    // "1:<series>:<number>" and "2:<SOP>:<instance>:<position>" in tree
    // order, [COMMENT] LABEL and LISTID. A node whose texts could break a
    // key is left out. False when no image is checked.
    bool writeState(IniFile& file) const;

private:
    std::string name_;
    std::string patientId_;
    std::string listId_;
    std::vector<CheckImageEntry> studies_;
};
