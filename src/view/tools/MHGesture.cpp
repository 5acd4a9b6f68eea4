#include "view/tools/MHGesture.h"

#include "settings/config/QXImageConf.h"
#include "view/base/GestureCtrl.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/tools/IPaneTimers.h"
#include "view/tools/MHandlerHolder.h"

#include <cstdlib>

MHGesture::MHGesture(MHandlerHolder* owner) : MHandler(owner, kAllButtons) {}

// The holder is being destroyed with its tools: nothing of it is touched.
MHGesture::~MHGesture() = default;

bool MHGesture::onButtonDown(int, POINT point)
{
    const QXImageConf* conf = ViewContext::conf();
    if (!holder || !conf || holder->isLoaderLocked() || holder->hitTestArea(point) != 0)
        return false;
    if (!conf->isButtonMouseMode(holder->isLeftDown(), holder->isRightDown(), holder->isMiddleDown(), kMouseMode))
        return false;
    if (IPaneTimers* timers = holder->getPaneTimers())
        timers->stopTimers();
    reset();
    beginDrag(point);
    lastPoint = point;
    return true;
}

bool MHGesture::onMouseMove(POINT point)
{
    if (!started) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        holder->setLoaderLocked(true);
        started = true;
    }
    const long dx = point.x - lastPoint.x;
    const long dy = point.y - lastPoint.y;
    if (dx * dx + dy * dy < long{kMinStep} * kMinStep)
        return true;
    int direction;
    if (std::labs(dx) < std::labs(dy))
        direction = dy > 0 ? kDownward : kUpward;
    else
        direction = dx > 0 ? kRightward : kLeftward;
    if (direction != lastDirection) {
        static const char letters[] = {'\0', 'L', 'U', 'R', 'D'};
        gesture += letters[direction];
        lastDirection = direction;
    }
    lastPoint = point;
    return true;
}

void MHGesture::onButtonUp(int, POINT)
{
    if (started && !gesture.empty()) {
        const GestureCtrl* table = ViewContext::gestures();
        const unsigned command = table ? table->findCommand(gesture) : 0;
        if (command != 0) {
            if (IMainFrame* frame = ViewContext::mainFrame())
                frame->postCommand(command);
        }
    }
    reset();
    endDrag();
}

void MHGesture::cancelDrag(bool full)
{
    reset();
    MHandler::cancelDrag(full);
}

void MHGesture::reset()
{
    if (started && holder)
        holder->setLoaderLocked(false);
    started = false;
    gesture.clear();
    lastDirection = kNone;
    lastPoint = POINT{};
}
