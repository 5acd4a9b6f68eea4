#pragma once

// One still-image sub-series profile: its keys (which series it is for) and
// how such a series is split. The default profile lives in section
// "PROFILE_STILLIMAGE:DEFAULT", the numbered ones in "PROFILE_STILLIMAGE:<n>".

#include "settings/profile/StillImageKeyData.h"

#include <memory>
#include <string>

class IniFile;

namespace FOR_SUBSERIES_STILLIMAGE {

class ProfileDataForStillImage {
public:
    // SUBSERIES_KEY values.
    enum SubseriesKey { kOrdinarySplit = 0, kByImagePosition = 1, kByImageTime = 2, kEachImage = 3 };

    ProfileDataForStillImage();
    virtual ~ProfileDataForStillImage();
    ProfileDataForStillImage(const ProfileDataForStillImage&) = delete;
    ProfileDataForStillImage& operator=(const ProfileDataForStillImage&) = delete;

    // "PROFILE_STILLIMAGE:DEFAULT" for 0, else "PROFILE_STILLIMAGE:<number>".
    void setSectionName(int number);
    static std::string sectionNameOf(int number);
    // Sets the section name and, unless the profile already holds keys, fills
    // it from its section (a missing section gives every default).
    void read(IniFile& file, int number);
    // Sets the section name and writes the seventeen keys, empty texts too.
    // Without keys the key texts are written empty.
    void write(IniFile& file, int number);
    // Creates the key record when missing, then copies the source into it.
    void setKeyData(const KeyData& source);

    std::string sectionName;
    std::unique_ptr<KeyData> keyData;
    bool enableSubseries = false;
    int subseriesKey = kOrdinarySplit;
    double noSubseriesDiffRangeImagePosition = 0;
    bool dontSubseriesDiffAngle = false;
    double dontSubseriesDiffAngleAccid = 0;
    bool subseriesSplitScout = false;
    bool toshiba = false;
    bool dynamicSplit = false;
};

} // namespace FOR_SUBSERIES_STILLIMAGE
