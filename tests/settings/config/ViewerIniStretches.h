#pragma once

// The fixtures of the stretches of the viewer ini, each setting every key
// its tests cover to a legal non-default value, and the keys one save of
// the defaults writes from each stretch, in their order; the whole-file
// tests join them.

#include <string>
#include <utility>
#include <vector>

namespace mtm {

// Keys of the viewer ini ([section] key) in the order a save writes them.
using KeyOrder = std::vector<std::pair<std::string, std::string>>;

std::string framesStretchFixture();
std::string historyToLayoutStretchFixture();
std::string optionsStretchFixture();
std::string menusStretchFixture();
std::string imageOutputStretchFixture();
std::string annotationStretchFixture();
std::string screeningStretchFixture();
std::string toolStateStretchFixture();
std::string stateToReportStretchFixture();

// The saved keys of the defaults, stretch by stretch. Pieces that one
// stretch reads and another writes among its own keys are joined into the
// stretch that writes them.
// [ZURUROZUVOREV].
KeyOrder framesSaveOrder();
// From the history list to the layout sizes.
KeyOrder historyToLayoutSaveOrder();
// From the selection defaults to the mouse windowing and zoom.
KeyOrder optionsSaveOrder();
// The main menu, the pop-up menus, the macros and the user zoom presets.
KeyOrder menusSaveOrder();
// The MPR, computed-DWI and display-place presets (written inside [MPR]).
KeyOrder mprPresetSaveOrder();
// The send, clip and drag-out image settings and the sub-windows.
KeyOrder imageOutputSaveOrder();
// The annotation and measurement settings without the MTV presets.
KeyOrder annotationSaveOrder();
// The MTV presets (written among the orientation cube and passage curves).
KeyOrder mtvPresetSaveOrder();
// The tiny and display measure, the information window and DSA.
KeyOrder measureDisplaySaveOrder();
// From the screening findings to the spine labels, without the two late
// auto-paging keys.
KeyOrder screeningSaveOrder();
// The two late auto-paging keys (written after the similar-series factor).
KeyOrder lateAutoPagingSaveOrder();
// From the MPR display to the start-up tools, the MPR and MTV presets
// among them.
KeyOrder mprToToolStateSaveOrder();
// From the tool shapes to the ECG and report display, the late auto-paging
// keys among them, with [GSPS] enabled by the common settings.
KeyOrder stateToReportSaveOrder();

} // namespace mtm
