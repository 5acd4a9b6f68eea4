#include "settings/profile/ProfileDataForStillImage.h"

#include "settings/IniFile.h"

namespace FOR_SUBSERIES_STILLIMAGE {

ProfileDataForStillImage::ProfileDataForStillImage() = default;

ProfileDataForStillImage::~ProfileDataForStillImage() = default;

std::string ProfileDataForStillImage::sectionNameOf(int number)
{
    return number == 0 ? std::string("PROFILE_STILLIMAGE:DEFAULT") : "PROFILE_STILLIMAGE:" + std::to_string(number);
}

void ProfileDataForStillImage::setSectionName(int number)
{
    sectionName = sectionNameOf(number);
}

void ProfileDataForStillImage::read(IniFile& file, int number)
{
    setSectionName(number);
    const std::string& s = sectionName;
    KeyData keys(file.getBool(s, "SECONDARY", false), file.getBool(s, "EXACT_SUBKEY", false));
    if (keyData)
        return;
    for (int i = 0; i < KeyData::kKeyCount; ++i)
        keys.setKey(i, file.getString(s, KeyData::keyName(i), ""));
    setKeyData(keys);
    enableSubseries = file.getBool(s, "ENABLE_SUBSERIES", false);
    subseriesKey = file.getInt(s, "SUBSERIES_KEY", 0, 0, 0);
    noSubseriesDiffRangeImagePosition = file.getDouble(s, "NOSUBSERIES_DIFFRANGE_IMAGEPOSITION", 0, 0, 0);
    dontSubseriesDiffAngle = file.getBool(s, "DONT_SUBSERIES_DIFFANGLE", false);
    dontSubseriesDiffAngleAccid = file.getDouble(s, "DONT_SUBSERIES_DIFFANGLE_ACCID", 0.1, 0, 0);
    subseriesSplitScout = file.getBool(s, "SUBSERIES_SPLITSCOUT", false);
    toshiba = file.getBool(s, "TOSHIBA", false);
    dynamicSplit = file.getBool(s, "DYNAMICSPLIT", false);
}

void ProfileDataForStillImage::write(IniFile& file, int number)
{
    setSectionName(number);
    const std::string& s = sectionName;
    const KeyData empty;
    const KeyData& keys = keyData ? *keyData : empty;
    for (int i = 0; i < KeyData::kKeyCount; ++i)
        file.setString(s, KeyData::keyName(i), keys.key(i));
    file.setBool(s, "SECONDARY", keys.secondary);
    file.setBool(s, "EXACT_SUBKEY", keys.exactSubkey);
    file.setBool(s, "ENABLE_SUBSERIES", enableSubseries);
    file.setInt(s, "SUBSERIES_KEY", subseriesKey);
    file.setDouble(s, "NOSUBSERIES_DIFFRANGE_IMAGEPOSITION", noSubseriesDiffRangeImagePosition);
    file.setBool(s, "DONT_SUBSERIES_DIFFANGLE", dontSubseriesDiffAngle);
    file.setDouble(s, "DONT_SUBSERIES_DIFFANGLE_ACCID", dontSubseriesDiffAngleAccid);
    file.setBool(s, "SUBSERIES_SPLITSCOUT", subseriesSplitScout);
    file.setBool(s, "TOSHIBA", toshiba);
    file.setBool(s, "DYNAMICSPLIT", dynamicSplit);
}

void ProfileDataForStillImage::setKeyData(const KeyData& source)
{
    if (!keyData)
        keyData = std::make_unique<KeyData>();
    keyData->assign(source);
}

} // namespace FOR_SUBSERIES_STILLIMAGE
