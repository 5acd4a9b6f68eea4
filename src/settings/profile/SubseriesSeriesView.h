#pragma once

// A series record as the choice of a still-image sub-series profile reads
// it: the series and study columns of the display-profile record views, and
// whether any of its images is a secondary capture (the display profiles
// look at the first image only). The series record implements it.

#include "settings/profile/ProfileRecordViews.h"

class SubseriesSeriesView : public ProfileSeriesView {
public:
    // Any image of the series has a Secondary Capture SOP class.
    virtual bool hasSecondaryCaptureImage() const = 0;
};
