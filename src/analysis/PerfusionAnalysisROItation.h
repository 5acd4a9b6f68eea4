#pragma once

// The perfusion-analysis ROIs of one image: each ROI with the ini keys it was
// read with, the modified mark and the ROIs removed since the last store.

#include <map>
#include <string>
#include <vector>

class ImageInfo;
class IniFile;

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
    // Numbers the ROIs start + 1, start + 2, ... in order and answers the
    // last number given (start without ROIs).
    int renumberPerfusionROIs(int start);
    int getNumber(int index) const;
    bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    const std::vector<Keys>& removedRois() const { return removed_; }

private:
    std::vector<Keys> rois_;
    std::vector<int> numbers_;
    std::vector<Keys> removed_;
    bool modified_ = false;
};
