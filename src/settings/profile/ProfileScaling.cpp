#include "settings/profile/ProfileScaling.h"

#include "settings/IniFile.h"
#include "settings/profile/ProfileValueForms.h"
#include "settings/profile/ProfileWordSet.h"
#include "util/TextUtil.h"

#include <cmath>

namespace {

constexpr ProfileWordSet::Entry kScalingTypeWords[] = {
    {0, "mag"}, {1, "fit"}, {2, "real"}, {3, "width"}, {4, "height"}, {5, "in"}};
constexpr ProfileWordSet::Entry kInterpolationWords[] = {
    {0, "balance"}, {1, "none"}, {2, "linear"}, {3, "cubic"}, {4, "poly"}};
constexpr ProfileWordSet kScalingTypes(kScalingTypeWords);
constexpr ProfileWordSet kInterpolations(kInterpolationWords);

} // namespace

ProfileScaling::~ProfileScaling() = default;

std::unique_ptr<ProfileScaling> ProfileScaling::clone() const
{
    return std::make_unique<ProfileScaling>(*this);
}

void ProfileScaling::copy(const ProfileScaling& other)
{
    *this = other;
}

void ProfileScaling::read(bool isDefault, const IniFile& ini, const std::string& section)
{
    const std::string& s = section;
    exists = ProfileValueForms::readPresence(isDefault, ini, s);
    scalingType = kScalingTypes.read(ini, s, "ScalingType", scaleFit);
    scalingRate = ini.getInt(s, "ScalingRate", 100, 0, 0);
    reduceInterpolateMode = kInterpolations.read(ini, s, "REDUCEINTERPORATEMODE", interpolateBalance);
    expandInterpolateMode = kInterpolations.read(ini, s, "EXPANDINTERPORATEMODE", interpolateCubic);
    extraInterpolateMode = kInterpolations.read(ini, s, "EXTRAINTERPORATEMODE", interpolatePoly);
    polynomialScale = ini.getInt(s, "PolynonmalScale", 500, 0, 0);
    cacheImageBytes = ini.getInt(s, "CacheImageBytes", 500000, 0, 0);
    expandAspect = ini.getBool(s, "ExpandAspect", true);
}

void ProfileScaling::write(bool isDefault, IniFile& ini, const std::string& section) const
{
    const std::string& s = section;
    ProfileValueForms::writePresence(isDefault, ini, s, exists);
    kScalingTypes.write(ini, s, "ScalingType", scalingType, "fit");
    ini.setInt(s, "ScalingRate", scalingRate);
    kInterpolations.write(ini, s, "REDUCEINTERPORATEMODE", reduceInterpolateMode, "");
    kInterpolations.write(ini, s, "EXPANDINTERPORATEMODE", expandInterpolateMode, "");
    kInterpolations.write(ini, s, "EXTRAINTERPORATEMODE", extraInterpolateMode, "");
    ini.setInt(s, "PolynonmalScale", polynomialScale);
    ini.setInt(s, "CacheImageBytes", cacheImageBytes);
    ini.setBool(s, "ExpandAspect", expandAspect);
}

void ProfileScaling::copyKeys(IniFile& destination, const IniFile& source, const std::string& section)
{
    ProfileValueForms::copyKeys(destination, source, section,
                                {"EXIST", "ScalingType", "ScalingRate", "REDUCEINTERPORATEMODE",
                                 "EXPANDINTERPORATEMODE", "EXTRAINTERPORATEMODE", "PolynonmalScale",
                                 "CacheImageBytes"});
}

void ProfileScaling::applyDisplayFactor(double factor)
{
    if (std::isfinite(factor))
        displayFactor = factor;
}

int ProfileScaling::appliedScalingRate() const
{
    if (scalingType != scaleReal || displayFactor == 0)
        return scalingRate;
    return util::roundToInt(static_cast<double>(scalingRate) * displayFactor);
}
