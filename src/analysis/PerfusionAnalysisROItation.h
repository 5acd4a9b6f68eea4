#pragma once

// The perfusion-analysis ROIs of one image: each ROI with the ini keys it was
// read with, the modified mark and the ROIs removed since the last store;
// and the circles the perfusion ROI tool draws, moves and numbers (image
// coordinates), with the change mark and the number base of the tool.

#include "util/WinTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ImageInfo;
class IniFile;
class PerfusionAnalysisROIClip;
struct PerfAnalysROIParam;

class PerfusionAnalysisROItation {
public:
    using Keys = std::map<std::string, std::string>;

    PerfusionAnalysisROItation() = default;
    virtual ~PerfusionAnalysisROItation() = default;
    PerfusionAnalysisROItation(const PerfusionAnalysisROItation&) = delete;
    PerfusionAnalysisROItation& operator=(const PerfusionAnalysisROItation&) = delete;

    void copyFrom(const PerfusionAnalysisROItation& other);
    // Reads one ROI from every key of the section ("ROITYPE" its type,
    // "USERID" its author, the user id when the section names none); false
    // when it is missing.
    bool loadFromIni(const IniFile& ini, const std::string& section, const ImageInfo* image,
                     const std::string& userId);

    int getCount() const { return static_cast<int>(rois_.size()); }
    const Keys* getAt(int index) const;
    void add(Keys roi) { rois_.push_back(std::move(roi)); }
    static std::string typeOf(const Keys& roi);
    static std::string authorOf(const Keys& roi);
    // Writes every key of the ROI at index into the section.
    bool saveRoi(int index, IniFile& ini, const std::string& section) const;
    bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    const std::vector<Keys>& removedRois() const { return removed_; }
    // The series' numbered ROI objects placed on this image, by id
    // (PerfusionAnalysisROIManager::getRoiObject).
    bool holdsRoiObject(int objectId) const;
    void addRoiObject(int objectId) { roiObjects_.push_back(objectId); }

    // The drawn circles ------------------------------------------------------
    struct Circle {
        int id = 0;
        int kind = 0;
        int organ = 0;
        std::uint32_t color = 0xFFFFFF;
        std::string author;
        POINT centre{};
        double radius = 0;
        int number = 0;
        std::string caption;
        bool selected = false;
        // The flag next to the selected one: the ROI takes no part in the
        // clipboard result.
        bool secondFlag = false;
        // The area as "%0.2f %s" (mm2 with a pixel spacing above 0).
        std::string resultText(double spacing) const;
    };
    // A press on a circle grabs it, elsewhere a new circle starts; false
    // when nothing was taken.
    bool pressAt(POINT point, const ImageInfo* image, const PerfAnalysROIParam& param, POINT windowPoint,
                 const RECT& tileRect, bool antFlag, int reserved);
    void dragTo(POINT point, const ImageInfo* image, const PerfAnalysROIParam& param, bool antFlag, int reserved);
    // The circle this release completed, or null.
    const Circle* releaseAt(POINT point, const ImageInfo* image, const PerfAnalysROIParam& param, bool antFlag);
    // The circle whose caption the double click hit, or null.
    const Circle* doubleClickAt(POINT point, const ImageInfo* image, const PerfAnalysROIParam& param);
    // The circle being made goes, a moved one goes back.
    void cancelEdit();
    const std::vector<Circle>& circles() const { return circles_; }
    std::vector<Circle>& circles() { return circles_; }
    bool isChanged() const { return changed_; }
    void setChanged(bool on) { changed_ = on; }
    void setNumberBase(int base) { numberBase_ = base; }
    int getNumberBase() const { return numberBase_; }
    int getCurrentKind() const { return currentKind_; }
    bool isEditing() const { return creatingId_ != 0 || movingId_ != 0; }
    // Numbers the circles from the base on; the last number given.
    int renumber(int base);
    // Appends copies of the clipboard's circles of the ROI kind, each with
    // a new id; the number appended.
    int pasteFrom(const PerfusionAnalysisROIClip& clip, int kind);

private:
    Circle* findCircle(int id);
    void eraseCircle(int id);

    std::vector<Keys> rois_;
    std::vector<Keys> removed_;
    std::vector<int> roiObjects_;
    bool modified_ = false;
    std::vector<Circle> circles_;
    int nextId_ = 1;
    int creatingId_ = 0;
    int movingId_ = 0;
    POINT moveStart_{};
    POINT movedFrom_{};
    bool changed_ = false;
    int numberBase_ = 0;
    int currentKind_ = 0;

};
