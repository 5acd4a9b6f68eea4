#include "settings/StartupImageOptions.h"

#include "settings/IniFile.h"
#include "settings/RecordViews.h"
#include "util/TextUtil.h"

#include <algorithm>

namespace util {
namespace {

// Written by the readers at start-up, read-only afterwards.
bool fcrWwwl = false;
std::string corporateCode;
std::vector<std::string> fcrSopClasses;
std::vector<std::string> fcrModalities;
bool angleType = false;
bool blankSorting = false;
bool pixelSpacingEnabled = false;
int pixelSpacingDefaultMode = 0;
std::vector<PixelSpacingProfile> pixelSpacingProfiles;

} // namespace

bool listMatches(const std::vector<std::string>& list, std::string_view text)
{
    return std::any_of(list.begin(), list.end(), [text](const std::string& item) { return item == "*" || item == text; });
}

void readFcrSettings(const IniFile* ini)
{
    if (!ini)
        return;
    fcrWwwl = ini->getBool("FCR", "WWWL", true);
    corporateCode = ini->getString("FCR", "CorporateCode", kDefaultCorporateCode);
    splitString(fcrSopClasses, ini->getString("FCR", "SOPClassUID", ""), ",");
    splitString(fcrModalities, ini->getString("FCR", "Modality", "CR"), ",");
}

bool isFcrImage(const DicomElementReader* dataSet)
{
    if (!dataSet || dataSet->getUShort(0x0028, 0x0101, 0) != 10)
        return false;
    if (!corporateCode.empty() && corporateCode != "*" &&
        !dataSet->getString(0x0020, 0x000D).starts_with(corporateCode))
        return false;
    if (!fcrModalities.empty() && !listMatches(fcrModalities, dataSet->getString(0x0008, 0x0060)))
        return false;
    return fcrSopClasses.empty() || listMatches(fcrSopClasses, dataSet->getString(0x0008, 0x0016));
}

bool getFcrWwwlOption()
{
    return fcrWwwl;
}

void readAngleTypeOption(const IniFile* ini)
{
    if (ini)
        angleType = ini->getBool("OPTION", "ANGLETYPE", true);
}

bool getAngleTypeOption()
{
    return angleType;
}

void readBlankSortingOption(const IniFile* ini)
{
    if (ini)
        blankSorting = ini->getBool("OPTION", "BLANKSORTING", false);
}

bool getBlankSortingOption()
{
    return blankSorting;
}

void readPixelSpacingOptions(const IniFile* ini)
{
    if (!ini)
        return;
    pixelSpacingEnabled = ini->getBool("PIXELSPACING", "EXIST", false);
    pixelSpacingDefaultMode = ini->getInt("PIXELSPACING", "DEFAULT", 3, 0, 0);
    for (const std::string& item : splitString(ini->getString("PIXELSPACING", "PROFILELIST", ""), ",")) {
        const std::string section = "PIXELSPACING:" + item;
        PixelSpacingProfile profile;
        profile.modality = ini->getString(section, "MODALITY", "");
        profile.aeTitle = ini->getString(section, "AETITLE", "");
        profile.deviceName = ini->getString(section, "DEVICENAME", "");
        profile.mode = ini->getInt(section, "MODE", 0, 0, 0);
        if (profile.modality.empty() && profile.aeTitle.empty() && profile.deviceName.empty())
            continue;
        pixelSpacingProfiles.push_back(std::move(profile));
    }
}

bool isPixelSpacingEnabled()
{
    return pixelSpacingEnabled;
}

int getPixelSpacingDefaultMode()
{
    return pixelSpacingDefaultMode;
}

const std::vector<PixelSpacingProfile>& getPixelSpacingProfiles()
{
    return pixelSpacingProfiles;
}

bool hasPixelSpacingProfile(std::string_view modality, std::string_view aeTitle)
{
    return std::any_of(pixelSpacingProfiles.begin(), pixelSpacingProfiles.end(),
                       [&](const PixelSpacingProfile& p) { return p.modality == modality && p.aeTitle == aeTitle; });
}

bool findPixelSpacingMode(std::string_view modality, std::string_view aeTitle, std::string_view deviceName,
                          int& mode)
{
    for (const PixelSpacingProfile& p : pixelSpacingProfiles) {
        if (p.modality == modality && p.aeTitle == aeTitle && p.deviceName == deviceName) {
            mode = p.mode;
            return true;
        }
    }
    mode = 0;
    return false;
}

} // namespace util
