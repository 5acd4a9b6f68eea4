#pragma once

// The perfusion-analysis ROIs of one series. So far the series makes it on
// demand and deletes it; the analysis fills it when it is built.

class SeriesInfo;

class PerfusionAnalysisROIManager {
public:
    PerfusionAnalysisROIManager(SeriesInfo* series, int kind) : series_(series), kind_(kind) {}
    virtual ~PerfusionAnalysisROIManager() = default;
    PerfusionAnalysisROIManager(const PerfusionAnalysisROIManager&) = delete;
    PerfusionAnalysisROIManager& operator=(const PerfusionAnalysisROIManager&) = delete;

    SeriesInfo* getSeries() const { return series_; }
    int getKind() const { return kind_; }

private:
    SeriesInfo* series_;
    int kind_;
};
