#include "view/tools/MHHistgram.h"

#include "annotation/AntHistgram.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolImageUtil.h"
#include "view/tools/ToolServices.h"

POINT MHHistgram::convert(POINT point) const
{
    // The free line is kept unrotated.
    return toImage(point, shape == AntHistgram::kFree);
}

bool MHHistgram::onButtonDown(int, POINT point)
{
    if (!takePress(point))
        return false;
    shape = ToolServices::conf().histogramShape;
    ImageInfo* under = util::imageAtPoint(point, model);
    AntHistgram* found = under ? model->getAntHistgram(true, shape) : nullptr;
    if (!found) {
        drop();
        return false;
    }
    image = under;
    region = found;
    pressedOnSecondImage = util::isPointOnSecondImage(point, model);
    region->beginAt(image, convert(point), pressedOnSecondImage);
    holder->createDragBitmaps();
    beginDrag(point);
    notify();
    return true;
}

bool MHHistgram::onMouseMove(POINT point)
{
    if (!model || !image || !region)
        return false;
    region->dragTo(convert(point));
    notify();
    return true;
}

void MHHistgram::onButtonUp(int, POINT point)
{
    if (!model || !image || !region) {
        endDrag();
        return;
    }
    if (!region->endAt(convert(point))) {
        model->discardHistograms();
        // The polygon survives the discard; the other regions are gone.
        if (shape != AntHistgram::kPolygon)
            region = nullptr;
    }
    if (holder)
        holder->releaseDragBitmaps();
    if (shape == AntHistgram::kPolygon && region && !region->isClosed())
        return;  // the next press adds the next vertex
    notify();
    endDrag();
    image = nullptr;
    region = nullptr;
}

bool MHHistgram::onButtonDblClk(int, POINT)
{
    if (!model || !image || !region)
        return false;
    if (shape == AntHistgram::kPolygon && !region->isClosed()) {
        region->finish();
        notify();
        endDrag();
        image = nullptr;
        region = nullptr;
    }
    return true;
}

void MHHistgram::cancelDrag(bool full)
{
    if (holder)
        holder->releaseDragBitmaps();
    if (model && image) {
        model->discardHistograms();
        notify();
        releaseHold();
    }
    image = nullptr;
    region = nullptr;
    MHandler::cancelDrag(full);
}
