#pragma once

// Site options that the image and list code asks about very often, read once
// at start-up from the common settings into process-wide values: the
// computed-radiography (FCR) images of the site's own system, the default of
// an angle's obtuse flag, the order of blank values in descending sorts, and
// how pixel spacing is taken. Until the readers run every value is false, 0
// or empty. The start-up calls readFcrSettings, readMovieSettings
// (settings/MovieSettings.h), readAngleTypeOption, readBlankSortingOption and
// readPixelSpacingOptions in this order.

#include <string>
#include <string_view>
#include <vector>

class IniFile;
class DicomElementReader;

namespace util {

// One item equals the text or is "*".
bool listMatches(const std::vector<std::string>& list, std::string_view text);

// The default of FCR CorporateCode: no prefix, so a 10-bit image of any
// system can be an FCR image until the site names its own.
inline constexpr const char* kDefaultCorporateCode = "";

// Each reader does nothing for a null file.
void readFcrSettings(const IniFile* ini);
// A 10-bit image whose Study Instance UID begins with the corporate code (when
// one is set and not "*"), of an FCR modality and an FCR SOP class (an empty
// list takes any).
bool isFcrImage(const DicomElementReader* dataSet);
bool getFcrWwwlOption();

void readAngleTypeOption(const IniFile* ini);
bool getAngleTypeOption();

void readBlankSortingOption(const IniFile* ini);
bool getBlankSortingOption();

// One pixel-spacing profile: the mode of images of a modality, Retrieve AE
// Title and Manufacturer's Model Name.
struct PixelSpacingProfile {
    std::string modality;
    std::string aeTitle;
    std::string deviceName;
    int mode = 0;
};

// Appends the profiles of PIXELSPACING PROFILELIST ("PIXELSPACING:<item>"
// sections); a profile with no modality, AE title and device name is skipped.
void readPixelSpacingOptions(const IniFile* ini);
bool isPixelSpacingEnabled();
int getPixelSpacingDefaultMode();
const std::vector<PixelSpacingProfile>& getPixelSpacingProfiles();
// Some profile has the modality and AE title (whatever its device name).
bool hasPixelSpacingProfile(std::string_view modality, std::string_view aeTitle);
// The mode of the first profile with all three texts equal; else mode 0, false.
bool findPixelSpacingMode(std::string_view modality, std::string_view aeTitle, std::string_view deviceName,
                          int& mode);

} // namespace util
