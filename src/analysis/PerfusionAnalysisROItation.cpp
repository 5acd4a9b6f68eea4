#include "analysis/PerfusionAnalysisROItation.h"

#include "settings/IniFile.h"

void PerfusionAnalysisROItation::copyFrom(const PerfusionAnalysisROItation& other)
{
    if (&other == this)
        return;
    rois_ = other.rois_;
    numbers_ = other.numbers_;
    modified_ = other.modified_;
}

bool PerfusionAnalysisROItation::loadFromIni(const IniFile& ini, const std::string& section, const ImageInfo*,
                                             const std::string& userId)
{
    if (!ini.hasSection(section))
        return false;
    std::vector<std::string> names;
    ini.getKeyNames(names, section, "");
    Keys roi;
    for (const std::string& key : names)
        roi[key] = ini.getValue(section, key, "");
    if (roi["USERID"].empty())
        roi["USERID"] = userId;
    rois_.push_back(std::move(roi));
    return true;
}

const PerfusionAnalysisROItation::Keys* PerfusionAnalysisROItation::getAt(int index) const
{
    return index >= 0 && index < getCount() ? &rois_[static_cast<std::size_t>(index)] : nullptr;
}

std::string PerfusionAnalysisROItation::typeOf(const Keys& roi)
{
    const auto it = roi.find("ROITYPE");
    return it != roi.end() ? it->second : std::string();
}

std::string PerfusionAnalysisROItation::authorOf(const Keys& roi)
{
    const auto it = roi.find("USERID");
    return it != roi.end() ? it->second : std::string();
}

bool PerfusionAnalysisROItation::saveRoi(int index, IniFile& ini, const std::string& section) const
{
    const Keys* roi = getAt(index);
    if (!roi)
        return false;
    bool ok = true;
    for (const auto& [key, value] : *roi)
        ok = ini.setValue(section, key, value) && ok;
    return ok;
}

int PerfusionAnalysisROItation::renumberPerfusionROIs(int start)
{
    numbers_.resize(rois_.size());
    for (int& number : numbers_)
        number = ++start;
    return start;
}

int PerfusionAnalysisROItation::getNumber(int index) const
{
    return index >= 0 && index < static_cast<int>(numbers_.size()) ? numbers_[static_cast<std::size_t>(index)] : 0;
}
