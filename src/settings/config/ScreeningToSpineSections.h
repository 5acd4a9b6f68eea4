#pragma once

// The settings sections of the stretch from the screening findings display
// to the spine-label presets, each defined in its own file. The row helpers
// are those of the menu-to-measure stretch.

#include "settings/config/MenuToMeasureSections.h"

namespace ScreeningToSpine {

using Conf = QXImageConf;
using Section = SettingsSection<QXImageConf>;

// The sections, in the order of the stretch.
const Section& screeningDisplay();
const Section& toolPalettes();
const Section& clipInfo();
const Section& autoPaging();
const Section& fatAndThinSlice();
const Section& spineLabels();
const Section& autoPagingLateKeys();

} // namespace ScreeningToSpine
