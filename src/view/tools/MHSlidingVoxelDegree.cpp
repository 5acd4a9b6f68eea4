#include "view/tools/MHSlidingVoxelDegree.h"

#include "image/CursorStack.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/ModelEvents.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/tools/IPaneTimers.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/RouterInput.h"
#include "view/tools/ToolServices.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int kObliqueKindReversed = 3;
// The tilt after the drawing and marking modes would take their presses.
constexpr int kBusyModes[] = {11, 12, 13, 17, 18, 19, 22};
constexpr std::int32_t kObliqueDragEnded = 230;

int slidingMode()
{
    const IMainFrame* frame = ToolServices::frame();
    return frame ? frame->slidingMode() : 0;
}

// The oblique target stacks of the drag.
std::vector<ImageModel*> obliqueTargets(QXImageDoc* document, ImageModel* model)
{
    std::vector<ImageModel*> targets;
    ToolServices::collectTargets(document, targets, model, false);
    std::erase_if(targets, [](const ImageModel* m) { return !ToolServices::isOblique(m); });
    return targets;
}

} // namespace

// Notifier --------------------------------------------------------------------------------

MHSlidingVoxelDegree::Notifier::Notifier(QXImageDoc* document, ImageModel* model) : document(document), model(model)
{
    for (Subject* subject : {static_cast<Subject*>(document), static_cast<Subject*>(model),
                             static_cast<Subject*>(model ? model->getFusionChild() : nullptr)})
        if (subject && std::find(muted.begin(), muted.end(), subject) == muted.end()) {
            ++subject->muteCount;
            muted.push_back(subject);
        }
}

MHSlidingVoxelDegree::Notifier::~Notifier()
{
    for (Subject* subject : muted)
        --subject->muteCount;
    std::vector<ImageModel*> all;
    if (document)
        document->getAllModels(all);
    else if (model)
        all.push_back(model);
    // The dragged stack first; every stack before the stacks linked to it.
    std::vector<ImageModel*> order;
    const auto add = [&](ImageModel* m) {
        if (ToolServices::isOblique(m) && std::find(order.begin(), order.end(), m) == order.end())
            order.push_back(m);
    };
    const auto addWithLinked = [&](ImageModel* m) {
        add(m);
        for (ImageModel* linked : m->getLinkedModels())
            if (std::find(all.begin(), all.end(), linked) != all.end())
                add(linked);
    };
    if (model)
        addWithLinked(model);
    for (ImageModel* m : all)
        addWithLinked(m);
    for (ImageModel* m : order)
        m->notify(event::ReconstructionChanged, 0);
}

// The tool ------------------------------------------------------------------------------------

MHSlidingVoxelDegree::~MHSlidingVoxelDegree() = default;

std::int64_t MHSlidingVoxelDegree::now() const
{
    IPaneTimers* timers = holder ? holder->getPaneTimers() : nullptr;
    return timers ? timers->now() : 0;
}

void MHSlidingVoxelDegree::requestHover(bool on) const
{
    QWidget* wnd = getWnd();
    RouterInput* input = wnd ? wnd->findChild<RouterInput*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!input)
        return;
    if (on)
        input->requestHover(kHoverMs);
    else
        input->cancelHover();
}

bool MHSlidingVoxelDegree::onButtonDown(int button, POINT point)
{
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0 || button != kLeft ||
        holder->isRightDown() || holder->isMiddleDown() || slidingMode() == 0)
        return false;
    holder->stopTimers();
    ImageModel* stack = getImageModel();
    if (!stack || !stack->hasFocusImage() || !ToolServices::isOblique(stack))
        return false;
    const QXImageConf& conf = ToolServices::conf();
    spinMode = conf.isMouseModeOn(kSpinMode);
    if (!spinMode && conf.getMouseModeFlag(-1))
        return false;
    for (int mode : kBusyModes)
        if (conf.isMouseModeOn(mode))
            return false;
    model = stack;
    focusImage = stack->getFocusImage();
    started = false;
    beginDrag(point);
    lastPoint = point;
    lastUpdate = now();
    return true;
}

bool MHSlidingVoxelDegree::start(POINT point)
{
    if (!spinMode && ToolServices::conf().slidingStartCenter)
        model->centreObliqueAt(lastPoint);
    if (QXImageDoc* document = getDocument()) {
        const std::vector<ImageModel*> targets = obliqueTargets(document, model);
        for (ImageModel* target : targets)
            target->refreshOblique(true);
        model->rebuildObliqueView();
        for (ImageModel* target : targets)
            if (target != model && !target->hasLinkedModels())
                target->rebuildObliqueView();
    }
    lastPoint = point;
    model->holdBackgroundLoading(true);
    holds.take(holder, CursorStack::instance().push(kTiltCursor));
    started = true;
    return true;
}

void MHSlidingVoxelDegree::update(POINT point, bool bothAxes)
{
    {
        Notifier notifier(getDocument(), model);
        rotateBy(point, bothAxes);
    }
    lastPoint = point;
    lastUpdate = now();
}

bool MHSlidingVoxelDegree::onMouseMove(POINT point)
{
    if (!model)
        return false;
    if (!started) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        start(point);
    }
    if (now() - lastUpdate < kThrottleMs) {
        requestHover(true);
        return true;
    }
    requestHover(false);
    update(point, false);
    return true;
}

bool MHSlidingVoxelDegree::onMouseHover(POINT point)
{
    if (!model || !started)
        return true;
    update(point, true);
    return true;
}

bool MHSlidingVoxelDegree::rotateBy(POINT point, bool bothAxes)
{
    QWidget* wnd = getWnd();
    if (!model || !wnd)
        return false;
    double dx = point.x - lastPoint.x, dy = point.y - lastPoint.y;
    if (!bothAxes) {
        const int sliding = slidingMode();
        if (!(sliding & kHorizontal))
            dx = 0;
        if (!(sliding & kVertical))
            dy = 0;
    }
    const double w = wnd->width(), h = wnd->height();
    // A pane of no size turns nothing.
    if (!(w > 0) || !(h > 0))
        return false;
    double vertical = 0, horizontal = 0, inPlane = 0;
    if (spinMode) {
        const double cx = w / 2, cy = h / 2;
        const double ax = lastPoint.x - cx, ay = lastPoint.y - cy, bx = point.x - cx, by = point.y - cy;
        inPlane = ToolServices::wrapDegrees(std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180 / std::numbers::pi);
    } else {
        if (KeyState::current().shift) {
            if (std::abs(dx) >= std::abs(dy))
                dy = 0;
            else
                dx = 0;
        }
        horizontal = ToolServices::wrapDegrees(dx / w * 720);
        vertical = ToolServices::wrapDegrees(dy / h * 720);
    }
    model->rotateOblique(vertical, horizontal, model->getObliqueKind() == kObliqueKindReversed ? -inPlane : inPlane);
    if (spinMode && inPlane != 0)
        model->setObliqueSpin(model->isSpinReversed() ? 360 - inPlane : inPlane);
    return true;
}

void MHSlidingVoxelDegree::finish()
{
    if (started && model) {
        QXImageDoc* document = getDocument();
        {
            Notifier notifier(document, model);
            model->rotateOblique(0, 0, 0);
            model->holdBackgroundLoading(false);
            if (document)
                for (ImageModel* target : obliqueTargets(document, model))
                    target->endObliqueDrag();
        }
        if (document)
            document->notify(kObliqueDragEnded, 0);
        ToolServices::redrawImageWindows();
    }
    if (started) {
        requestHover(false);
        holds.release();
    }
    started = false;
    model = nullptr;
    focusImage = nullptr;
}

void MHSlidingVoxelDegree::onButtonUp(int, POINT point)
{
    lastPoint = point;
    finish();
    endDrag();
}

void MHSlidingVoxelDegree::cancelDrag(bool full)
{
    if (!full)
        return;
    finish();
    MHandler::cancelDrag(full);
}
