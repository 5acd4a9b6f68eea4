#include "view/tools/MHandlerHolder.h"

#include "view/tools/MHandler.h"

#include <QWidget>

// One message being routed; frames of nested routings form a chain.
struct MHandlerHolder::RouteFrame {
    const MHandlerHolder* holder;
    bool alive;
    RouteFrame* previous;
};

MHandlerHolder::RouteFrame*& MHandlerHolder::topFrame()
{
    static thread_local RouteFrame* top = nullptr;
    return top;
}

bool MHandlerHolder::routedHolderDestroyed()
{
    const RouteFrame* frame = topFrame();
    return frame && !frame->alive;
}

MHandlerHolder::MHandlerHolder() = default;

MHandlerHolder::~MHandlerHolder()
{
    for (RouteFrame* frame = topFrame(); frame; frame = frame->previous) {
        if (frame->holder == this)
            frame->alive = false;
    }
    for (MHandler* handler : activeHandlers)
        delete handler;
    for (MHandler* handler : passiveHandlers)
        delete handler;
}

bool MHandlerHolder::createDragBitmaps() { return false; }
void MHandlerHolder::releaseDragBitmaps() {}
void MHandlerHolder::stopTimers() {}
void MHandlerHolder::setRubberBand(bool, POINT, POINT) {}
void MHandlerHolder::copyReadoutToClipboard() {}
void MHandlerHolder::setGuideLine(bool, POINT, POINT) {}
bool MHandlerHolder::getPatientPositionAt(POINT, double&, double&, double&) { return false; }
int MHandlerHolder::pagingScaleIndexAt(POINT) { return 0; }
int MHandlerHolder::fusionScaleRateAt(POINT) { return 0; }
void MHandlerHolder::showPopupMenu(POINT) {}
int MHandlerHolder::hitTestArea(POINT) { return 0; }
void MHandlerHolder::reserved1() {}
void MHandlerHolder::reserved2() {}
void MHandlerHolder::lockLoader() {}
void MHandlerHolder::unlockLoader() {}
bool MHandlerHolder::onLeftRightChord() { return false; }
bool MHandlerHolder::onLeftMiddleChord() { return false; }
bool MHandlerHolder::onRightMiddleChord() { return false; }
IPaneTimers* MHandlerHolder::getPaneTimers() { return nullptr; }

void MHandlerHolder::addHandler(MHandler* handler)
{
    if (handler)
        activeHandlers.push_back(handler);
}

void MHandlerHolder::addPassiveHandler(MHandler* handler)
{
    if (handler)
        passiveHandlers.push_back(handler);
}

bool MHandlerHolder::holdsCapture()
{
    QWidget* wnd = getWnd();
    return wnd && QWidget::mouseGrabber() == wnd;
}

void MHandlerHolder::captureMouse()
{
    if (captureCount == 0 && !holdsCapture()) {
        if (QWidget* wnd = getWnd())
            wnd->grabMouse();
    }
    ++captureCount;
}

void MHandlerHolder::releaseMouse()
{
    if (captureCount > 0)
        --captureCount;
    if (captureCount == 0 && holdsCapture()) {
        endLoaderLock();
        getWnd()->releaseMouse();
    }
}

void MHandlerHolder::setLoaderLocked(bool locked)
{
    if (locked == loaderLocked)
        return;
    loaderLocked = locked;
    if (locked)
        lockLoader();
    else
        unlockLoader();
}

void MHandlerHolder::endLoaderLock()
{
    if (loaderLocked) {
        loaderLocked = false;
        unlockLoader();
    }
}

void MHandlerHolder::releaseAll()
{
    endLoaderLock();
    leftDown = rightDown = middleDown = false;
    captureCount = 0;
    if (holdsCapture())
        getWnd()->releaseMouse();
}

void MHandlerHolder::cancelAll()
{
    for (MHandler* handler : activeHandlers)
        handler->cancelDrag(true);
    releaseAll();
}

void MHandlerHolder::cancelDrags(bool full)
{
    for (MHandler* handler : activeHandlers)
        handler->cancelDrag(full);
}

bool MHandlerHolder::routeMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    RouteFrame frame{this, true, topFrame()};
    topFrame() = &frame;
    struct Pop {
        RouteFrame& frame;
        ~Pop() { topFrame() = frame.previous; }
    } pop{frame};

    // Button state and chords.
    bool chord = false;
    auto takeFlags = [this, wParam] {
        leftDown = (wParam & MK_LBUTTON) != 0;
        rightDown = (wParam & MK_RBUTTON) != 0;
        middleDown = (wParam & MK_MBUTTON) != 0;
    };
    switch (message) {
    case WM_LBUTTONDOWN:
        takeFlags();
        if (middleDown)
            chord = onLeftMiddleChord();
        else if (rightDown)
            chord = onLeftRightChord();
        break;
    case WM_RBUTTONDOWN:
        takeFlags();
        if (leftDown)
            chord = onLeftRightChord();
        else if (middleDown)
            chord = onRightMiddleChord();
        break;
    case WM_MBUTTONDOWN:
        takeFlags();
        if (leftDown)
            chord = onLeftMiddleChord();
        else if (rightDown)
            chord = onRightMiddleChord();
        break;
    case WM_LBUTTONUP:
        leftDown = false;
        break;
    case WM_RBUTTONUP:
        rightDown = false;
        break;
    case WM_MBUTTONUP:
        middleDown = false;
        break;
    case WM_KILLFOCUS:
        leftDown = rightDown = middleDown = false;
        break;
    case WM_CAPTURECHANGED:
        if (lParam != reinterpret_cast<LPARAM>(getWnd()))
            leftDown = rightDown = middleDown = false;
        break;
    default:
        break;
    }
    if (!frame.alive)
        return true;

    // The tools may add or delete nothing of the lists while routing, but a
    // tool may delete the holder: every step checks that it still lives.
    for (std::size_t i = 0; i < passiveHandlers.size(); ++i) {
        passiveHandlers[i]->handleMessage(message, wParam, lParam);
        if (!frame.alive)
            return true;
    }
    const bool doubleClick =
        message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    bool handled = false;
    for (std::size_t i = 0; i < activeHandlers.size(); ++i) {
        bool result = activeHandlers[i]->handleMessage(message, wParam, lParam);
        if (!frame.alive)
            return true;
        handled = handled || result;
        if (doubleClick && result)
            break;
    }

    if (chord) {
        for (std::size_t i = 0; i < activeHandlers.size(); ++i) {
            activeHandlers[i]->cancelDrag(true);
            if (!frame.alive)
                return true;
        }
        releaseAll();
    }
    return handled;
}
