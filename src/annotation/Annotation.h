#pragma once

// The annotation container of one image record: its objects in order, the
// modified mark and the objects removed since the last store.

#include "util/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class AntCenterLine;
class AntObject;
struct AntDrawContext;
struct AntParam;
class ImageInfo;
class IniFile;
class AntShape;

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
    // Moves every object of the type to the removed objects, so that the
    // deletion is stored, and marks the container modified; false when none
    // was there or the name is empty. The switch is the application's,
    // passed through.
    bool removeObjectsOfType(const std::string& typeName, bool appSwitch);
    // Ends the edit under way: an object in creation goes, a move ends.
    void endEdit(bool appSwitch) { cancelCreate(appSwitch); }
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

    // Draws every object whose author passes the context's filter, in
    // order; the number drawn.
    int drawAll(const AntDrawContext& context) const;

    // The mouse protocol of the drawing tools ---------------------------------
    // Points are image coordinates. A press selects (tool 0) or starts or
    // continues a creation; the results of press and move are those below.
    enum PressResult { kStarted = 0, kNothing = 1, kSpineLabelDelete = 2, kCalibrationRefused = 3, kRefused = 4 };
    // What the container needs to know of the press besides the point.
    struct PressContext {
        POINT windowPoint{};
        RECT tileRect{};
        bool antFlag = false;
        bool userManagement = false;
        // Frames of the image record (shutters are refused on more than 1).
        int frameCount = 1;
    };
    int onButtonDown(POINT point, ImageInfo* image, const AntParam& param, const PressContext& context);
    // corners: the rubber rectangle from the drag start.
    int onMouseMove(POINT point, const POINT (&corners)[4], ImageInfo* image, const AntParam& param);
    // The object the release finished, or null.
    AntObject* onButtonUp(POINT point, ImageInfo* image, const AntParam& param);
    // The object a double click finished (a polygon) or opened for its text,
    // or null.
    AntObject* onButtonDblClk(POINT point, ImageInfo* image, const AntParam& param);
    // Creating or moving objects.
    bool isBusy() const { return creatingId_ != 0 || movingId_ != 0; }
    bool isCreating() const { return creatingId_ != 0; }
    // The shape number of the creation under way or last made (0 selecting).
    int getCurrentType() const { return currentType_; }
    int getCreatePointCount() const;
    // Takes the last point of the creation off (kept for redo); with none
    // left the creation is abandoned. Redo puts the last one back.
    void undoCreatePoint();
    void redoCreatePoint();
    // Abandons the creation (the object goes) and ends a move.
    void cancelCreate(bool antFlag);
    // Only the object is selected (null: none).
    void selectOnly(AntObject* object);
    bool isCalibrationChanged() const { return false; }
    // New objects are numbered from the base on.
    void setNumberBase(int base) { numberBase_ = base; }
    int getNumberBase() const { return numberBase_; }
    // Numbers the numbered shapes and the arrows base + 1, base + 2, ... in
    // order; the last number given (base when there is none), from which the
    // next container of the stack goes on.
    int renumber(int base);
    // The changes since the container was made: the object's id and whether
    // it was removed.
    struct Change {
        int id = 0;
        bool removal = false;
    };
    const std::vector<Change>& changes() const { return changes_; }
    AntObject* findById(int id) const;
    // Moves the object to the removed objects; false when it is not here.
    bool removeById(int id);
    // The first spherical VOI ("voi_sphere") whose identifier (its kept key
    // "GUID") is the text goes to the removed objects; false when none.
    // The image is the one the VOI measured in (kept for the shapes).
    bool removeVoiByGuid(const ImageInfo* image, const std::string& guid);

    bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    const std::vector<std::unique_ptr<AntObject>>& removedObjects() const { return removed_; }
    // The store holds what the container holds: no modified mark, no
    // removed objects.
    void markSaved();

private:
    AntShape* creating() const;
    void finish(AntShape& shape, const AntParam& param);
    void discardCreating();
    void assignId(AntObject& object);

    std::vector<std::unique_ptr<AntObject>> objects_;
    std::vector<std::unique_ptr<AntObject>> removed_;
    std::unique_ptr<AntCenterLine> centerLine_;
    const ImageInfo* image_ = nullptr;
    bool modified_ = false;
    int nextId_ = 1;
    int creatingId_ = 0;
    int movingId_ = 0;
    POINT moveLast_{};
    int currentType_ = 0;
    int numberBase_ = 0;
    std::vector<POINT> redo_;
    std::vector<Change> changes_;
};
