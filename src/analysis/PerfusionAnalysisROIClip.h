#pragma once

// The clipboard of perfusion-analysis ROIs. So far the application object
// owns an empty one; the ROI commands fill it when they are built.

class PerfusionAnalysisROIClip {
public:
    PerfusionAnalysisROIClip() = default;
    virtual ~PerfusionAnalysisROIClip() = default;
    PerfusionAnalysisROIClip(const PerfusionAnalysisROIClip&) = delete;
    PerfusionAnalysisROIClip& operator=(const PerfusionAnalysisROIClip&) = delete;
};
