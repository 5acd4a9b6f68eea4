#pragma once

// The clipboard of perfusion-analysis ROIs: the circles last copied, with
// their ROI kinds. The application object owns one; the ROI commands fill
// it and the document's automatic copy pastes from it.

#include "analysis/PerfusionAnalysisROItation.h"

#include <vector>

class PerfusionAnalysisROIClip {
public:
    PerfusionAnalysisROIClip() = default;
    virtual ~PerfusionAnalysisROIClip() = default;
    PerfusionAnalysisROIClip(const PerfusionAnalysisROIClip&) = delete;
    PerfusionAnalysisROIClip& operator=(const PerfusionAnalysisROIClip&) = delete;

    const std::vector<PerfusionAnalysisROItation::Circle>& circles() const { return circles_; }
    void setCircles(std::vector<PerfusionAnalysisROItation::Circle> circles) { circles_ = std::move(circles); }
    bool isEmpty() const { return circles_.empty(); }

private:
    std::vector<PerfusionAnalysisROItation::Circle> circles_;
};
