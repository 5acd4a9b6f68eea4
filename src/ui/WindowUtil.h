#pragma once

// Window chores of the whole user interface: the clipboard, fonts made from
// their settings text, saved window positions that must still be on a
// screen, suspended drawing and bringing a window to the front.

#include "image/draw/FontUtil.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class IniFile;
class QImage;
class QRect;
class QWidget;

namespace MFCUtil {

// Puts the image (and, when not empty, the text) on the clipboard; false
// for a missing or empty image.
bool copyBitmapToClipboard(const QImage* image, const std::string& text);
// A non-empty text replaces the clipboard; an empty one only empties it.
bool copyTextToClipboard(const std::string& text);

// False when the rectangle lies wholly outside the bounding box of the
// monitors or touches none of them.
bool isRectOnScreen(const QRect& rect, const std::vector<QRect>& monitors);
// The same for the screens of the desktop.
bool isRectOnScreen(const QRect& rect);

// The control id in a control's object name "c<id>"; 0 for none.
int controlId(const QWidget* control);

// Reads [MONITOR] CHANGE_LOCKTIMEOUT (default true) into the process-wide
// foreground flag; called once at start-up. The desktop keeps no foreground
// lock of its own here, so the flag is kept for the settings' sake only.
void loadForegroundSetting(const IniFile& settings);
bool foregroundSetting();

// Restores a minimised window, raises and activates it; nothing for null.
void bringWindowToFront(QWidget* window);
// bringWindowToFront, then shows and repaints the frame with its children
// and gives it the keyboard focus.
void activateFrame(QWidget* frame);

} // namespace MFCUtil

// Suspends a window's drawing around a burst of changes. One lock at a time
// is held in the program, as the system allowed one; a guard that does not
// hold does nothing.
class WindowUpdateLock {
public:
    explicit WindowUpdateLock(QWidget* window) : window_(window) {}
    ~WindowUpdateLock();
    WindowUpdateLock(const WindowUpdateLock&) = delete;
    WindowUpdateLock& operator=(const WindowUpdateLock&) = delete;

    // True when this call took the lock; false when it was held already,
    // by this guard or another, or there is no window.
    bool lock();
    // Releases a held lock and repaints the whole window.
    void unlock();
    bool isHeld() const { return held_; }

private:
    QWidget* window_;
    bool held_ = false;
};
