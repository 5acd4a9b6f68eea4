#pragma once

// What the ROI measurements share: the SUV type (0 body weight, 1 lean body
// mass, 2 body surface area), the peak type (0 none, 1 maximum, 2 hottest
// region) with the peak size, and the lean-body-mass formula. The ROI
// statistics themselves come with the measurement results.

#include <cstdint>

class MeasureROI {
public:
    MeasureROI() = delete;

    enum SuvType { kSuvBodyWeight = 0, kSuvLeanBodyMass = 1, kSuvBodySurface = 2 };
    enum PeakType { kPeakNone = 0, kPeakMax = 1, kPeakHiRegion = 2 };

    static void setSuvType(std::int32_t type);
    static std::int32_t getSuvType();
    static void setPeakType(std::int32_t type);
    static std::int32_t getPeakType();
    static void setPeakSize(std::int32_t size);
    static std::int32_t getPeakSize();
    static void setLbmFormula(std::int32_t formula);
    static std::int32_t getLbmFormula();
};
