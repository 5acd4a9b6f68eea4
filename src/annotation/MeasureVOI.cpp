#include "annotation/MeasureVOI.h"

#include "settings/IniFile.h"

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

void MeasureVOI::saveValues(IniFile& ini, const std::string& section) const
{
    for (const auto& [key, value] : values_)
        ini.setValue(section, key, value);
}

void MeasureVOI::loadValues(const IniFile& ini, const std::string& section)
{
    values_.clear();
    std::vector<std::string> keys;
    ini.getKeyNames(keys, section, kValuePrefix);
    for (const std::string& key : keys)
        values_[key] = ini.getValue(section, key, "");
}
