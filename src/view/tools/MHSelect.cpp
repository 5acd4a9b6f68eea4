#include "view/tools/MHSelect.h"

#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <QWidget>

#include <algorithm>
#include <array>

namespace {

constexpr int kNoSelectArea = 8;
constexpr int kEditorArea = 9;
// Modes that make a click no selection at all.
constexpr int kMoveLineMode = 7;
constexpr int kFreeSelectMode = 20;
// Modes during which Shift+click keeps a selected stack selected.
constexpr std::array kKeepSelectionModes{15, 9, 10, 11, 12, 13, 16, 31, 32, 33, 17, 18, 19, 21, 8, 22};
// The drawing modes that a focus change ends (FOCUSCHANGE_RELEASE_ANT).
constexpr std::array kDrawingModes{11, 12, 13};

template<std::size_t N>
bool anyModeOn(const QXImageConf& conf, const std::array<int, N>& modes)
{
    return std::any_of(modes.begin(), modes.end(), [&](int mode) { return conf.isMouseModeOn(mode); });
}

} // namespace

void MHSelect::focusPane() const
{
    if (QWidget* wnd = getWnd())
        wnd->setFocus(Qt::MouseFocusReason);
}

void MHSelect::onLeftDown(POINT point)
{
    if (!holder)
        return;
    const int area = holder->hitTestArea(point);
    if (area == kEditorArea)
        return;
    const QXImageConf& conf = ToolServices::conf();
    const KeyState& keys = KeyState::current();
    if (area == ToolServices::kDragOutArea) {
        if (conf.dndOutputShiftLeftDrag == 1 ? keys.shift : !keys.shift && !keys.ctrl && !keys.alt)
            return;
    }
    focusPane();
    QXImageDoc* document = getDocument();
    if (!document || area == kNoSelectArea || conf.isMouseModeOn(kMoveLineMode) || conf.isMouseModeOn(kFreeSelectMode))
        return;
    ImageModel* model = getImageModel();
    if (!model)
        return;
    bool select = true;
    if (keys.alt) {
        document->setMultiSelect(false);
    } else if (keys.shift) {
        if (document->isTarget(model, true, true)) {
            if (anyModeOn(conf, kKeepSelectionModes))
                return;
            select = false;
            if (conf.extraShiftKey) {
                model->setSyncGroup(-1);
                model->notify(QXImageDoc::kSyncGroupCleared, 0);
            }
        } else {
            document->setMultiSelect(true);
        }
    } else if (holder->isRightDown()) {
        const bool target = document->isTarget(model, true, true);
        if (conf.bothClickSelect) {
            if (!target)
                document->setMultiSelect(true);
            else
                select = false;
        } else if (!target && conf.multiSelModeRelease) {
            document->setMultiSelect(false);
        }
    } else if (!document->isTarget(model, true, false)) {
        if (conf.focusChangeReleaseAnt && anyModeOn(conf, kDrawingModes))
            if (IMainFrame* frame = ToolServices::frame())
                frame->resetToolMode();
        if (conf.multiSelModeRelease)
            document->setMultiSelect(false);
    }
    document->selectModel(model, holder->getImageIndexAt(point), select, false);
    if (conf.extraShiftKey && select && keys.shift) {
        document->groupSelectedModels();
        if (!keys.leftShift)
            if (IMainFrame* frame = ToolServices::frame())
                frame->postCommand(kAlignCommand);
    }
}

void MHSelect::onRightDown(POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    if (conf.isButtonMouseMode(false, true, false, kFreeSelectMode) ||
        conf.isButtonMouseMode(false, true, false, kMoveLineMode))
        return;
    focusPane();
    QXImageDoc* document = getDocument();
    ImageModel* model = getImageModel();
    if (!document || !model || !holder)
        return;
    if (conf.bothClickSelect && holder->isLeftDown() && document->multiSelect) {
        document->setMultiSelect(false);
        document->setActiveModel(nullptr);
        document->selectModel(model, holder->getImageIndexAt(point), true, false);
    }
}

void MHSelect::onMiddleDown(POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    for (int mode : {kFreeSelectMode, kMoveLineMode, 14, 6})
        if (conf.isButtonMouseMode(false, false, true, mode))
            return;
    focusPane();
    QXImageDoc* document = getDocument();
    ImageModel* model = getImageModel();
    if (!document || !model || !holder)
        return;
    if (!document->isTarget(model, true, true))
        document->setMultiSelect(false);
    document->selectModel(model, holder->getImageIndexAt(point), true, false);
}

bool MHSelect::handleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    const POINT point = pointFromParam(lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        onLeftDown(point);
        break;
    case WM_RBUTTONDOWN:
        onRightDown(point);
        break;
    case WM_MBUTTONDOWN:
        onMiddleDown(point);
        break;
    default:
        MHandler::handleMessage(message, wParam, lParam);
        break;
    }
    return false;
}
