#include "annotation/MeasureROI.h"

#include <atomic>

namespace {

struct RoiShared {
    std::atomic<std::int32_t> suvType{0};
    std::atomic<std::int32_t> peakType{0};
    std::atomic<std::int32_t> peakSize{12};
    std::atomic<std::int32_t> lbmFormula{0};
};

RoiShared& roiShared()
{
    static RoiShared shared;
    return shared;
}

} // namespace

void MeasureROI::setSuvType(std::int32_t type)
{
    roiShared().suvType = type;
}

std::int32_t MeasureROI::getSuvType()
{
    return roiShared().suvType;
}

void MeasureROI::setPeakType(std::int32_t type)
{
    roiShared().peakType = type;
}

std::int32_t MeasureROI::getPeakType()
{
    return roiShared().peakType;
}

void MeasureROI::setPeakSize(std::int32_t size)
{
    roiShared().peakSize = size;
}

std::int32_t MeasureROI::getPeakSize()
{
    return roiShared().peakSize;
}

void MeasureROI::setLbmFormula(std::int32_t formula)
{
    roiShared().lbmFormula = formula;
}

std::int32_t MeasureROI::getLbmFormula()
{
    return roiShared().lbmFormula;
}
