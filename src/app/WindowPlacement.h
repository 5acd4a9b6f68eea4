#pragma once

// Stored window placements of section [QXImage] of the previous-value ini:
// the reset that a close request asks for at exit, and where a dialog opens
// (the popup position). Both take their screens from the caller so they can
// be driven without a desktop.

#include "util/WinTypes.h"

#include <vector>

class IniFile;
class QRect;
class QWidget;

namespace WindowPlacement {

// Writes the reset value of every stored placement key that the section
// holds: empty rectangles, maximised states false, the main window into the
// upper left quarter of the work area (left, top, right, bottom), the
// window state 0 and the popup centre (0, 0). Keys that are missing stay
// missing.
void resetStoredPlacements(IniFile& ini, const RECT& workArea);

// Where a dialog opens. start is the point the popup mode gives ((0, 0)
// for none). With a dialog and a start point other than (0, 0) the dialog
// is centred on it when its caption strip (captionHeight high) lies on one
// of the monitors; with move the dialog is moved there. Returns the centre
// of the dialog after placement; without a dialog, the start point.
POINT popupPosition(POINT start, QWidget* dialog, bool move, const std::vector<QRect>& monitors,
                    int captionHeight);

} // namespace WindowPlacement
