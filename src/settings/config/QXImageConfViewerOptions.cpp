// The viewer options as one stretch of the viewer settings, right after the
// report settings: selection and drag defaults, pane controls, history and
// series menus, study opening, tool bar and mouse buttons, paging, mouse
// windowing and zoom with the layout presets. The save writes them in the
// same order at the same place.
//
// The five thumbnail keys of [OPTION] (THUMB_HIDE_TOOLTIP to
// HISTORY_POPUPTYPE) belong to the thumbnail settings; they are read
// between the selection defaults and the pane controls, and the save writes
// them earlier, with the thumbnails.

#include "settings/config/QXImageConf.h"

void QXImageConf::loadViewerOptions(SettingsIo& io)
{
    loadSelectionSettings(io);
    loadThumbnailOptions(io);
    loadPaneSettings(io);
    loadHistoryMenuSettings(io);
    loadStudyOpenSettings(io);
    loadToolBarSettings(io);
    loadPagingSettings(io);
    loadZoomSettings(io);
}

void QXImageConf::saveViewerOptions(SettingsIo& io)
{
    saveSelectionSettings(io);
    savePaneSettings(io);
    saveHistoryMenuSettings(io);
    saveStudyOpenSettings(io);
    saveToolBarSettings(io);
    savePagingSettings(io);
    saveZoomSettings(io);
}
