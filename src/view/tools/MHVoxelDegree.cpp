#include "view/tools/MHVoxelDegree.h"

#include "image/CursorStack.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "view/base/KeyState.h"
#include "view/tools/IPaneTimers.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

bool isReformat(int viewMode)
{
    return viewMode >= 1 && viewMode <= 3;
}

// The angle changes of a motion: A by the vertical, B by the horizontal
// (with Shift only the dominant axis).
void tiltOf(POINT from, POINT to, double& da, double& db)
{
    const int dx = to.x - from.x, dy = to.y - from.y;
    da = dy / 10.0, db = dx / 10.0;
    if (KeyState::current().shift) {
        if (std::abs(dx) >= std::abs(dy))
            da = 0;
        else
            db = 0;
    }
}

} // namespace

MHVoxelDegree::~MHVoxelDegree() = default;

std::int64_t MHVoxelDegree::now() const
{
    IPaneTimers* timers = holder ? holder->getPaneTimers() : nullptr;
    return timers ? timers->now() : 0;
}

bool MHVoxelDegree::onButtonDown(int, POINT point)
{
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0 ||
        !ToolServices::isHeldMouseMode(holder, kMouseMode))
        return false;
    holder->stopTimers();
    ImageModel* stack = getImageModel();
    if (!stack || !stack->hasFocusImage() || !isReformat(stack->getViewMode()))
        return false;
    model = stack;
    focusImage = stack->getFocusImage();
    started = false;
    includeLinked = KeyState::current().ctrl;
    beginDrag(point);
    lastPoint = point;
    stack->getReformatAngles(startAngleA, startAngleB, startAngleC);
    return true;
}

void MHVoxelDegree::setAngles(POINT point)
{
    double da = 0, db = 0;
    tiltOf(dragStart, point, da, db);
    model->setReformatAngles(ToolServices::wrapDegrees(startAngleA + da), ToolServices::wrapDegrees(startAngleB + db), ToolServices::wrapDegrees(startAngleC));
}

bool MHVoxelDegree::onMouseMove(POINT point)
{
    if (!model)
        return false;
    if (!started) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        model->holdBackgroundLoading(true);
        holds.take(holder, CursorStack::instance().push(kTiltCursor));
        started = true;
        nextUpdate = now() + kThrottleMs;
    }
    const std::int64_t t = now();
    if (t < nextUpdate + kThrottleMs)
        return true;
    setAngles(point);
    lastPoint = point;
    ToolServices::redrawImageWindows();
    nextUpdate = t;
    return true;
}

void MHVoxelDegree::apply()
{
    if (!started || !model)
        return;
    setAngles(lastPoint);
    if (QXImageDoc* document = getDocument()) {
        double da = 0, db = 0;
        tiltOf(dragStart, lastPoint, da, db);
        std::vector<ImageModel*> targets;
        ToolServices::collectTargets(document, targets, nullptr, false);
        for (ImageModel* target : targets) {
            const int mode = target->getViewMode();
            if (target == model || (!includeLinked && target->isLinkedTo(model)) ||
                !(isReformat(mode) || mode == ToolServices::kObliqueViewMode))
                continue;
            double a = 0, b = 0, c = 0;
            target->getReformatAngles(a, b, c);
            target->setReformatAngles(ToolServices::wrapDegrees(a + da), ToolServices::wrapDegrees(b + db), 0);
        }
        ToolServices::notifyMoved(document);
    }
    model->holdBackgroundLoading(false);
    ToolServices::redrawImageWindows();
}

void MHVoxelDegree::finish()
{
    if (started) {
        holds.release();
    }
    started = false;
    model = nullptr;
    focusImage = nullptr;
}

void MHVoxelDegree::onButtonUp(int, POINT point)
{
    lastPoint = point;
    apply();
    finish();
    endDrag();
}

void MHVoxelDegree::cancelDrag(bool full)
{
    if (!full)
        return;
    apply();
    finish();
    MHandler::cancelDrag(full);
}
