#include "settings/profile/ProfileFusion.h"

#include "settings/IniFile.h"
#include "settings/profile/ProfileValueForms.h"
#include "settings/profile/ProfileWordSet.h"

namespace {

constexpr ProfileWordSet::Entry kTypeWords[] = {
    {0, "flat"},     {1, "density"},  {2, "plus"}, {3, "limitUp"}, {4, "limitDn"},
    {5, "subFuseP"}, {6, "subFuseM"}, {10, "sub"}, {11, "abs"}};
constexpr ProfileWordSet kTypes(kTypeWords);

// The seven entries in stored order, then the flags.
struct EntryKeys {
    const char* lutKey;
    const char* rateKey;
    std::string ProfileFusion::*lut;
    int ProfileFusion::*rate;
};
const EntryKeys kEntries[] = {
    {"INITLUT", "FLAT_RATE", &ProfileFusion::initLut, &ProfileFusion::flatRate},
    {"DENSITY_LUT", "DENSITY_RATE", &ProfileFusion::densityLut, &ProfileFusion::densityRate},
    {"PLUS_LUT", "PLUS_RATE", &ProfileFusion::plusLut, &ProfileFusion::plusRate},
    {"LIMIT_LUT", "LIMIT_RATE", &ProfileFusion::limitLut, &ProfileFusion::limitRate},
    {"SUBFUSE_LUT", "SUBFUSE_RATE", &ProfileFusion::subfuseLut, &ProfileFusion::subfuseRate},
    {"SUB_LUT", "SUB_RATE", &ProfileFusion::subLut, &ProfileFusion::subRate},
    {"ABS_LUT", "ABS_RATE", &ProfileFusion::absLut, &ProfileFusion::absRate},
};

struct FlagKey {
    const char* key;
    bool ProfileFusion::*flag;
};
const FlagKey kFlags[] = {
    {"SYNC_SIZE", &ProfileFusion::syncSize},
    {"SYNC_SLICE", &ProfileFusion::syncSlice},
    {"SYNC_POSITION", &ProfileFusion::syncPosition},
    {"FUSIONMPRSYNCIMAGEPOSITION", &ProfileFusion::fusionMprSyncImagePosition},
    {"MEASURING_FUSIONIMAGE", &ProfileFusion::measuringFusionImage},
};

} // namespace

ProfileFusion::~ProfileFusion() = default;

std::unique_ptr<ProfileFusion> ProfileFusion::clone() const
{
    return std::make_unique<ProfileFusion>(*this);
}

void ProfileFusion::copy(const ProfileFusion& other)
{
    *this = other;
}

std::pair<const std::string*, const int*> ProfileFusion::entryOf(int fusionType) const
{
    switch (fusionType) {
    case fusionFlat:
        return {&initLut, &flatRate};
    case fusionPlus:
        return {&plusLut, &plusRate};
    case fusionLimitUp:
    case fusionLimitDown:
        return {&limitLut, &limitRate};
    case fusionSubFuseP:
    case fusionSubFuseM:
        return {&subfuseLut, &subfuseRate};
    case fusionSub:
        return {&subLut, &subRate};
    case fusionAbs:
        return {&absLut, &absRate};
    default:
        return {&densityLut, &densityRate};
    }
}

std::string ProfileFusion::getLut(int fusionType) const
{
    return *entryOf(fusionType).first;
}

int ProfileFusion::getRate(int fusionType) const
{
    return *entryOf(fusionType).second;
}

void ProfileFusion::read(bool isDefault, const IniFile& ini, const std::string& section)
{
    const std::string& s = section;
    exists = ProfileValueForms::readPresence(isDefault, ini, s);
    type = kTypes.read(ini, s, "TYPE", fusionDensity);
    for (const EntryKeys& e : kEntries) {
        this->*e.lut = ini.getString(s, e.lutKey, "");
        this->*e.rate = ini.getInt(s, e.rateKey, 50, 0, 0);
    }
    for (const FlagKey& f : kFlags)
        this->*f.flag = ini.getBool(s, f.key, false);
}

void ProfileFusion::write(bool isDefault, IniFile& ini, const std::string& section) const
{
    const std::string& s = section;
    ProfileValueForms::writePresence(isDefault, ini, s, exists);
    kTypes.write(ini, s, "TYPE", type, "");
    for (const EntryKeys& e : kEntries) {
        ini.setString(s, e.lutKey, this->*e.lut);
        ini.setInt(s, e.rateKey, this->*e.rate);
    }
    for (const FlagKey& f : kFlags)
        ini.setBool(s, f.key, this->*f.flag);
}
