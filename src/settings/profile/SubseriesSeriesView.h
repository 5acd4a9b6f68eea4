#pragma once

// What the choice of a still-image sub-series profile reads of a series
// record and of its study. The records live above the profiles and
// implement these views of themselves.

#include <string>

class SubseriesStudyView {
public:
    virtual ~SubseriesStudyView() = default;
    // The study's DEVICE_NAME column.
    virtual std::string deviceName() const = 0;
    virtual std::string aeTitle() const = 0;
    // The INSTITUTION_NAME column, already shown through the institution map.
    virtual std::string institutionName() const = 0;
};

class SubseriesSeriesView {
public:
    virtual ~SubseriesSeriesView() = default;
    virtual std::string modality() const = 0;
    virtual std::string bodyPart() const = 0;
    virtual std::string protocolName() const = 0;
    virtual std::string seriesDescription() const = 0;
    // Any image of the series is a secondary capture.
    virtual bool hasSecondaryCaptureImage() const = 0;
    // Null when the series belongs to no study record.
    virtual const SubseriesStudyView* study() const = 0;
};
