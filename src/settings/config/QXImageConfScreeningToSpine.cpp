// The stretch of the viewer settings from the screening findings display to
// the spine-label presets, section by section in the order of the viewer
// ini.

#include "settings/config/ScreeningToSpineSections.h"

void QXImageConf::loadScreeningToSpineSettings(SettingsIo& io)
{
    ScreeningToSpine::screeningDisplay().load(*this, io);
    ScreeningToSpine::toolPalettes().load(*this, io);
    ScreeningToSpine::clipInfo().load(*this, io);
    ScreeningToSpine::autoPaging().load(*this, io);
    ScreeningToSpine::fatAndThinSlice().load(*this, io);
    ScreeningToSpine::spineLabels().load(*this, io);
    // The two late [AUTOPAGING] keys follow the similar-series factor, with
    // the scene settings.
}

void QXImageConf::saveScreeningToSpineSettings(SettingsIo& io)
{
    ScreeningToSpine::screeningDisplay().save(*this, io);
    ScreeningToSpine::toolPalettes().save(*this, io);
    ScreeningToSpine::clipInfo().save(*this, io);
    ScreeningToSpine::autoPaging().save(*this, io);
    ScreeningToSpine::fatAndThinSlice().save(*this, io);
    ScreeningToSpine::spineLabels().save(*this, io);
}

void QXImageConf::loadAutoPagingLateKeys(SettingsIo& io)
{
    ScreeningToSpine::autoPagingLateKeys().load(*this, io);
}

void QXImageConf::saveAutoPagingLateKeys(SettingsIo& io)
{
    ScreeningToSpine::autoPagingLateKeys().save(*this, io);
}
