#include "view/base/ViewContext.h"

namespace {

struct ViewObjects {
    QXImageConf* conf = nullptr;
    IMainFrame* mainFrame = nullptr;
    KeyConfigCtrl* keys = nullptr;
    GestureCtrl* gestures = nullptr;
};

ViewObjects& viewObjects()
{
    static ViewObjects objects;
    return objects;
}

} // namespace

QXImageConf* ViewContext::conf() { return viewObjects().conf; }
void ViewContext::setConf(QXImageConf* conf) { viewObjects().conf = conf; }
IMainFrame* ViewContext::mainFrame() { return viewObjects().mainFrame; }
void ViewContext::setMainFrame(IMainFrame* frame) { viewObjects().mainFrame = frame; }
KeyConfigCtrl* ViewContext::keyConfig() { return viewObjects().keys; }
void ViewContext::setKeyConfig(KeyConfigCtrl* keys) { viewObjects().keys = keys; }
GestureCtrl* ViewContext::gestures() { return viewObjects().gestures; }
void ViewContext::setGestures(GestureCtrl* gestures) { viewObjects().gestures = gestures; }
