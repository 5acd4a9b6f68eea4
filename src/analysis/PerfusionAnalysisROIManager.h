#pragma once

// The perfusion-analysis ROIs of one series: which ROI kinds the series has.
// The series makes it on demand and deletes it; a paste into one of its
// images notes the kinds it brought.

#include <map>
#include <set>

class SeriesInfo;

class PerfusionAnalysisROIManager {
public:
    PerfusionAnalysisROIManager(SeriesInfo* series, int kind) : series_(series), kind_(kind) {}
    virtual ~PerfusionAnalysisROIManager() = default;
    PerfusionAnalysisROIManager(const PerfusionAnalysisROIManager&) = delete;
    PerfusionAnalysisROIManager& operator=(const PerfusionAnalysisROIManager&) = delete;

    SeriesInfo* getSeries() const { return series_; }
    int getKind() const { return kind_; }
    // Whether the series has an ROI of the kind.
    bool hasRoiOfKind(int roiKind) const { return roiKinds_.count(roiKind) != 0; }
    void noteRoiKind(int roiKind) { roiKinds_.insert(roiKind); }

    // The numbered ROI objects (1 the left ventricle, 2 to 11 the targets):
    // the id of ROI object number, 0 when it is not placed or not valid.
    // An image lists the ids of the objects placed on it
    // (PerfusionAnalysisROItation::holdsRoiObject).
    int getRoiObject(int number) const
    {
        const auto at = roiObjects_.find(number);
        return at == roiObjects_.end() ? 0 : at->second;
    }
    void setRoiObject(int number, int objectId)
    {
        if (objectId == 0)
            roiObjects_.erase(number);
        else
            roiObjects_[number] = objectId;
    }

private:
    SeriesInfo* series_;
    int kind_;
    std::set<int> roiKinds_;
    std::map<int, int> roiObjects_;
};
