#pragma once

// The viewer settings a stack reads when it takes a series with its display
// profile and when it builds its series popup menu, with their defaults. The
// viewer configuration fills them at start-up and when the user changes
// them; until then every stack works with these defaults. Each field names
// the setting it stands for ([section] key).

#include <functional>
#include <string>

class IniFile;
class ProfileData;
class SeriesInfo;

struct StackProfileSettings {
    // The keys from the viewer settings; the biplane keys only with
    // biplaneAllowed (the catheter-examination switch of a run that is not
    // standalone), else both are off. A missing key gives its default; the
    // runtime fields and the profile lookup stay as they are.
    void read(const IniFile& ini, bool biplaneAllowed);

    bool useBiplane = false;        // [BIPLANE] USE_BIPLANE
    bool keepBiplaneState = false;  // [BIPLANE] KEEP_BIPLANE_STATE
    // runtime: the biplane display mode of the main frame: 0 normal, 1 both
    // planes, 2 the frontal plane, 3 the lateral plane.
    int biplaneDisplayMode = 0;
    // [STUDY_SERIES_LISTMENU] SERIESMENU_SHOWITEM: the shown columns.
    std::string seriesMenuShowItems =
        "SeriesMenu.SERIES_NUMBER,SeriesMenu.MODALITY,SeriesMenu.BUI,SeriesMenu.PROTOCOL_NAME,"
        "SeriesMenu.SERIES_DESCRIPTION";
    // [STUDY_SERIES_LISTMENU] SERIESDRAW_MN_SAME_LOCATION: columns line up.
    bool seriesMenuSameLocation = false;
    // The display profile of a series (the viewer configuration's lookup,
    // which attaches it to the series); without one a series keeps the
    // profile it has, and a series without any takes the built-in default
    // profile.
    std::function<ProfileData*(SeriesInfo& series, bool keepOrder)> seriesProfile;
};
