#include "view/tools/MHFrameMove.h"

#include "image/CursorStack.h"
#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "util/TextUtil.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/tools/CursorWarp.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

MHFrameMove::~MHFrameMove() = default;

bool MHFrameMove::hidesPointer() const
{
    return !scaleMode && ToolServices::conf().hideFrameMove && !ToolServices::isOblique(model);
}

void MHFrameMove::unpin()
{
    if (!pinned)
        return;
    util::warpCursor(savedPointer);
    if (pinCursorPushed)
        CursorStack::instance().pop();
    pinCursorPushed = false;
    pinned = false;
}

bool MHFrameMove::onButtonDown(int button, POINT point)
{
    if (!holder || holder->isLoaderLocked())
        return false;
    const int area = holder->hitTestArea(point);
    if (button == kLeft && area == kPagingScaleArea) {
        scaleMode = true;
    } else {
        if (area != 0)
            return false;
        if (!ToolServices::isHeldMouseMode(holder, kMouseMode)) {
            unpin();
            return false;
        }
        scaleMode = false;
        pixelsPerImage = KeyState::current().shift ? 2 : 8;
    }
    holder->stopTimers();
    ImageModel* stack = getImageModel();
    if (!stack || !stack->isReady())
        return false;
    IMainFrame* frame = ToolServices::frame();
    if (button == kLeft && ToolServices::isOblique(stack) && frame && frame->slidingMode() != 0)
        return false;
    started = false;
    beginDrag(point);
    previousY = point.y;
    if (scaleMode) {
        ToolServices::makeOperationTarget(getDocument(), stack, getImageIndexAt(point));
        model = stack;
        startIndex = stack->getFocusIndex();
        holder->setLoaderLocked(true);
        cursorPushed = ToolServices::pushSizeCursor(ToolServices::kSizeVertical);
        started = true;
        onMouseMove(point);
    } else if (ToolServices::conf().hideFrameMove && !ToolServices::isOblique(stack)) {
        pinCursorPushed = CursorStack::instance().push(HideCursorUtil::kBlankCursor);
        const QPoint pointer = QCursor::pos();
        savedPointer = POINT{pointer.x(), pointer.y()};
        const POINT centre = hider.centreOnImage(holder, stack);
        util::warpCursor(centre);
        pinned = true;
        const QPoint local = getWnd() ? getWnd()->mapFromGlobal(QPoint(centre.x, centre.y)) : QPoint();
        pinPoint = POINT{local.x(), local.y()};
    }
    return true;
}

bool MHFrameMove::start(POINT point)
{
    ImageModel* stack = getImageModel();
    if (!stack || !stack->isReady())
        return false;
    const QXImageConf& conf = ToolServices::conf();
    const bool hiddenShift = ToolServices::isHeldMouseMode(holder, kMouseMode) && conf.hideFrameMove &&
                             !ToolServices::isOblique(stack) && KeyState::current().shift;
    if (!hiddenShift)
        ToolServices::makeOperationTarget(getDocument(), stack, getImageIndexAt(point));
    model = stack;
    startIndex = stack->getFocusIndex();
    holder->setLoaderLocked(true);
    if (!ToolServices::isOblique(stack)) {
        if (hidesPointer()) {
            const POINT base = pinned ? pinPoint : dragStart;
            startOffsetY = point.y - base.y;
            hider.centreOnImage(holder, stack);
            hider.begin(getWnd(), point, point, false);
        } else {
            cursorPushed = CursorStack::instance().push(kDragCursor);
        }
    }
    started = true;
    return true;
}

bool MHFrameMove::onMouseMove(POINT point)
{
    if (!started) {
        if (pinned) {
            const int margin = dragMargin();
            if (std::abs(point.x - pinPoint.x) < margin && std::abs(point.y - pinPoint.y) < margin)
                return true;
        } else if (!isBeyondDragThreshold(point) || holder->isLoaderLocked()) {
            return true;
        }
        if (!start(point))
            return false;
    } else if (hider.isActive()) {
        hider.onMove(point);
    }
    if (ToolServices::isOblique(model))
        stepOblique(point);
    else
        pageTo(point);
    return true;
}

void MHFrameMove::pageTo(POINT point)
{
    const int count = model->getImageCount();
    if (count <= 0)
        return;
    int target = 0;
    if (scaleMode) {
        target = holder->pagingScaleIndexAt(point);
    } else {
        const int dy = hider.isActive() ? startOffsetY + hider.getOffset().y : point.y - dragStart.y;
        target = startIndex + util::roundToInt(dy / pixelsPerImage);
    }
    if (ToolServices::conf().pagingLoop && !scaleMode)
        target = ((target % count) + count) % count;
    else
        target = std::clamp(target, 0, count - 1);
    const int difference = target - model->getFocusIndex();
    if (difference == 0)
        return;
    ImageModel* only = KeyState::current().ctrl ? model : nullptr;
    QXImageDoc* document = getDocument();
    if (document) {
        ToolServices::pageWithSync(document, difference > 0 ? ImageModel::kPageForward : ImageModel::kPageBackward, std::abs(difference), only, false);
        ToolServices::redrawImageWindows();
    } else {
        ToolServices::pageWithSync(nullptr, difference > 0 ? ImageModel::kPageForward : ImageModel::kPageBackward, std::abs(difference), model, false);
    }
}

void MHFrameMove::stepOblique(POINT point)
{
    const int step = point.y - previousY;
    previousY = point.y;
    if (step == 0)
        return;
    QXImageDoc* document = getDocument();
    ToolServices::pageWithSync(document, ImageModel::kPageForward, step, document && !KeyState::current().ctrl ? nullptr : model,
                               false);
    if (document)
        ToolServices::redrawImageWindows();
}

void MHFrameMove::reset()
{
    if (started) {
        // The pointer comes back where it was before the press (unpin).
        hider.end();
        if (cursorPushed)
            CursorStack::instance().pop();
        cursorPushed = false;
        if (holder)
            holder->setLoaderLocked(false);
    }
    model = nullptr;
    startIndex = 0;
    scaleMode = false;
    started = false;
}

void MHFrameMove::onButtonUp(int, POINT)
{
    reset();
    unpin();
    endDrag();
}

void MHFrameMove::cancelDrag(bool full)
{
    if (!full)
        return;
    reset();
    unpin();
    MHandler::cancelDrag(full);
}
