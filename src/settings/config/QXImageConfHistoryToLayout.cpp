// The stretch of the viewer settings from the history list to the layout
// sizes, right after [ZURUROZUVOREV]; the report settings and the viewer
// options follow it. The save writes it at the same place.

#include "settings/config/QXImageConf.h"

void QXImageConf::loadHistoryToLayoutSettings(SettingsIo& io)
{
    loadHistoryListSettings(io);
    // The key-object and presentation-state fonts are made inside, after
    // the overlay settings.
    loadOverlayTextSettings(io);
    loadThumbnailSettings(io);
    loadPaletteAndLayoutSettings(io);
}

void QXImageConf::saveHistoryToLayoutSettings(SettingsIo& io)
{
    saveHistoryListSettings(io);
    saveOverlayTextSettings(io);
    saveThumbnailSettings(io);
    savePaletteAndLayoutSettings(io);
}
