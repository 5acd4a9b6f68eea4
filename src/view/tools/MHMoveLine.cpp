#include "view/tools/MHMoveLine.h"

#include "image/CursorStack.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "view/base/KeyState.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <cstdlib>

MHMoveLine::~MHMoveLine() = default;

bool MHMoveLine::onButtonDown(int button, POINT point)
{
    if (!holder || holder->isLoaderLocked())
        return false;
    const int area = holder->hitTestArea(point);
    const bool taken = ToolServices::isHeldMouseMode(holder, kMouseMode)
                           ? area == 0 || area == kReferenceLineArea
                           : button == kLeft && area == kReferenceLineArea;
    if (!taken)
        return false;
    holder->stopTimers();
    ImageModel* stack = getImageModel();
    if (!stack || !stack->hasFocusImage())
        return false;
    model = stack;
    beginDrag(point);
    holds.take(holder, ToolServices::pushSizeCursor(ToolServices::kSizeAll));
    started = true;
    onMouseMove(point);
    return true;
}

bool MHMoveLine::onMouseMove(POINT point)
{
    QXImageDoc* document = getDocument();
    if (!document || !model || !started)
        return false;
    ImageModel* active = document->getActiveModel();
    if (!active || active == model)
        return false;
    double x = 0, y = 0, z = 0;
    if (!holder->getPatientPositionAt(point, x, y, z))
        return false;
    const int index = active->findImageAtPosition(x, y, z, true);
    if (index < 0)
        return true;
    const int difference = index - active->getFocusIndex();
    if (difference != 0) {
        ToolServices::pageWithSync(document, difference > 0 ? ImageModel::kPageForward : ImageModel::kPageBackward, std::abs(difference),
                                   KeyState::current().ctrl ? active : nullptr, false);
        ToolServices::redrawImageWindows();
    }
    return true;
}

void MHMoveLine::finish()
{
    if (started) {
        holds.release();
    }
    started = false;
    model = nullptr;
}

void MHMoveLine::onButtonUp(int, POINT)
{
    finish();
    endDrag();
}

void MHMoveLine::cancelDrag(bool full)
{
    if (!full)
        return;
    finish();
    MHandler::cancelDrag(full);
}
