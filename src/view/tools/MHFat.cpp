#include "view/tools/MHFat.h"

#include "analysis/FatAnalize.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

bool MHFat::onButtonDown(int, POINT point)
{
    if (!takePress(point))
        return false;
    image = model->getFocusImage();
    if (!image) {
        drop();
        return false;
    }
    fat = image->getFatAnalysis(false);
    if (fat && fat->hasPoints()) {
        const POINT scaled = toImage(point, false);
        POINT hit = scaled;
        image->mirrorPoint(hit);
        const int index = fat->hitTestPoint(hit);
        if (index < 0) {
            drop();
            fat = nullptr;
            return false;
        }
        fat->beginPointDrag(image->getDisplayScale(1), index);
        holder->createDragBitmaps();
    }
    beginDrag(point);
    notify();
    return true;
}

bool MHFat::onMouseMove(POINT point)
{
    if (fat && fat->hasPoints() && image) {
        fat->moveDraggedPoint(toImage(point, false));
        notify();
    }
    return true;
}

void MHFat::onButtonUp(int, POINT point)
{
    if (image) {
        POINT scaled = toImage(point, false);
        if (fat && fat->hasPoints()) {
            if (holder)
                holder->releaseDragBitmaps();
        } else if (FatAnalize* made = image->getFatAnalysis(true)) {
            const QXImageConf& conf = ToolServices::conf();
            FatAnalize::Settings settings;
            settings.count = conf.fatCount;
            settings.fatLow = conf.fatLow;
            settings.fatHigh = conf.fatHigh;
            settings.thick = conf.fatThick;
            settings.bodyLow = conf.fatBodyLow;
            settings.bodyHigh = conf.fatBodyHigh;
            settings.distance = conf.fatDistance;
            settings.filterCount = conf.fatFilterCount;
            image->unscalePoint(scaled);
            made->startOutline(scaled, image->getDisplayScale(1), settings);
        }
    }
    notify();
    endDrag();
    drop();
    fat = nullptr;
}

void MHFat::cancelDrag(bool full)
{
    if (holder)
        holder->releaseDragBitmaps();
    drop();
    fat = nullptr;
    MHandler::cancelDrag(full);
}
