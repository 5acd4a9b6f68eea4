#pragma once

// The main frame's services that the views and tools reach (the frame
// implements it; without a main window there is none and the callers skip
// the service). Every service past the first two answers "nothing" until
// the frame overrides it.

#include "util/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class ColorMapDlg;
class GlassDlg;
class ImageInfo;
class ImageModel;
class QMenu;
class QWidget;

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
    // A snapshot of the reading state for undo and redo, after a change of
    // the active stack.
    virtual void recordOperationSnapshot() {}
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

    // The drawing tools: the application's observers are told a message;
    // the logged-in user's id (empty without a login); the current items of
    // the stamp and template palettes (null without the palette).
    virtual void notifyApplication(int message, std::intptr_t param) { (void)message, (void)param; }
    virtual std::string loginUserName() const { return {}; }
    virtual const void* currentStampItem() const { return nullptr; }
    virtual const void* currentTemplateItem() const { return nullptr; }
    // The judging tools: the process-wide busy flag of modal dialogs (other
    // programs' requests are answered "busy" meanwhile); the screening
    // report window opened on a finding (not owned).
    virtual void setModalBusy(bool on) { (void)on; }
    virtual void showZVMFinding(const std::string& date, const std::string& modality, const void* finding)
    {
        (void)date, (void)modality, (void)finding;
    }

    // Runs a menu command at once (a pane's shortcut key sends it); a
    // frame without its own form posts it.
    virtual void sendCommand(unsigned command) { postCommand(command); }
    // Redraws every image pane of the view.
    virtual void redrawImageWindows() {}
    // The registration button of a pane was pressed (its key).
    virtual void onRegistrationButton(QWidget* pane) { (void)pane; }
    // The annotation users can be chosen; the frame fills their submenu.
    virtual bool annotationUsersAvailable() const { return false; }
    virtual void fillAnnotationUserMenu(QMenu& menu) { (void)menu; }

    // The mouse tools' services.
    // The partial-colouring dialog, or null when it is not open.
    virtual ColorMapDlg* getColorMapDlg() { return nullptr; }
    // Runs the configured double-click action of a pane (point in the
    // pane's window coordinates).
    virtual void onDblClick(QWidget* pane, POINT point) { (void)pane, (void)point; }
    // Keeps the playback rate (frames per second, negative backward) for
    // the patient and study of the image (findStudyPlaybackRate finds it).
    virtual void keepStudyPlaybackRate(const ImageInfo& image, int framesPerSecond)
    {
        (void)image, (void)framesPerSecond;
    }
    // The sliding mode of the oblique planes: 0 off, bit 0x01 horizontal
    // motion tilts, bit 0x10 vertical motion tilts.
    virtual int slidingMode() const { return 0; }

    // Drops on a pane.
    // This instance's main-window class name (a payload's "APPC").
    virtual std::string getMainFrameClassName() const { return {}; }
    // Unsaved annotations and shutters of the stack are saved or dropped;
    // false when the user cancelled.
    virtual bool confirmSaveAnnotations(ImageModel* stack)
    {
        (void)stack;
        return true;
    }
    virtual bool holdsRegistration() const { return false; }
    virtual void releaseRegistration() {}
    // Exchanges (swap) the panes of two stacks in the view, or moves the
    // source's pane to the target's place shifting those between.
    virtual bool moveStackWnd(ImageModel* source, ImageModel* target, bool swap)
    {
        (void)source, (void)target, (void)swap;
        return false;
    }
    // The same in the series-list windows.
    virtual bool moveListStack(ImageModel* source, ImageModel* target, bool swap)
    {
        (void)source, (void)target, (void)swap;
        return false;
    }
    // The target takes a copy of the source as its stereo partner and the
    // source is cleared.
    virtual bool pairStereo(ImageModel* target, ImageModel* source)
    {
        (void)target, (void)source;
        return false;
    }
    // A drop from a list window (the pane's drop-rule number): the frame
    // opens or stacks the list's selected items in the pane.
    virtual bool dropFromList(QWidget* pane, int rule, int effect)
    {
        (void)pane, (void)rule, (void)effect;
        return false;
    }
    // The pane's series-list window opens the study at the index.
    virtual bool openStudyInList(QWidget* pane, int index)
    {
        (void)pane, (void)index;
        return false;
    }

    // Places of the tool windows and dialogs, kept between runs by the
    // application: a window rectangle under its key, and the centre of the
    // last small pop-up dialog.
    virtual bool restoreWindowRect(QWidget* window, const std::string& key)
    {
        (void)window, (void)key;
        return false;
    }
    virtual void saveWindowRect(QWidget* window, const std::string& key) { (void)window, (void)key; }
    // Moves a pop-up dialog to the stored pop-up position.
    virtual void placePopup(QWidget* dialog) { (void)dialog; }
    virtual void savePopupCenter(QWidget* dialog) { (void)dialog; }

    // The magnifier and wrap window of a drag (large: the large size;
    // glass: the magnifier's settings, else the wrap window's), made on the
    // first request; null when the frame has none. closeGlassDlg destroys
    // it.
    virtual GlassDlg* getGlassDlg(bool large, bool glass)
    {
        (void)large, (void)glass;
        return nullptr;
    }
    virtual void closeGlassDlg() {}
};
