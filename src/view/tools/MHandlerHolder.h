#pragma once

// The router of a pane's mouse tools and the interface through which a tool
// reaches its pane. The pane inherits it and fills the pane operations; the
// router gives every message to the passive tools, then to the active ones
// in their order, keeps the button state and the chords of two buttons,
// shares one mouse capture among the tools dragging and holds the loader
// lock (background image loading paused) for a tool.

#include "util/WinTypes.h"
#include "view/tools/RouterMessage.h"

#include <vector>

class ImageModel;
class IPaneTimers;
class MHandler;
class QWidget;
class QXImageDoc;

class MHandlerHolder {
public:
    MHandlerHolder();
    MHandlerHolder(const MHandlerHolder&) = delete;
    MHandlerHolder& operator=(const MHandlerHolder&) = delete;

    // Deletes every tool. A holder deleted while it routes a message ends
    // that routing at once (the message counts as consumed).
    virtual ~MHandlerHolder();
    virtual QWidget* getWnd() = 0;
    virtual QXImageDoc* getDocument() = 0;
    virtual ImageModel* getImageModel() = 0;
    // The index of the tiled image under the point, -1 outside.
    virtual int getImageIndexAt(POINT point) = 0;
    // A window point into the tile's image coordinates (index -1: the
    // current tile).
    virtual void toTilePoint(POINT& point, int index) = 0;
    virtual RECT getTileRect(RECT& out, int index) = 0;
    virtual bool createDragBitmaps();
    virtual void releaseDragBitmaps();
    virtual void stopTimers();
    virtual void setRubberBand(bool show, POINT from, POINT to);
    virtual void copyReadoutToClipboard();
    virtual void setGuideLine(bool show, POINT from, POINT to);
    virtual bool getPatientPositionAt(POINT point, double& x, double& y, double& z);
    virtual int pagingScaleIndexAt(POINT point);
    virtual int fusionScaleRateAt(POINT point);
    virtual void showPopupMenu(POINT point);
    // The pane area under the point, 0 for none.
    virtual int hitTestArea(POINT point);
    virtual void reserved1();
    virtual void reserved2();
    virtual void lockLoader();
    virtual void unlockLoader();
    virtual bool onLeftRightChord();
    virtual bool onLeftMiddleChord();
    virtual bool onRightMiddleChord();
    // The pane's paging timers; null for a holder that is no pane.
    virtual IPaneTimers* getPaneTimers();

    // Appends a tool (owned from now on).
    void addHandler(MHandler* handler);
    void addPassiveHandler(MHandler* handler);
    // True when at least one active tool handled the message.
    bool routeMessage(unsigned message, WPARAM wParam, LPARAM lParam);
    bool routeMessage(const RouterMessage& m) { return routeMessage(m.message, m.wParam, m.lParam); }
    void captureMouse();
    void releaseMouse();
    // Stops every tool at once: drags cancelled, loader lock ended, buttons
    // cleared and the capture released.
    void cancelAll();
    void cancelDrags(bool full);
    void setLoaderLocked(bool locked);

    bool isLoaderLocked() const { return loaderLocked; }
    bool isLeftDown() const { return leftDown; }
    bool isRightDown() const { return rightDown; }
    bool isMiddleDown() const { return middleDown; }
    int getCaptureCount() const { return captureCount; }
    // True when the window holds the mouse capture.
    bool holdsCapture();
    const std::vector<MHandler*>& getHandlers() const { return activeHandlers; }
    const std::vector<MHandler*>& getPassiveHandlers() const { return passiveHandlers; }

    // True when the holder of the message being routed on this thread was
    // deleted by a tool (the tool code must then touch nothing of it).
    static bool routedHolderDestroyed();

private:
    struct RouteFrame;
    void endLoaderLock();
    void releaseAll();
    static RouteFrame*& topFrame();

    std::vector<MHandler*> activeHandlers;
    std::vector<MHandler*> passiveHandlers;
    int captureCount = 0;
    bool loaderLocked = false;
    bool leftDown = false;
    bool rightDown = false;
    bool middleDown = false;
};
