// The stretch of the viewer settings from the tool shapes of [STATE] to the
// presentation-state, report and ECG display, in the order of the viewer
// ini. The save writes [BIPLANE] right after [STATE] and [ECG] before [SR].

#include "settings/config/QXImageConf.h"

void QXImageConf::loadStateToReportSettings(SettingsIo& io)
{
    loadStateDisplaySettings(io);
    loadRegistrationSettings(io);
    // The two late [AUTOPAGING] keys have their place right after the
    // similar-series factor; the auto-paging settings read and write them.
    loadSceneSettings(io);
    loadBiplaneSettings(io);
    loadStorageAndReadingSettings(io);
    loadReportDisplaySettings(io);
}

void QXImageConf::saveStateToReportSettings(SettingsIo& io)
{
    saveStateDisplaySettings(io);
    saveBiplaneSettings(io);
    saveSceneSettings(io);
    saveStorageAndReadingSettings(io);
    saveReportDisplaySettings(io);
}
