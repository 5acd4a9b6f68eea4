#include "view/tools/MHNextSeries.h"

#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "view/base/IMainFrame.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

bool MHNextSeries::onMouseMove(POINT point)
{
    if (dragging && isBeyondDragThreshold(point))
        endDrag();
    return true;
}

void MHNextSeries::cancelDrag(bool)
{
    // The pending click is no drag: ending it must not touch the capture
    // count of the tools that drag.
    dragging = false;
}

bool MHNextSeries::handleMessage(unsigned message, WPARAM, LPARAM lParam)
{
    const POINT point = pointFromParam(lParam);
    const QXImageConf& conf = ToolServices::conf();
    switch (message) {
    case WM_MOUSEMOVE:
        onMouseMove(point);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        otherButtonDown = true;
        dragging = false;
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        otherButtonDown = false;
        break;
    case WM_MBUTTONDOWN:
        if (getDocument() && !conf.getMouseModeFlag(-1) && !otherButtonDown) {
            dragging = true;
            dragStart = point;
        }
        break;
    case WM_MBUTTONUP: {
        if (!dragging)
            break;
        dragging = false;
        ImageModel* model = getImageModel();
        IMainFrame* frame = ToolServices::frame();
        if (holder && !holder->isLoaderLocked() && !conf.getMouseModeFlag(-1) && getDocument() && model &&
            model->isMovieImage() && frame && frame->isCardiologyMode())
            frame->postCommand(kNextSeriesCommand);
        break;
    }
    default:
        break;
    }
    return false;
}
