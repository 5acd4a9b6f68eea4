#pragma once

// Builders of image records and series for the series and study tests:
// records with the slots the organisation reads (UIDs, numbers, position,
// orientation, slice location), a study with series made from them, and
// sub-series settings whose default still-image profile splits.

#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/SubseriesOptions.h"
#include "settings/profile/SubseriesSettings.h"
#include "util/Logger.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

struct ImageSpec {
    std::string sop;
    int instance = 0;  // 0: no instance number
    double x = 0, y = 0, z = 0;
    std::string seriesUid = "1.2.9.1";
    std::string seriesNumber = "5";
    bool position = true;
    double location = 0;
    bool hasLocation = false;
};

inline std::string positionText(double x, double y, double z)
{
    const auto t = [](double v) {
        std::string s = std::to_string(v);
        return s;
    };
    return t(x) + "\\" + t(y) + "\\" + t(z);
}

inline ImageInfo* makeImage(StudyInfo* study, const ImageSpec& spec)
{
    auto* image = new ImageInfo(study, false, false);
    image->setAttrString(ImageAttr::SopInstanceUid, spec.sop);
    image->setAttrString(ImageAttr::SopClassUid, "1.2.840.10008.5.1.4.1.1.2");
    image->setAttrString(ImageAttr::SeriesInstanceUid, spec.seriesUid);
    image->setAttrString(ImageAttr::SeriesNumber, spec.seriesNumber);
    image->setAttrString(ImageAttr::Modality, "CT");
    if (spec.instance > 0)
        image->setAttrString(ImageAttr::InstanceNumber, std::to_string(spec.instance));
    image->setAttrString(ImageAttr::ImageOrientation, "1\\0\\0\\0\\1\\0");
    if (spec.position)
        image->setAttrString(ImageAttr::ImagePosition, positionText(spec.x, spec.y, spec.z));
    if (spec.hasLocation)
        image->setAttrString(ImageAttr::SliceLocation, std::to_string(spec.location));
    return image;
}

// Images along z at the given positions, instance numbers 1, 2, ...
inline std::vector<ImageSpec> alongZ(const std::vector<double>& z, const std::string& prefix = "1.2.9.1.")
{
    std::vector<ImageSpec> specs;
    for (std::size_t i = 0; i < z.size(); ++i) {
        ImageSpec s;
        s.sop = prefix + std::to_string(i + 1);
        s.instance = int(i) + 1;
        s.z = z[i];
        specs.push_back(s);
    }
    return specs;
}

// A series of the study made from the images (columns from the first).
inline SeriesInfo* addSeries(StudyInfo& study, const std::vector<ImageSpec>& specs)
{
    auto* series = new SeriesInfo(&study, false);
    for (const ImageSpec& spec : specs) {
        ImageInfo* image = makeImage(&study, spec);
        if (series->getImageCount() == 0)
            series->setFromImage(image);
        series->addImage(image);
    }
    study.addChild(series);
    return series;
}

// Settings whose default still-image profile splits by image position.
struct SplittingSettings {
    Logger quietLog{Logger::kDebug, "", "subseries", 0};  // takes the decisions, writes none
    SubseriesSettings settings;
    SubseriesOptions options;
    FOR_SUBSERIES_STILLIMAGE::ProfileDataForStillImage& section()
    {
        return settings.stillImageProfiles.defaultProfileData();
    }
    SplittingSettings()
    {
        section().enableSubseries = true;
        section().subseriesKey = 1;
        options.settings = &settings;
        options.log = &quietLog;
    }
};

inline std::vector<double> zOf(const SeriesInfo& series)
{
    std::vector<double> z;
    for (const ImageInfo* image : series.getImageList())
        z.push_back(image->getImageParam() ? image->getImageParam()->imagePosition[2] : -1);
    return z;
}

// "number:count" per series of the study, in order.
inline std::string seriesLayout(const StudyInfo& study)
{
    std::string out;
    for (int i = 0; i < study.getChildCount(); ++i) {
        const SeriesInfo* s = study.getSeries(i);
        out += (out.empty() ? "" : " ") + s->getValue(1, 0) + ":" + std::to_string(s->getImageCount());
    }
    return out;
}

// The text of a logger's file of today.
inline std::string readDayLog(const Logger& log)
{
    std::ifstream in(log.dayFilePath(Logger::today()));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
