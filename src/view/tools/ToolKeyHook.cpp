#include "view/tools/ToolKeyHook.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/CommandTable.h"
#include "view/base/IMainFrame.h"
#include "view/base/VirtualKey.h"
#include "view/base/ViewContext.h"

#include <cmath>
#include <numbers>

namespace {

bool isArrow(unsigned key)
{
    return key == vk::Left || key == vk::Up || key == vk::Right || key == vk::Down;
}

bool anyModeOn(const QXImageConf& conf, int first, int last)
{
    for (int mode = first; mode <= last; ++mode) {
        if (conf.isMouseModeOn(mode))
            return true;
    }
    return false;
}

// The clipboard keys of one drawing family ("ANNOTATION" or
// "PERFANALYS_ROI"): 0 when the key is none of them.
unsigned clipboardCommand(const std::string& family, unsigned key, bool shift, bool ctrl, bool selected)
{
    std::string name;
    if (ctrl) {
        if (key == 'A')
            name = "_SELECTALL";
        else if (key == 'V')
            name = shift ? "_SERIESPASTE" : "_PASTE";
        else if (key == vk::Delete)
            name = shift ? "_DEL_SERIES" : "_DEL_ALL";
        else if (key == 'X' && selected)
            name = "_CUT";
        else if (key == 'C' && selected)
            name = "_COPY";
    } else if (key == vk::Delete && selected) {
        name = "_DEL";
    }
    return name.empty() ? 0 : CommandTable::idOf(family + name);
}

} // namespace

void ToolKeyHook::install()
{
    static ToolKeyHook hook;
    KeyConfigCtrl::setHook(&hook);
}

bool ToolKeyHook::antToolIntegration() const
{
    const QXImageConf* conf = ViewContext::conf();
    return conf && conf->antToolIntegration;
}

bool ToolKeyHook::hasSelectedAnnotation(const ImageModel& stack)
{
    ImageInfo* image = stack.getFocusImage();
    Annotation* annotation = image ? image->getAnnotation(false) : nullptr;
    if (!annotation)
        return false;
    for (int i = 0; i < annotation->getCount(); ++i) {
        if (annotation->getAt(i)->isSelected())
            return true;
    }
    return false;
}

bool ToolKeyHook::moveSelectedAnnotations(ImageModel& stack, unsigned arrow)
{
    ImageInfo* image = stack.getFocusImage();
    Annotation* annotation = image ? image->getAnnotation(false) : nullptr;
    if (!annotation)
        return false;
    // One unit along the screen's direction, turned into the image by its
    // display rotation (brought into -180 to 180 degrees).
    double rotation = std::fmod(static_cast<double>(image->getRotation()), 360.0);
    if (rotation > 180)
        rotation -= 360;
    else if (rotation < -180)
        rotation += 360;
    const double theta = -rotation * std::numbers::pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    double dx = 0;
    double dy = 0;
    switch (arrow) {
    case vk::Left: dx = -c, dy = -s; break;
    case vk::Up: dx = s, dy = c; break;
    case vk::Right: dx = c, dy = s; break;
    default: dx = -s, dy = -c; break;
    }
    bool moved = false;
    for (int i = 0; i < annotation->getCount(); ++i) {
        AntObject* object = annotation->getAt(i);
        if (object->isSelected()) {
            object->moveBy(dx, dy);
            moved = true;
        }
    }
    if (moved) {
        annotation->setModified(true);
        stack.notify(kAnnotationsChanged, 0);
    }
    return moved;
}

int ToolKeyHook::translateBuiltinKey(ImageModel* stack, unsigned key, bool shift, bool ctrl, bool alt)
{
    const QXImageConf* conf = ViewContext::conf();
    const bool plain = !shift && !ctrl && !alt;
    if (conf && conf->kensinMode && plain) {
        if (key == vk::Return)
            return static_cast<int>(CommandTable::idOf("NEXT_STUDY"));
        if (key == vk::Back)
            return static_cast<int>(CommandTable::idOf("PREV_STUDY"));
    }
    const int kind = stack ? stack->getWindowKind() : -1;
    if (conf && (kind == 0 || kind == 1 || kind == 3)) {
        if (anyModeOn(*conf, 11, 13)) {
            if (unsigned command = clipboardCommand("ANNOTATION", key, shift, ctrl, hasSelectedAnnotation(*stack)))
                return static_cast<int>(command);
            if (isArrow(key) && moveSelectedAnnotations(*stack, key))
                return -1;
        }
        if (anyModeOn(*conf, 34, 38)) {
            // The perfusion ROIs keep no selection yet: the keys that need
            // one, and the arrows, find nothing selected.
            if (unsigned command = clipboardCommand("PERFANALYS_ROI", key, shift, ctrl, false))
                return static_cast<int>(command);
        }
        if (conf->isMouseModeOn(26) && key == vk::Delete)
            return static_cast<int>(CommandTable::idOf("DEL_VORLA"));
    }
    if (key == vk::Space) {
        const IMainFrame* frame = ViewContext::mainFrame();
        if (frame && frame->isMagnifierShown())
            return kMarkMagnifierCentre;
    }
    return 0;
}
