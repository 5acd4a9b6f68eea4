#include "view/tools/MHRescale.h"

#include "image/CursorStack.h"
#include "model/document/ImageModel.h"
#include "platform/WindowRegistry.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

MHRescale::~MHRescale() = default;

bool MHRescale::onButtonDown(int, POINT point)
{
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0)
        return false;
    mode16 = ToolServices::isHeldMouseMode(holder, kPixelSpacingMode);
    mode31 = ToolServices::isHeldMouseMode(holder, kUltrasoundModes[0]);
    mode32 = ToolServices::isHeldMouseMode(holder, kUltrasoundModes[1]);
    mode33 = ToolServices::isHeldMouseMode(holder, kUltrasoundModes[2]);
    if (!mode16 && !mode31 && !mode32 && !mode33)
        return false;
    holder->stopTimers();
    ImageModel* model = getImageModel();
    if (!model || !model->hasFocusImage()) {
        clearFlags();
        return false;
    }
    moved = false;
    beginDrag(point);
    return true;
}

bool MHRescale::onMouseMove(POINT point)
{
    if (!moved) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        holder->setLoaderLocked(true);
        cursorPushed = CursorStack::instance().push(kRescaleCursor);
        moved = true;
    }
    holder->setGuideLine(true, dragStart, point);
    return true;
}

void MHRescale::onButtonUp(int, POINT)
{
    endDrag();
    if (moved) {
        // The pane measures the line it shows when the message arrives.
        ImageModel* model = getImageModel();
        if (model)
            WindowRegistry::post(model->getWindowId(), mode16 ? kRescaleLineMessage : kUltrasoundLineMessage, 0, 0);
    }
    undoMove();
    clearFlags();
}

void MHRescale::cancelDrag(bool full)
{
    // No calibration follows: the line would stay in the pane.
    if (moved)
        holder->setGuideLine(false, POINT{}, POINT{});
    undoMove();
    clearFlags();
    MHandler::cancelDrag(full);
}

void MHRescale::undoMove()
{
    if (moved)
        holder->setLoaderLocked(false);
    if (cursorPushed)
        CursorStack::instance().pop();
    cursorPushed = false;
    moved = false;
}

void MHRescale::clearFlags()
{
    mode16 = mode31 = mode32 = mode33 = false;
}
