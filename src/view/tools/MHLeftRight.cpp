#include "view/tools/MHLeftRight.h"

#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "image/CursorStack.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "ui/base/ModelEvents.h"
#include "view/base/KeyState.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

MHLeftRight::~MHLeftRight() = default;

bool MHLeftRight::onButtonDown(int, POINT point)
{
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0 ||
        !ToolServices::isHeldMouseMode(holder, kMouseMode))
        return false;
    holder->stopTimers();
    ImageModel* stack = getImageModel();
    ImageInfo* focus = stack && stack->hasFocusImage() ? stack->getFocusImage() : nullptr;
    if (!focus || stack->getViewMode() != 0 || !focus->getPixelImage())
        return false;
    // A scale of 0 would make every motion infinite.
    scale = focus->getDisplayScale(0);
    if (!(scale > 0))
        return false;
    POINT p = point;
    holder->toTilePoint(p, -1);
    focus->windowToImage(p, true);
    const int index = focus->frameIndexAt(p);
    if (index < -1)
        return false;
    model = stack;
    composite = focus;
    frame = index < 0 ? focus : focus->getTiledFrames()[std::size_t(index)];
    started = false;
    beginDrag(point);
    return true;
}

bool MHLeftRight::onMouseMove(POINT point)
{
    if (!model || !frame)
        return false;
    if (!started) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        startOffsetA = frame->getTileCrossOffset();
        startOffsetB = frame->getTileAlongOffset();
        holds.take(holder, ToolServices::pushSizeCursor(ToolServices::kSizeVertical));
        started = true;
    }
    const double dx = (point.x - dragStart.x) / scale, dy = (point.y - dragStart.y) / scale;
    const bool flip = frame->isFlipped();
    bool changed = false;
    if (!KeyState::current().shift) {
        double a = 0;
        switch (frame->getRotation()) {
        case 0: a = startOffsetA + dy; break;
        case 90: a = flip ? startOffsetA + dx : startOffsetA - dx; break;
        case 180: a = startOffsetA - dy; break;
        case 270: a = flip ? startOffsetA - dx : startOffsetA + dx; break;
        default: return false;
        }
        changed = frame->setTileCrossOffset(a);
    } else {
        double b = 0;
        switch (frame->getRotation()) {
        case 0: b = startOffsetB - dx; break;
        case 90: b = flip ? startOffsetB - dy : startOffsetB + dy; break;
        case 180: b = startOffsetB + dx; break;
        case 270: b = flip ? startOffsetB + dy : startOffsetB - dy; break;
        default: return false;
        }
        changed = frame->setTileAlongOffset(b);
    }
    if (changed)
        if (Annotation* annotations = composite->getAnnotation(false))
            for (int i = 0; i < annotations->getCount(); ++i)
                if (AntObject* object = annotations->getAt(i))
                    object->clearResultText();
    model->notify(event::RedrawVisible, 0);
    return true;
}

void MHLeftRight::finish()
{
    if (started) {
        holds.release();
    }
    started = false;
    model = nullptr;
    frame = composite = nullptr;
}

void MHLeftRight::onButtonUp(int, POINT)
{
    finish();
    endDrag();
}

void MHLeftRight::cancelDrag(bool full)
{
    if (!full)
        return;
    finish();
    MHandler::cancelDrag(full);
}
