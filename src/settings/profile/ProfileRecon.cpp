#include "settings/profile/ProfileRecon.h"

#include "settings/IniFile.h"
#include "settings/profile/ProfileValueForms.h"
#include "settings/profile/ProfileWordSet.h"

namespace {

constexpr ProfileWordSet::Entry kMethodWords[] = {{0, "none"}, {1, "mip"}, {2, "minip"}, {3, "average"}};
constexpr ProfileWordSet::Entry kSecondMethodWords[] = {{1, "mip"}, {2, "minip"}, {3, "average"}};
constexpr ProfileWordSet kMethods(kMethodWords);
constexpr ProfileWordSet kSecondMethods(kSecondMethodWords);

constexpr std::array<double, ProfileRecon::kPresetCount> kPresetDefaults{20, 10, 7, 3, 1};

std::string presetKey(const char* prefix, int n)
{
    return std::string(prefix) + ':' + std::to_string(n);
}

// A thickness: a number, in pixels when a lower-case "p" leads.
void readThickness(const IniFile& ini, const std::string& section, const std::string& key, double defaultValue,
                   double& value, bool& pixel)
{
    const std::string text = ini.getString(section, key, "");
    if (text.empty()) {
        value = defaultValue;
        pixel = false;
        return;
    }
    pixel = text.front() == 'p';
    value = ProfileValueForms::leadingNumber(std::string_view(text).substr(pixel ? 1 : 0));
}

void writeThickness(IniFile& ini, const std::string& section, const std::string& key, double value, bool pixel)
{
    ini.setString(section, key, (pixel ? "p" : "") + ProfileValueForms::realText(value));
}

} // namespace

ProfileRecon::~ProfileRecon() = default;

std::unique_ptr<ProfileRecon> ProfileRecon::clone() const
{
    return std::make_unique<ProfileRecon>(*this);
}

void ProfileRecon::copy(const ProfileRecon& other)
{
    *this = other;
}

void ProfileRecon::read(bool isDefault, const IniFile& ini, const std::string& section)
{
    const std::string& s = section;
    exists = ProfileValueForms::readPresence(isDefault, ini, s);
    method = kMethods.toNumber(ini.getString(s, "MPVR_METHOD", "none"), methodNone);
    readThickness(ini, s, "SLAB", 3, slab, slabPixel);
    for (int n = 1; n <= kPresetCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        bool pixel = false;
        readThickness(ini, s, presetKey("SLAB_ENTRY", n), kPresetDefaults[i], slabEntries[i], pixel);
        slabEntryPixels[i] = pixel;
    }
    feetFirstFlip = ini.getBool(s, "MPVR_FEETFIRST_FLIP", false);
    readThickness(ini, s, "DISTANCE", 3, distance, distancePixel);
    for (int n = 1; n <= kPresetCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        bool pixel = false;
        readThickness(ini, s, presetKey("DISTANCE_ENTRY", n), kPresetDefaults[i], distanceEntries[i], pixel);
        distanceEntryPixels[i] = pixel;
    }
    vrmMethod = kSecondMethods.toNumber(ini.getString(s, "VRM_METHOD", "none"), methodMip);
    degree = ini.getInt(s, "DEGREE", 15, 0, 0);
}

void ProfileRecon::write(bool isDefault, IniFile& ini, const std::string& section) const
{
    const std::string& s = section;
    ProfileValueForms::writePresence(isDefault, ini, s, exists);
    kMethods.write(ini, s, "MPVR_METHOD", method, "");
    writeThickness(ini, s, "SLAB", slab, slabPixel);
    for (int n = 1; n <= kPresetCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        writeThickness(ini, s, presetKey("SLAB_ENTRY", n), slabEntries[i], slabEntryPixels[i]);
    }
    writeThickness(ini, s, "DISTANCE", distance, distancePixel);
    for (int n = 1; n <= kPresetCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        writeThickness(ini, s, presetKey("DISTANCE_ENTRY", n), distanceEntries[i], distanceEntryPixels[i]);
    }
    ini.setBool(s, "MPVR_FEETFIRST_FLIP", feetFirstFlip);
    kSecondMethods.write(ini, s, "VRM_METHOD", vrmMethod, "");
    ini.setInt(s, "DEGREE", degree);
}
