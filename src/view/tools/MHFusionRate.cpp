#include "view/tools/MHFusionRate.h"

#include "image/CursorStack.h"
#include "model/FusionParameter.h"
#include "model/document/ImageModel.h"
#include "ui/base/ModelEvents.h"
#include "util/TextUtil.h"
#include "view/base/KeyState.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <algorithm>

MHFusionRate::~MHFusionRate() = default;

bool MHFusionRate::onButtonDown(int button, POINT point)
{
    if (!holder || holder->isLoaderLocked())
        return false;
    const int area = holder->hitTestArea(point);
    if (button == kLeft && area == kFusionScaleArea) {
        scaleMode = true;
    } else {
        if (area != 0 || !ToolServices::isHeldMouseMode(holder, kMouseMode))
            return false;
        scaleMode = false;
        pixelsPerPercent = KeyState::current().shift ? 1 : 4;
    }
    holder->stopTimers();
    ImageModel* stack = getImageModel();
    const FusionParameter* fusion = stack && stack->isReady() ? stack->getFusionParameter() : nullptr;
    if (!fusion)
        return false;
    model = stack;
    startRate = fusion->rate;
    beginDrag(point);
    if (scaleMode) {
        startChange();
        onMouseMove(point);
    }
    return true;
}

void MHFusionRate::startChange()
{
    holds.take(holder, ToolServices::pushSizeCursor(ToolServices::kSizeHorizontal));
    started = true;
}

bool MHFusionRate::onMouseMove(POINT point)
{
    if (!getDocument() || !model)
        return false;
    if (!started) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        startChange();
    }
    FusionParameter* fusion = model->getFusionParameter();
    if (!fusion)
        return false;
    const int rate = scaleMode ? holder->fusionScaleRateAt(point)
                               : startRate + util::roundToInt((point.x - dragStart.x) / pixelsPerPercent);
    fusion->rate = std::clamp(rate, 0, 100);
    model->notify(event::ImagesChanged, 0);
    return true;
}

void MHFusionRate::finish()
{
    if (started) {
        holds.release();
    }
    started = false;
    scaleMode = false;
    model = nullptr;
}

void MHFusionRate::onButtonUp(int, POINT)
{
    finish();
    endDrag();
}

void MHFusionRate::cancelDrag(bool full)
{
    if (!full)
        return;
    finish();
    MHandler::cancelDrag(full);
}
