#include "view/tools/MHPixelMap.h"

#include "annotation/AntPixelMap.h"
#include "model/document/ImageModel.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolImageUtil.h"

bool MHPixelMap::onButtonDown(int, POINT point)
{
    if (!takePress(point))
        return false;
    ImageInfo* under = util::imageAtPoint(point, model);
    AntPixelMap* found = under ? model->getAntPixelMap(true) : nullptr;
    if (!found) {
        drop();
        return false;
    }
    image = under;
    map = found;
    pressedOnSecondImage = util::isPointOnSecondImage(point, model);
    map->setPoint(image, toImage(point, true), pressedOnSecondImage);
    holder->createDragBitmaps();
    beginDrag(point);
    notify();
    return true;
}

bool MHPixelMap::onMouseMove(POINT point)
{
    if (!model || !image || !map)
        return false;
    map->setPoint(image, toImage(point, true), pressedOnSecondImage);
    notify();
    return true;
}

void MHPixelMap::onButtonUp(int, POINT point)
{
    if (model && image && map) {
        map->setPoint(image, toImage(point, true), pressedOnSecondImage);
        if (holder)
            holder->releaseDragBitmaps();
        notify();
    }
    endDrag();
    drop();
    map = nullptr;
}

void MHPixelMap::cancelDrag(bool full)
{
    if (holder)
        holder->releaseDragBitmaps();
    if (model && image) {
        notify();
        releaseHold();
    }
    drop();
    map = nullptr;
    MHandler::cancelDrag(full);
}
