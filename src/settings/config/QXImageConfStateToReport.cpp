// The stretch of the viewer settings from the tool shapes of [STATE] to the
// presentation-state, report and ECG display, in the order of the viewer
// ini. The save writes [BIPLANE] right after [STATE] and [ECG] before [SR].

#include "settings/config/QXImageConf.h"

void QXImageConf::loadStateToReportSettings(SettingsIo& io)
{
    loadStateDisplaySettings(io);
    loadRegistrationSettings(io);
    loadSceneSettings(io);
    // The two late [AUTOPAGING] keys have their place here, right after the
    // similar-series factor. Then the display fonts are made from the
    // sections read so far, and the study pool reads its marks.
    loadAutoPagingLateKeys(io);
    createOverlayFont();
    loadStudyPool();
    loadBiplaneSettings(io);
    loadStorageAndReadingSettings(io);
    loadReportDisplaySettings(io);
}

void QXImageConf::saveStateToReportSettings(SettingsIo& io)
{
    saveStateDisplaySettings(io);
    saveBiplaneSettings(io);
    saveSceneSettings(io);
    // The two late [AUTOPAGING] keys are written here too.
    saveAutoPagingLateKeys(io);
    saveStorageAndReadingSettings(io);
    saveReportDisplaySettings(io);
}
