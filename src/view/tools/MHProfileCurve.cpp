#include "view/tools/MHProfileCurve.h"

#include "annotation/AntProfileCurve.h"
#include "model/document/ImageModel.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolImageUtil.h"

bool MHProfileCurve::onButtonDown(int, POINT point)
{
    if (!takePress(point))
        return false;
    ImageInfo* under = util::imageAtPoint(point, model);
    AntProfileCurve* found = under ? model->getAntProfileCurve(true) : nullptr;
    if (!found) {
        drop();
        return false;
    }
    image = under;
    curve = found;
    pressedOnSecondImage = util::isPointOnSecondImage(point, model);
    curve->beginAt(image, toImage(point, true), pressedOnSecondImage);
    holder->createDragBitmaps();
    beginDrag(point);
    notify();
    return true;
}

bool MHProfileCurve::onMouseMove(POINT point)
{
    if (!model || !image || !curve)
        return false;
    curve->dragTo(toImage(point, true));
    notify();
    return true;
}

void MHProfileCurve::onButtonUp(int, POINT point)
{
    if (model && image && curve) {
        if (!curve->endAt(toImage(point, true)))
            model->discardProfileCurve();
        if (holder)
            holder->releaseDragBitmaps();
        notify();
    }
    endDrag();
    image = nullptr;
    curve = nullptr;
}

void MHProfileCurve::cancelDrag(bool full)
{
    if (holder)
        holder->releaseDragBitmaps();
    if (model && image) {
        model->discardProfileCurve();
        notify();
        releaseHold();
    }
    image = nullptr;
    curve = nullptr;
    MHandler::cancelDrag(full);
}
