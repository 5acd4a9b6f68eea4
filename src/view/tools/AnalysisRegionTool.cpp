#include "view/tools/AnalysisRegionTool.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

AnalysisRegionTool::AnalysisRegionTool(MHandlerHolder* holder, std::uint16_t mask, int mouseMode, int event)
    : MHandler(holder, mask), mouseMode_(mouseMode), event_(event)
{
}

bool AnalysisRegionTool::takePress(POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0 || conf.getMouseModeFlag(-1) ||
        !conf.isMouseModeOn(mouseMode_) || holder->isRightDown() || holder->isMiddleDown())
        return false;
    holder->stopTimers();
    ImageModel* stack = getImageModel();
    if (!stack || !stack->hasFocusImage())
        return false;
    model = stack;
    return true;
}

POINT AnalysisRegionTool::toImage(POINT point, bool unrotated) const
{
    POINT p{};
    toImagePoint(p, point, model);
    if (image) {
        if (unrotated)
            image->windowToImage(p, true);
        else
            image->windowToScaledPoint(p, true);
    }
    return p;
}

void AnalysisRegionTool::notify() const
{
    if (model)
        model->notify(event_, reinterpret_cast<std::intptr_t>(image));
}

void AnalysisRegionTool::releaseHold()
{
    if (holdTaken && model)
        model->holdBackgroundLoading(false);
    holdTaken = false;
}

void AnalysisRegionTool::drop()
{
    model = nullptr;
    image = nullptr;
}
