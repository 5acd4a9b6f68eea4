#include "view/tools/MHTinyDistance.h"

#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

MHTinyDistance::~MHTinyDistance() = default;

bool MHTinyDistance::onButtonDown(int button, POINT point)
{
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0)
        return false;
    const QXImageConf& conf = ToolServices::conf();
    if (conf.getMouseModeFlag(kMouseMode) || conf.isMouseModeOn(kMouseMode) || conf.isMouseModeOn(kNoLineMode)) {
        copyOnRelease = button == kRight;
    } else if ((button == kRight && conf.currentDrag[QXImageConf::kRight] == kMouseMode) ||
               (button == kMiddle && conf.currentDrag[QXImageConf::kCentre] == kMouseMode)) {
        copyOnRelease = true;
    } else {
        return false;
    }
    if (!start(point)) {
        copyOnRelease = false;
        return false;
    }
    return true;
}

bool MHTinyDistance::start(POINT point)
{
    if (!holder || holder->isLoaderLocked())
        return false;
    holder->stopTimers();
    ImageModel* model = getImageModel();
    if (!model || !model->hasFocusImage())
        return false;
    moved = false;
    beginDrag(point);
    return true;
}

bool MHTinyDistance::onMouseMove(POINT point)
{
    if (!moved) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        holder->setLoaderLocked(true);
        moved = true;
    }
    if (!ToolServices::conf().isMouseModeOn(kNoLineMode))
        holder->setRubberBand(true, dragStart, point);
    return true;
}

void MHTinyDistance::hideReadout()
{
    if (!moved)
        return;
    holder->setRubberBand(false, POINT{}, POINT{});
    holder->setLoaderLocked(false);
}

void MHTinyDistance::onButtonUp(int, POINT)
{
    if (copyOnRelease)
        holder->copyReadoutToClipboard();
    hideReadout();
    moved = false;
    copyOnRelease = false;
    endDrag();
}

void MHTinyDistance::cancelDrag(bool full)
{
    hideReadout();
    moved = false;
    copyOnRelease = false;
    MHandler::cancelDrag(full);
}
