#pragma once

// The main frame's services that the views and tools reach (the frame
// implements it; without a main window there is none and the callers skip
// the service). Every service past the first two answers "nothing" until
// the frame overrides it.

#include "util/WinTypes.h"

#include <vector>

class QWidget;

class ImageInfo;

class IMainFrame {
public:
    virtual ~IMainFrame() = default;
    // Posts a menu command to the main window; it runs later, from the
    // frame's event loop.
    virtual void postCommand(unsigned command) = 0;
    // True while the frame shows its magnifier window.
    virtual bool isMagnifierShown() const = 0;

    // What the panes ask of the frame. The defaults do nothing, so that a
    // frame offers only what it has.
    // Stops the frame's own auto-paging and stack-paging timers.
    virtual void stopPagingTimers() {}
    // Shows, hides and updates the palettes for the current tool mode.
    virtual void updatePalettes() {}
    // Clears every stack's registration flag and closes the registration
    // window.
    virtual void endRegistration() {}
    // Sets the default mouse-tool mode.
    virtual void resetToolMode() {}
    // Refreshes the study panel (the active stack changed its display).
    virtual void refreshStudyPanel() {}
    // Updates the frame for the pane that took the focus.
    virtual void onPaneFocused() {}
    // The keep-playback-speed-within-study option (its menu toggle).
    virtual bool keepsStudyPlaybackRate() const { return false; }
    // The frame rate kept for the study of the image; false when none is.
    virtual bool findStudyPlaybackRate(const ImageInfo& image, int& framesPerSecond) const
    {
        (void)image, (void)framesPerSecond;
        return false;
    }
    // True while the frame plays the studies one after the other.
    virtual bool isStudyLoopPlayback() const { return false; }

    // The frame's automatic paging (kept with the document): whether it
    // runs, its rate in frames per second and its direction.
    struct AutoPagingState {
        bool running = false;
        int rate = 0;
        bool forward = true;
    };
    virtual AutoPagingState autoPagingState() const { return {}; }
    // Starts or restarts the frame's automatic paging.
    virtual void startAutoPaging(int framesPerSecond, bool forward) { (void)framesPerSecond, (void)forward; }
    // Redraws the image panes of the view, the sub-windows and the tool
    // palette: at once, or at the next paint.
    virtual int redrawImageWindows(bool now) { (void)now; return 0; }
    // The view's visible image panes that show a stack, and the pane under
    // a screen point (null for none).
    virtual void getVisibleStackWnds(std::vector<QWidget*>& out) { (void)out; }
    virtual QWidget* getWndAtPoint(POINT screenPoint) { (void)screenPoint; return nullptr; }
    // The view lays its panes out again after the first shown stack moved,
    // starts the newly shown panes and updates the main window at once.
    virtual void relayoutStacks() {}
    // The screen rectangles of the visible stereo window (false when it is
    // hidden or missing) and of the main window; the stereo window shows
    // the stacks of the main window's panes again.
    virtual bool getStereoWindowRect(RECT& out) const { (void)out; return false; }
    virtual RECT getMainWindowRect() const { return {}; }
    virtual void refreshStereoWindow() {}
    // The application runs in cardiology mode.
    virtual bool isCardiologyMode() const { return false; }
    // The view shows one pane full screen.
    virtual bool isFullScreenMode() const { return false; }
};
