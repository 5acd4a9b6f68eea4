#pragma once

// The tool-bar layout of a main window kept in the settings from one run to
// the next. The layout (ui/CDockState.h) covers the window's tool bars named
// "c<id>" (ids 1 to 0xFFFF): the four docking areas become the dock bars with
// the ids of their bars in row order, and each bar gets an entry with its
// visibility, orientation and, while it floats, its window position. Docked
// bars are placed by their order in the rows; their offset inside a row
// follows from Qt's packing of the row.

#include "ui/CDockState.h"

#include <string>

class IniFile;
class QMainWindow;
class QPoint;
class QToolBar;

namespace MFCUtil {

// The id of a tool bar named "c<id>", 0 for any other name.
int toolBarId(const QToolBar& bar);

// Collects the layout of frame's tool bars, with the primary screen's size.
void getDockState(const QMainWindow& frame, CDockState& state);
// Docks, floats, shows and hides frame's tool bars as the layout says. Bars
// the layout does not name keep their place; ids the frame lacks are skipped.
void setDockState(QMainWindow& frame, const CDockState& state);
// What reading a stored layout for frame needs: the screens and frame's bars.
CDockState::Environment dockEnvironment(const QMainWindow& frame);

// Makes a tool bar of frame float as a small window of its own at pos (on the
// screen), keeping its place in its docking area for when it docks again.
void floatToolBar(QMainWindow& frame, QToolBar& bar, const QPoint& pos);

// Stores frame's tool-bar layout under profile, replacing an earlier one;
// false only without a frame.
bool saveBarState(IniFile& ini, QMainWindow* frame, const std::string& profile);
// Applies the layout stored under profile to frame (none stored: nothing
// changes); false only without a frame or profile.
bool loadBarState(const IniFile& ini, QMainWindow* frame, const char* profile);

} // namespace MFCUtil
