#pragma once

// One named check-image target: the tree of studies, series and images the
// user checked. Each node holds a checked value and one matcher: a study
// node its study key, a series node its series number and key, an image
// node its instance number, SOP Instance UID and position number. Tells its
// observers kChanged after a change.

#include "ui/base/Subject.h"

#include <string>
#include <vector>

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

    // The study nodes (each with its series nodes and their image nodes).
    const std::vector<CheckImageEntry>& studies() const { return studies_; }
    // Adds a study node and tells kChanged.
    void addStudy(CheckImageEntry study);
    void clear();
    std::size_t size() const { return studies_.size(); }

private:
    std::string name_;
    std::vector<CheckImageEntry> studies_;
};
