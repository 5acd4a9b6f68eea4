#pragma once

// The still-image sub-series profiles: the default profile and the numbered
// ones of [PROFILE_STILLIMAGE] TOTAL, and the choice of the profile that
// applies to a series.

#include "settings/profile/ProfileDataForStillImage.h"

#include <memory>
#include <vector>

class SubseriesSeriesView;

namespace FOR_SUBSERIES_STILLIMAGE {

class ProfileListForStillImage {
public:
    // More numbered profiles than this are not read.
    static constexpr int kMaxProfiles = 1000;

    ProfileListForStillImage();
    ~ProfileListForStillImage();
    ProfileListForStillImage(const ProfileListForStillImage&) = delete;
    ProfileListForStillImage& operator=(const ProfileListForStillImage&) = delete;

    // Replaces the numbered profiles by those of the file and reads the
    // default profile. A TOTAL above the bound is cut to it; numbered
    // profiles without a section (they match every series) are logged.
    void read(IniFile& file);

    // The profile for a series, compared by its modality, body part,
    // protocol and description and its study's device, AE title and shown
    // institution: null when it has no study; with a
    // secondary-capture image the matching numbered profile with SECONDARY
    // first; then the first matching one without; else the default profile.
    ProfileDataForStillImage* findForSeries(const SubseriesSeriesView& series) const;
    // The same choice for the seven values of a series.
    ProfileDataForStillImage* findForProbe(const KeyData& probe, bool hasSecondaryCapture) const;

    ProfileDataForStillImage& defaultProfileData() const { return *defaultProfile; }
    const std::vector<std::unique_ptr<ProfileDataForStillImage>>& numberedProfiles() const { return profiles; }

private:
    std::unique_ptr<ProfileDataForStillImage> defaultProfile;
    std::vector<std::unique_ptr<ProfileDataForStillImage>> profiles;
};

} // namespace FOR_SUBSERIES_STILLIMAGE
