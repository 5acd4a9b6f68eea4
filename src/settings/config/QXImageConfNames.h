#pragma once

// The word tables of the viewer settings, for the section tables that store
// numbers as words.

#include "settings/config/SettingText.h"

namespace ConfNames {

// Drawing tools of the annotation, marking, measure and perfusion palettes.
SettingWords measureTools();
// Layer display states when the shown study is cleared.
SettingWords showStates();
// Mouse modes 0 to 27 (not 10).
SettingWords mouseModes();
// Tool palette positions.
SettingWords positions();
// Sub-window double-click commands and drag commands, by command id.
SettingWords dblClickActions();
SettingWords dragFunctions();
// How overlay and thumbnail texts are drawn: 0 "color", 1 "invert", 2 "shadow".
SettingWords textDrawTypes();

} // namespace ConfNames
