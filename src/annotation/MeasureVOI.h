#pragma once

// The measurement of a volume-of-interest sphere: the statistics of the
// voxels of an image list that lie inside a sphere. So far what the stack
// asks of it: it is refreshed with the dictionary and the log, told the
// modality of the image it is shown on, asked to measure, and gives its
// display text; its statistics are stored and read back under keys that
// begin with "VOI_". The statistics come with the measurement results;
// until then nothing is measured and the stored values are kept as read.

#include "annotation/MeasureResult.h"
#include "util/dPoint.h"

#include <map>
#include <string>
#include <vector>

class CTagDic;
class ImageInfo;
class Logger;

class MeasureVOI : public MeasureResult {
public:
    // The keys of the stored statistics begin with this.
    static constexpr const char* kValuePrefix = "VOI_";

    void saveValues(IniFile& ini, const std::string& section) const override;
    // Takes the section's "VOI_" keys in place of the values held.
    void loadValues(const IniFile& ini, const std::string& section) override;
    const std::map<std::string, std::string>& values() const { return values_; }
    void setValue(const std::string& key, std::string value) { values_[key] = std::move(value); }

    void refresh(CTagDic* dictionary, Logger* logger)
    {
        dictionary_ = dictionary;
        logger_ = logger;
    }
    CTagDic* getDictionary() const { return dictionary_; }
    Logger* getLogger() const { return logger_; }

    // Measures the images inside the sphere (centre in patient coordinates,
    // radius in mm); false when nothing was measured.
    virtual bool measure(const std::vector<ImageInfo*>& /*images*/, const dPoint& /*centre*/, double /*radius*/,
                         int /*peakKind*/)
    {
        return false;
    }

    // What the VOI measurements share: the peak type (0 none, 1 maximum, 2
    // hottest region) and the peak volume in mm³.
    static void setPeakType(int type);
    static int getPeakType();
    static void setPeakVolume(double volume);
    static double getPeakVolume();

    void setModality(const std::string& modality) { modality_ = modality; }
    const std::string& getModality() const { return modality_; }
    // The result as the measurement-result settings of its modality show it.
    virtual std::string getDisplayText() const { return std::string(); }

private:
    std::map<std::string, std::string> values_;
    CTagDic* dictionary_ = nullptr;
    Logger* logger_ = nullptr;
    std::string modality_;
};
