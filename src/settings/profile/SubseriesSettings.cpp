#include "settings/profile/SubseriesSettings.h"

#include "settings/IniFile.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>

using FOR_SUBSERIES_STILLIMAGE::KeyData;
using FOR_SUBSERIES_STILLIMAGE::ProfileDataForStillImage;

namespace FOR_SUBSERIES_STILLIMAGE {

void removeValues(std::vector<std::string>& target, const std::vector<std::string>& remove)
{
    std::erase_if(target, [&](const std::string& text) {
        return std::find(remove.begin(), remove.end(), text) != remove.end();
    });
}

} // namespace FOR_SUBSERIES_STILLIMAGE

namespace {

// The split options of the legacy section that the converted profiles take over.
struct LegacyOptions {
    bool dynamicSplit = false;
    bool dontSubseriesDiffAngle = false;
    double dontSubseriesDiffAngleAccid = 0.1;
    bool subseriesSplitScout = false;
    bool toshiba = true;
    double noSubseriesDiffRangeImagePosition = 0;
};

// Writes the converted profiles one after the other.
class ProfileWriter {
public:
    ProfileWriter(IniFile& file, const LegacyOptions& options) : file(file), options(options) {}

    // A profile with the given keys and split; withOptions takes the legacy
    // split options, else the constructor's defaults. The default profile,
    // or else the next numbered one.
    void write(bool isDefault, const std::string& modality, bool enable, int subseriesKey, bool withOptions,
               const std::string& protocol = {}, bool secondary = false)
    {
        ProfileDataForStillImage profile;
        KeyData keys(secondary, false);
        keys.setKey(KeyData::kModality, modality);
        keys.setKey(KeyData::kProtocolName, protocol);
        profile.setKeyData(keys);
        profile.enableSubseries = enable;
        profile.subseriesKey = subseriesKey;
        if (withOptions) {
            profile.dynamicSplit = options.dynamicSplit;
            profile.dontSubseriesDiffAngle = options.dontSubseriesDiffAngle;
            profile.dontSubseriesDiffAngleAccid = options.dontSubseriesDiffAngleAccid;
            profile.subseriesSplitScout = options.subseriesSplitScout;
            profile.toshiba = options.toshiba;
            profile.noSubseriesDiffRangeImagePosition = options.noSubseriesDiffRangeImagePosition;
        }
        profile.write(file, isDefault ? 0 : ++count);
    }

    void writeEach(const std::vector<std::string>& modalities, int subseriesKey)
    {
        for (const std::string& m : modalities)
            write(false, m, true, subseriesKey, true);
    }

    int written() const { return count; }

private:
    IniFile& file;
    const LegacyOptions& options;
    int count = 0;
};

constexpr const char* kLegacy = "SUBSERIES";
constexpr const char* kDefaultSection = "PROFILE_STILLIMAGE:DEFAULT";

// A legacy list of modalities or protocols; empty items name nothing and are dropped.
std::vector<std::string> legacyList(const IniFile& file, const char* key)
{
    return util::tokenizeText(file.getString(kLegacy, key, ""), "/");
}

std::string alternatives(std::string text)
{
    std::replace(text.begin(), text.end(), '/', '|');
    return text;
}

} // namespace

SubseriesSettings::SubseriesSettings() = default;

void SubseriesSettings::read(IniFile& file)
{
    disableSubseries = file.getBool(kLegacy, "DISABLE_SUBSERIES", false);
    convertLegacySettings(file);
    movieModalities = util::splitString(file.getString("MODALITY", "MOVIE", "US/XA"), "/");
    mammoCombine = file.getBool("MAMMOGRAPH", "COMBINE", true);
    mammoUseNewer = file.getBool("MAMMOGRAPH", "USENEWER", false);
    mammoSortViewPosition = file.getBool("MAMMOGRAPH", "SORTVIEWPOSITION", false);
    mammoSplitBySopInstanceUid = file.getBool("MAMMOGRAPH", "SPLIT_BY_SOPINSTANCEUID", false);
    disableSubseriesMovie = file.getBool(kLegacy, "DISABLE_SUBSERIES_MOVIE", false);
    stillImageProfiles.read(file);
    systemProfile.readProfiles(file);
}

bool SubseriesSettings::convertLegacySettings(IniFile& file)
{
    if (file.hasSection("PROFILE_STILLIMAGE") || file.getBool(kLegacy, "DISABLE_SUBSERIES", false))
        return false;
    const bool useImagePosition = file.getBool(kLegacy, "USE_IMAGEPOSITION", false);
    const bool useImageTime = file.getBool(kLegacy, "USE_IMAGETIME", false);
    LegacyOptions options;
    options.dynamicSplit = file.getBool(kLegacy, "DYNAMICSPLIT", false);
    options.dontSubseriesDiffAngle = file.getBool(kLegacy, "DONT_SUBSERIES_DIFFANGLE", false);
    options.dontSubseriesDiffAngleAccid = file.getDouble(kLegacy, "DONT_SUBSERIES_DIFFANGLE_ACCID", 0.1, 0, 0);
    options.subseriesSplitScout = file.getBool(kLegacy, "SUBSERIES_SPLITSCOUT", false);
    options.toshiba = file.getBool(kLegacy, "TOSHIBA", true);
    options.noSubseriesDiffRangeImagePosition =
        file.getDouble(kLegacy, "NOSUBSERIES_DIFFRANGE_IMAGEPOSITION", 0, 0, 0);
    std::vector<std::string> times = legacyList(file, "IMAGETIME_MODALITY");
    std::vector<std::string> positions = legacyList(file, "IMAGEPOSITION_MODALITY");
    const std::vector<std::string> eachImage = legacyList(file, "SUBSERIES_EACHIMAGE_MODALITY");
    const std::string limit = file.getString(kLegacy, "LIMIT_SUBSERIES", "");
    const std::string dont = file.getString(kLegacy, "DONT_SUBSERIES", "");
    const bool dontSecondary = file.getBool(kLegacy, "DONT_SUBSERIES_SECONDARY", false);

    ProfileWriter out(file, options);
    out.write(true, "", true, ProfileDataForStillImage::kOrdinarySplit, true);
    for (const std::string& m : eachImage) {
        if (m == "MG")
            file.setBool("MAMMOGRAPH", "SPLIT_BY_SOPINSTANCEUID", true);
        else
            out.write(false, m, true, ProfileDataForStillImage::kEachImage, false);
    }
    int limitKey = ProfileDataForStillImage::kOrdinarySplit;
    if (times.empty() && useImageTime)
        limitKey = ProfileDataForStillImage::kByImageTime;
    else if (positions.empty() && useImagePosition)
        limitKey = ProfileDataForStillImage::kByImagePosition;
    if (!limit.empty())
        out.write(false, "*", true, limitKey, true, alternatives(limit));
    if (!dont.empty())
        out.write(false, "*", false, ProfileDataForStillImage::kOrdinarySplit, false, alternatives(dont));
    if (dontSecondary)
        out.write(false, "*", false, ProfileDataForStillImage::kOrdinarySplit, false, {}, true);

    const auto setDefaultKey = [&](int key) { file.setInt(kDefaultSection, "SUBSERIES_KEY", key); };
    if (useImagePosition && useImageTime) {
        FOR_SUBSERIES_STILLIMAGE::removeValues(times, eachImage);
        FOR_SUBSERIES_STILLIMAGE::removeValues(positions, eachImage);
        FOR_SUBSERIES_STILLIMAGE::removeValues(positions, times);
        if (!times.empty()) {
            out.writeEach(times, ProfileDataForStillImage::kByImageTime);
            if (!positions.empty())
                out.writeEach(positions, ProfileDataForStillImage::kByImagePosition);
            else
                setDefaultKey(ProfileDataForStillImage::kByImagePosition);
        } else {
            setDefaultKey(ProfileDataForStillImage::kByImageTime);
        }
    } else if (useImagePosition) {
        if (!positions.empty())
            out.writeEach(positions, ProfileDataForStillImage::kByImagePosition);
        else
            setDefaultKey(ProfileDataForStillImage::kByImagePosition);
    } else if (useImageTime) {
        if (!times.empty())
            out.writeEach(times, ProfileDataForStillImage::kByImageTime);
        else
            setDefaultKey(ProfileDataForStillImage::kByImageTime);
    }
    file.setInt("PROFILE_STILLIMAGE", "TOTAL", out.written());
    return true;
}
