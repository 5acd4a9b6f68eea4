#include "view/tools/MHPopup.h"

#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

namespace {

constexpr int kTinyMeasureMode = 14;
constexpr int kDispMeasureMode = 15;

} // namespace

bool MHPopup::onMouseMove(POINT point)
{
    if (dragging && isBeyondDragThreshold(point))
        endDrag();
    return true;
}

void MHPopup::onRightDown(POINT point)
{
    QXImageDoc* document = getDocument();
    const QXImageConf& conf = ToolServices::conf();
    if (!document || conf.getMouseModeFlag(-1) ||
        (conf.tinyMeasureCopyValue && conf.isMouseModeOn(kTinyMeasureMode)) || conf.isMouseModeOn(kDispMeasureMode))
        return;
    const ImageModel* stack = conf.isorateMouseOff ? document->getActiveModel() : document->getModelAt(0, false);
    if ((!stack || !stack->isReady()) && holder)
        holder->stopTimers();
    if (!otherButtonDown)
        beginDrag(point);
}

void MHPopup::onRightUp(POINT point)
{
    if (!dragging)
        return;
    endDrag();
    const QXImageConf& conf = ToolServices::conf();
    if (!holder || holder->isLoaderLocked() || conf.getMouseModeFlag(-1))
        return;
    QXImageDoc* document = getDocument();
    ImageModel* stack = getImageModel();
    if (!document || !stack)
        return;
    ToolServices::makeOperationTarget(document, stack, getImageIndexAt(point));
    // The menu runs modally: the pane may be gone when it returns, and
    // nothing of this tool is touched after it.
    holder->showPopupMenu(point);
}

bool MHPopup::handleMessage(unsigned message, WPARAM, LPARAM lParam)
{
    const POINT point = pointFromParam(lParam);
    switch (message) {
    case WM_MOUSEMOVE:
        onMouseMove(point);
        break;
    case WM_LBUTTONDOWN:
        otherButtonDown = true;
        endDrag();
        break;
    case WM_LBUTTONUP:
        otherButtonDown = false;
        break;
    case WM_RBUTTONDOWN:
        onRightDown(point);
        break;
    case WM_RBUTTONUP:
        onRightUp(point);
        break;
    default:
        break;
    }
    return false;
}
