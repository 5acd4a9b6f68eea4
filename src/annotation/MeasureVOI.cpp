#include "annotation/MeasureVOI.h"

#include <atomic>

namespace {

struct VoiShared {
    std::atomic<int> peakType{0};
    std::atomic<double> peakVolume{1000.0};
};

VoiShared& voiShared()
{
    static VoiShared shared;
    return shared;
}

} // namespace

void MeasureVOI::setPeakType(int type)
{
    voiShared().peakType = type;
}

int MeasureVOI::getPeakType()
{
    return voiShared().peakType;
}

void MeasureVOI::setPeakVolume(double volume)
{
    voiShared().peakVolume = volume;
}

double MeasureVOI::getPeakVolume()
{
    return voiShared().peakVolume;
}
