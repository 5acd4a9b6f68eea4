#pragma once

// How series are split into sub-series, read once at start-up from the
// user's viewer settings: the two global switches, the movie modalities,
// the mammography switches, the still-image profiles and the system
// profiles that choose how movie studies are split. A file still in the
// legacy form (switches and modality lists in [SUBSERIES]) is converted to
// profile sections once.

#include "settings/profile/ProfileListForStillImage.h"
#include "settings/profile/SystemProfile.h"

#include <string>
#include <vector>

class IniFile;
class VMkRequester;

class SubseriesSettings {
public:
    SubseriesSettings();
    SubseriesSettings(const SubseriesSettings&) = delete;
    SubseriesSettings& operator=(const SubseriesSettings&) = delete;

    // The switches, the conversion, the still-image profiles and, last, the
    // system profiles.
    void read(IniFile& file);
    // Writes profile sections for the legacy [SUBSERIES] keys unless the file
    // has a section PROFILE_STILLIMAGE or sub-series are switched off; true
    // when it wrote them.
    bool convertLegacySettings(IniFile& file);

    bool disableSubseries = false;
    bool disableSubseriesMovie = false;
    std::vector<std::string> movieModalities;
    bool mammoCombine = false;
    bool mammoUseNewer = false;
    bool mammoSortViewPosition = false;
    bool mammoSplitBySopInstanceUid = false;
    SystemProfile systemProfile;
    FOR_SUBSERIES_STILLIMAGE::ProfileListForStillImage stillImageProfiles;
    // Set by the viewer configuration after read; not owned, null without a
    // server connection.
    VMkRequester* requester = nullptr;
};

namespace FOR_SUBSERIES_STILLIMAGE {
// Removes from target every text equal to one of remove; the rest keep their order.
void removeValues(std::vector<std::string>& target, const std::vector<std::string>& remove);
} // namespace FOR_SUBSERIES_STILLIMAGE
