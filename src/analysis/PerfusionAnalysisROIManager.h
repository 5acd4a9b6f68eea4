#pragma once

// The perfusion-analysis ROIs of one series: which ROI kinds the series has.
// The series makes it on demand and deletes it; a paste into one of its
// images notes the kinds it brought.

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

private:
    SeriesInfo* series_;
    int kind_;
    std::set<int> roiKinds_;
};
