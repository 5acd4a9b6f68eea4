#pragma once

// The annotation container of one image record: its objects in order, the
// modified mark and the objects removed since the last store.

#include <memory>
#include <string>
#include <vector>

class AntCenterLine;
class AntObject;
struct AntDrawContext;
struct AntParam;
class ImageInfo;
class IniFile;

class Annotation {
public:
    Annotation();
    virtual ~Annotation();
    Annotation(const Annotation&) = delete;
    Annotation& operator=(const Annotation&) = delete;

    // Replaces the objects by copies of the other container's.
    void copyFrom(const Annotation& other);
    // The record goes away: objects forget it.
    void detachImage(const ImageInfo* image);
    const ImageInfo* getAttachedImage() const { return image_; }
    void attachImage(const ImageInfo* image) { image_ = image; }

    int getCount() const { return static_cast<int>(objects_.size()); }
    AntObject* getAt(int index) const;
    void add(std::unique_ptr<AntObject> object);
    // Appends a marker at the image point (image pixels): a density
    // read-out with the value text, or a point; marks the container
    // modified. Never null.
    AntObject* addMarker(double x, double y, bool density, const std::string& valueText, unsigned colour,
                         int drawType, int fontSize);
    // Moves the first object of the type to the removed objects (kept for
    // undo); false when there is none.
    bool removeByType(const std::string& typeName);
    bool hasType(const std::string& typeName) const;
    // Reads one object from the section (its "TYPE" names the shape) and
    // appends it; null when the section is missing.
    AntObject* loadObject(const IniFile& ini, const std::string& section, const std::string& userId);
    // The same for a shutter object and for a cardio-thoracic ratio (its
    // author from the parameters when the section names none).
    AntObject* loadShutter(const IniFile& ini, const std::string& section, const std::string& userId);
    AntObject* loadCRatio(const IniFile& ini, const std::string& section, const AntParam& param);
    // The centre line, created when missing and asked.
    AntCenterLine* getCenterLine(bool create);
    // Deletes every object but the spherical VOIs ("voi_sphere", kept in
    // their order), the centre line and the removed objects; clears the
    // modified mark.
    void resetKeepingVois();

    // Numbers the arrows start + 1, start + 2, ... in order; the last number
    // given (start when there is none) is what the next container of the
    // stack starts from.
    int renumber(int start);

    // Draws every object whose author passes the context's filter, in
    // order; the number drawn.
    int drawAll(const AntDrawContext& context) const;

    bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    const std::vector<std::unique_ptr<AntObject>>& removedObjects() const { return removed_; }

private:
    std::vector<std::unique_ptr<AntObject>> objects_;
    std::vector<std::unique_ptr<AntObject>> removed_;
    std::unique_ptr<AntCenterLine> centerLine_;
    const ImageInfo* image_ = nullptr;
    bool modified_ = false;
};
