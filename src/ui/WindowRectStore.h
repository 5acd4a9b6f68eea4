#pragma once

// Window rectangles kept between runs: a dialog's position and size stored
// under a key of section [QXImage] of the user's previous-value ini, and put
// back only when the stored place still lies on a screen (a monitor may have
// gone since). The rectangle is the window's client area in screen
// coordinates, which is what Qt moves and sizes.

#include <string>

class IniFile;
class QWidget;
struct RECT;

namespace MFCUtil {

inline constexpr const char* kWindowRectSection = "QXImage";

void saveWindowRect(IniFile& ini, const QWidget* window, const std::string& key);
// Moves the window to the stored rectangle, sized as stored unless moveOnly;
// defaultRect stands in for a missing key. Nothing happens, and the result
// is false, for an all-zero rectangle or one whose caption strip lies on no
// screen.
bool restoreWindowRect(const IniFile& ini, QWidget* window, const std::string& key, bool moveOnly,
                       const RECT& defaultRect);

} // namespace MFCUtil
