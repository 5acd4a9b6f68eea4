#include "view/tools/MHDispMeasure.h"

#include "settings/config/QXImageConf.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/tools/MHandlerHolder.h"

#include <QWidget>

MHDispMeasure::~MHDispMeasure() = default;

bool MHDispMeasure::onButtonDown(int button, POINT point)
{
    return onClick(button, point);
}

bool MHDispMeasure::onButtonDblClk(int button, POINT point)
{
    IMainFrame* frame = ViewContext::mainFrame();
    if (button == kLeft && frame && frame->isFullScreenMode())
        return false;
    return onClick(button, point);
}

bool MHDispMeasure::onClick(int button, POINT point)
{
    QXImageConf* conf = ViewContext::conf();
    if (!holder || !conf || holder->isLoaderLocked() || holder->hitTestArea(point) != 0)
        return false;
    if (!conf->getMouseModeFlag(kMouseMode) && !conf->isMouseModeOn(kMouseMode))
        return false;
    switch (button) {
    case kRight:
        // Only the two known shapes toggle.
        if (conf->dispMeasureShape == 0)
            conf->dispMeasureShape = 1;
        else if (conf->dispMeasureShape == 1)
            conf->dispMeasureShape = 0;
        break;
    case kLeft:
        conf->stepDispMeasureIndex(1);
        break;
    case kMiddle:
        if (IMainFrame* frame = ViewContext::mainFrame())
            frame->postCommand(kJumpToMaximumCommand);
        return true;
    default:
        return false;
    }
    if (QWidget* wnd = getWnd()) {
        wnd->update();
        wnd->repaint();
    }
    return true;
}
