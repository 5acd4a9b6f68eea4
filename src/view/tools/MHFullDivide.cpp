#include "view/tools/MHFullDivide.h"

#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "view/base/KeyState.h"
#include "view/base/IMainFrame.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

MHFullDivide::~MHFullDivide() = default;

bool MHFullDivide::onButtonDblClk(int, POINT point)
{
    if (!holder || holder->isLoaderLocked() || ToolServices::conf().getMouseModeFlag(-1))
        return false;
    IMainFrame* frame = ToolServices::frame();
    const int area = holder->hitTestArea(point);
    if (area == ToolServices::kDragOutArea) {
        if (frame)
            frame->postCommand(kCopyStackCommand);
        return true;
    }
    if (area != 0)
        return false;
    ImageModel* model = getImageModel();
    if (KeyState::current().ctrl && model && model->hasFocusImage() &&
        model->getViewMode() == ToolServices::kObliqueViewMode) {
        model->centreObliqueAt(point);
        return true;
    }
    if (frame)
        frame->onDblClick(getWnd(), point);
    return true;
}
