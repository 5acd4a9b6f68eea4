#include "view/base/ViewContext.h"

#include "settings/config/QXImageConf.h"
#include "view/base/GestureCtrl.h"
#include "view/base/KeyConfigCtrl.h"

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
KeyConfigCtrl* ViewContext::keyConfig()
{
    const ViewObjects& o = viewObjects();
    if (o.keys || !o.conf)
        return o.keys;
    return o.conf->getOwnedTable<KeyConfigCtrl>(ConfTableId::keyConfig);
}
void ViewContext::setKeyConfig(KeyConfigCtrl* keys) { viewObjects().keys = keys; }
GestureCtrl* ViewContext::gestures()
{
    const ViewObjects& o = viewObjects();
    if (o.gestures || !o.conf)
        return o.gestures;
    return o.conf->getOwnedTable<GestureCtrl>(ConfTableId::gestures);
}
void ViewContext::setGestures(GestureCtrl* gestures) { viewObjects().gestures = gestures; }
