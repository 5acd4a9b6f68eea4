// The pane's shortcut keys: the key table turns a key into a command; the
// pane runs the mouse modes, fixed texts, quick arrows, zoom steps, the
// jump to the cursor position and the magnifier's marker itself and sends
// every other command to the main frame. The key release ends the temporary modes and hands a key zoom
// on to the other stacks.

#include "view/pane/QXImageWnd.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/CommandId.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/ViewContext.h"
#include "view/tools/MHGlass.h"

#include <QCursor>

#include <array>
#include <vector>

namespace {

constexpr unsigned cmd(CommandId id)
{
    return static_cast<unsigned>(toInt(id));
}

// Commands without a record of their own in the command table.
constexpr unsigned kVerticalPan = 34257;
constexpr unsigned kHorizontalPan = 34253;
// What a few key commands are sent on as.
constexpr unsigned kSendImageCommand = 35875;
constexpr unsigned kSendStackStateCommand = 35876;
constexpr unsigned kAddJudgeCommand = 34908;
// The marker at the magnifier's point (Space while the magnifier shows).
constexpr unsigned kMarkMagnifierCommand = 33233;
constexpr int kObliqueViewMode = 6;
// Document events: the mouse mode changed; the display changed; the
// magnification changed.
constexpr std::int32_t kMouseModeChanged = 113;
constexpr std::int32_t kDisplayChanged = 119;
constexpr std::int32_t kScaleChanged = 165;

struct ModeKey {
    unsigned command;
    int mode;
};

constexpr std::array<ModeKey, 16> kModeKeys{{
    {cmd(CommandId::SCROLL), 0},
    {kVerticalPan, 1},
    {kHorizontalPan, 2},
    {cmd(CommandId::FRAMEMOVE), 3},
    {cmd(CommandId::DRAG_AUTOPAGING), 4},
    {cmd(CommandId::IMAGEROTATE), 5},
    {cmd(CommandId::WWWL), 6},
    {cmd(CommandId::MOVELINE), 7},
    {cmd(CommandId::ROTATE), 8},
    {cmd(CommandId::AREA), 9},
    {cmd(CommandId::WRAPWINDOW), 20},
    {cmd(CommandId::LEFTRIGHT), 21},
    {cmd(CommandId::ZOOM), 23},
    {cmd(CommandId::GLASS), 24},
    {cmd(CommandId::FUSIONRATE), 25},
    {cmd(CommandId::GESTURE), 27},
}};

} // namespace

bool& QXImageWnd::keyCommandActive()
{
    static bool active = false;
    return active;
}

bool& QXImageWnd::dwibsWindowingActive()
{
    static bool active = false;
    return active;
}

KeyConfigCtrl* QXImageWnd::keyTable() const
{
    return keyConfig ? keyConfig : ViewContext::keyConfig();
}

bool QXImageWnd::switchMouseMode(int mode)
{
    QXImageConf* conf = ViewContext::conf();
    if (!conf || !conf->setMouseModeFlag(mode, true))
        return false;
    if (document)
        document->notify(kMouseModeChanged, 0);
    return true;
}

void QXImageWnd::sendKeyCommand(unsigned command)
{
    keyCommandActive() = true;
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->sendCommand(command);
    keyCommandActive() = false;
}

bool QXImageWnd::onShortcutKey(unsigned key)
{
    KeyConfigCtrl* keys = keyTable();
    if (hasTextEditor() || !keys)
        return false;
    unsigned command = keys->translateKey(model, key);
    if (command == 0)
        return false;
    const QXImageConf* conf = ViewContext::conf();
    const bool integration = conf && conf->antToolIntegration;
    if (command == cmd(CommandId::TOOL_ANNOTATION) && !integration)
        command = cmd(CommandId::TOOL_MEASURE);
    else if ((command == cmd(CommandId::TOOL_MARKING) || command == cmd(CommandId::TOOL_MEASURE)) && integration)
        command = cmd(CommandId::TOOL_ANNOTATION);
    if (hooks().isCommandDisabled && hooks().isCommandDisabled(command))
        return false;
    runKeyCommand(command);
    return true;
}

void QXImageWnd::runKeyCommand(unsigned command)
{
    for (const ModeKey& entry : kModeKeys)
        if (entry.command == command) {
            switchMouseMode(entry.mode);
            return;
        }
    const QXImageConf* conf = ViewContext::conf();
    if (command == cmd(CommandId::DRAG_OBLIQUE_DEGREE)) {
        if (model && model->getViewMode() == kObliqueViewMode)
            switchMouseMode(39);
    } else if (command == cmd(CommandId::DISPMEASURE)) {
        if (switchMouseMode(15)) {
            displayMeasureShown = true;
            syncDispMeasureMode();
            redraw(-1, true);
        }
    } else if (command == cmd(CommandId::TINYMEASURE) || command == cmd(CommandId::CROSSSECTIONMOVE)) {
        const bool tiny = command == cmd(CommandId::TINYMEASURE);
        if (switchMouseMode(tiny ? 14 : 30) && document && !embedded && conf && (!tiny || conf->tinyMeasureJumpAt)) {
            const QPoint global = QCursor::pos();
            const POINT at{global.x(), global.y()};
            QXImageWnd* pane = hooks().paneAtPoint ? hooks().paneAtPoint(at) : this;
            if (pane)
                pane->jumpOthersToPoint(at, conf->tinyMeasureJumpAtSel,
                                        conf->tinyMeasureJumpAtMod ? conf->tinyMeasureJumpAtModality : std::string());
        }
    } else if (command == cmd(CommandId::DWIBS_WWWL)) {
        // The stack's removed-duplicates flag comes with the diffusion
        // stacks; until then the active stack alone qualifies.
        if (document && model && document->getActiveModel() == model && switchMouseMode(6))
            dwibsWindowingActive() = true;
    } else if (command >= cmd(CommandId::FIXEDTEXT_1) && command <= cmd(CommandId::FIXEDTEXT_20)) {
        placeFixedText(static_cast<int>(command - cmd(CommandId::FIXEDTEXT_1)), false);
    } else if (command >= cmd(CommandId::QUICK_ARROW1) && command <= cmd(CommandId::QUICK_ARROW4S)) {
        const unsigned n = command - cmd(CommandId::QUICK_ARROW1);
        placeArrow(static_cast<int>(n / 2), n % 2 != 0, false);
    } else if (command == cmd(CommandId::ZOOM_IN)) {
        zoomStep(1.0, false);
    } else if (command == cmd(CommandId::ZOOM_IN_DET)) {
        zoomStep(0.01, true);
    } else if (command == cmd(CommandId::ZOOM_OUT)) {
        zoomStep(-1.0, false);
    } else if (command == cmd(CommandId::ZOOM_OUT_DET)) {
        zoomStep(-0.01, true);
    } else if (command == cmd(CommandId::BTN_REGISTRATION)) {
        if (IMainFrame* frame = ViewContext::mainFrame())
            frame->onRegistrationButton(this);
    } else if (command == cmd(CommandId::SEND_IMAGE)) {
        sendKeyCommand(kSendImageCommand);
    } else if (command == cmd(CommandId::SEND_STACKSTATE)) {
        sendKeyCommand(kSendStackStateCommand);
    } else if (command == cmd(CommandId::ADD_ZVMJUDGE)) {
        sendKeyCommand(kAddJudgeCommand);
    } else if (command == kMarkMagnifierCommand) {
        // The marker goes where the magnifier of this pane points.
        if (glassHandler)
            glassHandler->placeMarker();
    } else {
        sendKeyCommand(command);
    }
}

ImageModel* QXImageWnd::zoomTargetStack() const
{
    if (!document)
        return model;
    return document->getActiveModel();
}

void QXImageWnd::zoomStep(double step, bool fine)
{
    if (!keyZoom.running) {
        ImageModel* stack = zoomTargetStack();
        ImageInfo* focus = stack ? stack->getFocusImage() : nullptr;
        if (!focus)
            return;
        keyZoom.stack = stack;
        keyZoom.image = focus;
        keyZoom.scale = focus->getDisplayScale(0);
        stack->holdBackgroundLoading(true);
        keyZoom.running = true;
    }
    if (!keyZoom.stack)
        return;
    ImageModel::ZoomByRequest request;
    request.amount = step;
    request.additive = fine ? 1 : 0;
    keyZoom.stack->zoomBy(request);
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->redrawImageWindows();
}

void QXImageWnd::finishKeyZoom()
{
    ImageModel* stack = keyZoom.stack;
    if (stack && zoomTargetStack() == stack) {
        if (keyZoom.image) {
            ImageModel::ZoomByRequest end;
            end.finish = true;
            stack->zoomBy(end);
        }
        ImageInfo* focus = stack->getFocusImage();
        if (document && focus && keyZoom.scale != 0) {
            const double ratio = focus->getDisplayScale(0) / keyZoom.scale;
            std::vector<ImageModel*> stacks;
            document->getAllModels(stacks);
            // The stacks whose focus image has the zoomed image's size end at
            // one scale: that of the one among them shown at scale 1.
            std::vector<ImageModel*> sameSize{stack};
            const ImageInfo* zoomed = keyZoom.image;
            for (ImageModel* other : stacks) {
                if (!other || other == stack || !document->isTarget(other, false, false) || other->isLinkedTo(stack) ||
                    stack->isLinkedTo(other))
                    continue;
                other->zoom(ratio, false, 0, 0);
                const ImageInfo* otherFocus = other->getFocusImage();
                if (zoomed && otherFocus && otherFocus->getWidth() == zoomed->getWidth() &&
                    otherFocus->getHeight() == zoomed->getHeight())
                    sameSize.push_back(other);
            }
            ImageModel* reference = nullptr;
            for (ImageModel* member : sameSize)
                if (const ImageInfo* f = member->getFocusImage(); !reference && f && f->getDisplayScale(0) == 1.0)
                    reference = member;
            if (reference && sameSize.size() > 1) {
                reference->propagateScale(true);
                const ImageInfo* referenceFocus = reference->getFocusImage();
                for (ImageModel* member : sameSize)
                    if (member != reference)
                        member->matchScaleTo(referenceFocus);
            }
            document->notify(kDisplayChanged, 0);
            document->notify(kScaleChanged, 0);
        }
        if (IMainFrame* frame = ViewContext::mainFrame())
            frame->redrawImageWindows();
    }
    if (stack)
        stack->holdBackgroundLoading(false);
    keyZoom = KeyZoom{};
}

void QXImageWnd::onShortcutKeyUp()
{
    if (keyZoom.running)
        finishKeyZoom();
    QXImageConf* conf = ViewContext::conf();
    if (conf && conf->getMouseModeFlag(29))
        QWidget::releaseMouse();
    if (conf && conf->setMouseModeFlag(-1, false)) {
        if (document)
            document->notify(kMouseModeChanged, 0);
        if (!chooseCursor())
            setCursor(Qt::ArrowCursor);
        if (showCursorValue) {
            showCursorValue = false;
            cursorValueText.clear();
            redraw(-1, true);
        }
    }
    dwibsWindowingActive() = false;
}

bool QXImageWnd::jumpOthersToPoint(POINT screenPoint, bool targetsOnly, const std::string& modalities)
{
    if (!document || !model || !model->isReady() || !model->getFocusImage())
        return false;
    const QPoint local = mapFromGlobal(QPoint(screenPoint.x, screenPoint.y));
    // The fused display is drawn without an offset of its own.
    const POINT point{local.x(), local.y()};
    double position[3];
    if (!getPatientPositionAt(point, position[0], position[1], position[2]))
        return false;
    jumpToCursorPosition(position, targetsOnly, modalities);
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->redrawImageWindows();
    return true;
}
