// The stretch of the viewer settings from the pop-up menus to the
// measurement settings, section by section in the order of the viewer ini.

#include "settings/config/MenuToMeasureSections.h"

void QXImageConf::loadMenuToMeasureSettings(SettingsIo& io)
{
    MenuToMeasure::popupMenusAndMacros().load(*this, io);
    MenuToMeasure::userZoomPresets().load(*this, io);
    MenuToMeasure::volumePresetLists().load(*this, io);
    MenuToMeasure::imageOutput().load(*this, io);
    MenuToMeasure::magnifierAndSubWindow().load(*this, io);
    MenuToMeasure::annotationAndMeasurement().load(*this, io);
}

void QXImageConf::saveMenuToMeasureSettings(SettingsIo& io)
{
    MenuToMeasure::popupMenusAndMacros().save(*this, io);
    MenuToMeasure::userZoomPresets().save(*this, io);
    MenuToMeasure::imageOutput().save(*this, io);
    MenuToMeasure::magnifierAndSubWindow().save(*this, io);
    MenuToMeasure::annotationAndMeasurement().save(*this, io);
    // The MPR, computed-DWI and display-place presets and the MTV presets
    // are written with the MPR and orientation-cube sections.
}

void QXImageConf::saveVolumePresetLists(SettingsIo& io)
{
    MenuToMeasure::volumePresetLists().save(*this, io);
}

void QXImageConf::saveMtvPresets(SettingsIo& io)
{
    MenuToMeasure::mtvPresets().save(*this, io);
}
