#pragma once

// The conversion of PET pixel values into standardized uptake values: the
// settings of section SUV of the viewer settings, the factor of one image
// and the acquisition time that whole series use for decay correction.
// The settings are read once at start-up on the main thread and only read
// afterwards; factors are computed on the main thread and on the
// background image threads (the image record locked, its study not: the
// study's PET values go through its own lock).

#include <functional>
#include <map>
#include <string>
#include <vector>

class CTagDic;
class IniFile;
class ProfileImageView;
class SFDicomFile;
class SFElementSet;

class SuvUtil {
public:
    // Units text to a decimal factor or "FULL", from [SUV] ACTIVITY_EX.
    using ActivityUnitTable = std::map<std::string, std::string>;

    struct Settings {
        bool bqmlConversion = false;     // BQMLCONV
        int acquisitionTimeMethod = 0;   // ACQTIME_METHOD: 1 "img", 0 "cmin" and anything else
        bool philipsScaleFactor = true;  // PHILIPS
        bool decaySignPositive = false;  // LN2
        ActivityUnitTable activityUnits;  // ACTIVITY_EX
    };

    // Reads the tags of an image into a fresh object (from its file or
    // through the server); false when they were not read.
    using TagReader = std::function<bool(ProfileImageView& image, SFDicomFile& file)>;

    static const Settings& settings();
    // Reads section SUV; entries of ACTIVITY_EX add to the table ("units=value"
    // separated by "/", a later equal units replacing the earlier value).
    static void readSettings(IniFile& file);
    // Back to the defaults with an empty table, before the settings are read anew.
    static void clearSettings();

    // Sets the factor that turns the image's stored values into SUV and
    // returns true, or returns false with the factor 0 (1 when the units
    // table says "FULL"; the image is then windowed automatically). A true
    // result always comes with a finite, positive factor.
    static bool getConversionFactor(double& factor, ProfileImageView& image);
    // Modality "PT" and Units "BQML", both upper-cased without trailing blanks.
    static bool isBqmlPet(const SFElementSet& dataSet);
    // With the Bq/ml conversion on: for every study of the images, once,
    // and each of its series, reads the first and the last image's tags
    // (those with SUV display on), fills the study's PET values from them
    // and, with the "cmin" method, gives every image of the series the
    // earlier of their acquisition times.
    static void applyAcquisitionTimeMethod(const TagReader& readTags, CTagDic* dictionary,
                                           const std::vector<ProfileImageView*>& images);
};
