#include "view/tools/MHPerfAnalysROI.h"

#include "analysis/PerfAnalysROIParam.h"
#include "analysis/PerfusionAnalysisROItation.h"
#include "image/CursorStack.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/studylist/CheckImageTarget.h"
#include "settings/config/QXImageConf.h"
#include "ui/CEditFlex.h"
#include "ui/WindowUtil.h"
#include "view/base/IMainFrame.h"
#include "view/tools/AntTextEditor.h"
#include "view/tools/MHAnt.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <QPoint>
#include <QWidget>

#include <cmath>

MHPerfAnalysROI::MHPerfAnalysROI(MHandlerHolder* holder)
    : MHandler(holder, kAllButtons), body(std::make_unique<PerfAnalysROIBody>())
{
}

MHPerfAnalysROI::~MHPerfAnalysROI() = default;

int MHPerfAnalysROI::organOf(int kind)
{
    if (kind >= 2 && kind <= 12)
        return kind - 1;
    if (kind >= 30 && kind <= 40)
        return kind - 29;
    return 0;
}

bool MHPerfAnalysROI::inMode()
{
    const QXImageConf& conf = ToolServices::conf();
    for (int mode = kFirstMode; mode <= kLastMode; ++mode)
        if (conf.isMouseModeOn(mode))
            return true;
    return false;
}

bool MHPerfAnalysROI::prepareParam()
{
    const QXImageConf& conf = ToolServices::conf();
    if (!param)
        param = std::make_unique<PerfAnalysROIParam>();
    PerfAnalysROIParam& p = *param;
    p = PerfAnalysROIParam{};
    if (IMainFrame* frame = ToolServices::frame())
        p.author = frame->loginUserName();
    p.snap = true;
    p.keepUnselected = conf.antInitialNoSelect;
    p.kind = currentKind;
    p.organ = organOf(currentKind);
    p.color = conf.antColor;
    p.lineWidth = conf.antNoZoomWidth ? -conf.antLineWidth : conf.antLineWidth;
    p.drawType = conf.antDrawType;
    p.fontSize = conf.antNoZoomWidth ? -conf.antFontSize : conf.antFontSize;
    p.body = body.get();
    return true;
}

POINT MHPerfAnalysROI::scaled(POINT point, ImageInfo& record) const
{
    toTilePoint(point);
    record.windowToScaledPoint(point, true);
    return point;
}

void MHPerfAnalysROI::notifyStack() const
{
    if (model)
        model->notify(kChanged, reinterpret_cast<std::intptr_t>(image));
}

bool MHPerfAnalysROI::onButtonDown(int button, POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    if (button != kLeft) {
        if (dragging)
            cancelDrag(true);
        return false;
    }
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0 || conf.getMouseModeFlag(-1) ||
        !inMode())
        return false;
    currentKind = conf.perfusionAnalysisTool;
    if (holder->isRightDown() || holder->isMiddleDown())
        return false;
    holder->stopTimers();
    ImageModel* stack = getImageModel();
    ImageInfo* focus = stack && stack->hasFocusImage() ? stack->getFocusImage() : nullptr;
    if (!focus || !prepareParam())
        return false;
    PerfusionAnalysisROItation* rois = focus->getPerfusionROI(true);
    if (!rois)
        return false;
    if (conf.antNumberOfStack)
        rois->setNumberBase(stack->getPerfusionRoiCounter());
    RECT tile{};
    holder->getTileRect(tile, -1);
    if (!rois->pressAt(scaled(point, *focus), focus, *param, point, tile, conf.appAntUserManagement, 0))
        return false;
    model = stack;
    image = focus;
    holder->createDragBitmaps();
    beginDrag(point);
    cursorPushed = CursorStack::instance().push(conf.noAntCursor ? kBlankCursor : kMoveCursor);
    notifyStack();
    return true;
}

bool MHPerfAnalysROI::onMouseMove(POINT point)
{
    PerfusionAnalysisROItation* rois = image ? image->getPerfusionROI(false) : nullptr;
    if (!rois || !param)
        return false;
    rois->dragTo(scaled(point, *image), image, *param, ToolServices::conf().appAntUserManagement, 0);
    notifyStack();
    return true;
}

void MHPerfAnalysROI::onButtonUp(int, POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    PerfusionAnalysisROItation* rois = image ? image->getPerfusionROI(false) : nullptr;
    if (!rois || !param) {
        endDrag();
        return;
    }
    const auto* done = rois->releaseAt(scaled(point, *image), image, *param, conf.appAntUserManagement);
    if (done && conf.antNumberOfStack)
        model->renumberPerfusionRois();
    if (rois->isChanged())
        model->setPerfusionRoisChanged(true);
    if (holder)
        holder->releaseDragBitmaps();
    notifyStack();
    endDrag();
    if (cursorPushed)
        CursorStack::instance().pop();
    cursorPushed = false;
    if (done) {
        QXImageDoc* document = getDocument();
        CheckImageTarget* target = document ? document->getCheckImageTarget() : nullptr;
        int& mark = image->seriesMarks().checkMark;
        if (conf.antOnFlag && mark == 0 && rois->getCurrentKind() != 0 && target) {
            mark = 1;
            target->setMark(ImageModel::checkKeyOf(*image), mark);
            notifyStack();
        }
        if (conf.antColorCycle)
            MHAnt::stepColor();
    }
    copyResultToClipboard(model, image);
    model = nullptr;
    image = nullptr;
}

bool MHPerfAnalysROI::onButtonDblClk(int button, POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    IMainFrame* frame = ToolServices::frame();
    if ((button == kLeft && frame && frame->isFullScreenMode()) || !inMode() || !holder)
        return false;
    ImageModel* stack = getImageModel();
    ImageInfo* focus = stack && stack->hasFocusImage() ? stack->getFocusImage() : nullptr;
    if (!focus || !prepareParam())
        return false;
    PerfusionAnalysisROItation* rois = focus->getPerfusionROI(false);
    if (!rois)
        return false;
    if (conf.antNumberOfStack)
        rois->setNumberBase(stack->getPerfusionRoiCounter());
    // The double click works on its own stack and image; a gesture under
    // way (the double click's own press) ends with its release.
    ImageModel* const gestureModel = model;
    ImageInfo* const gestureImage = image;
    model = stack;
    image = focus;
    const auto* hit = rois->doubleClickAt(scaled(point, *focus), focus, *param);
    if (hit) {
        if (conf.antNumberOfStack)
            model->renumberPerfusionRois();
        QWidget* wnd = getWnd();
        if (wnd && !hit->caption.empty()) {
            POINT origin{};
            focus->subtractDisplayOrigin(origin);
            const QPoint at(hit->centre.x - origin.x, hit->centre.y - origin.y);
            auto* editor = new CEditFlex(true, kCaptionEditorId);
            if (editor->create(wnd, kCaptionEditorId, &at, std::abs(param->fontSize), 0, 2, conf.antEnterFinish,
                               hit->caption.c_str())) {
                const int id = hit->id;
                new AntTextEditor(editor, stack, getDocument(), focus,
                                  [id](ImageInfo& record, const std::string& text) {
                                      PerfusionAnalysisROItation* list = record.getPerfusionROI(false);
                                      if (!list)
                                          return false;
                                      for (auto& circle : list->circles())
                                          if (circle.id == id) {
                                              circle.caption = text;
                                              list->setChanged(true);
                                              return true;
                                          }
                                      return false;
                                  });
            } else {
                delete editor;
            }
        }
    }
    if (conf.antColorCycle)
        MHAnt::stepColor();
    // The caption editor took the focus, which may have cancelled the tools.
    copyResultToClipboard(stack, focus);
    stack->notify(kChanged, reinterpret_cast<std::intptr_t>(focus));
    model = dragging ? gestureModel : nullptr;
    image = dragging ? gestureImage : nullptr;
    return true;
}

void MHPerfAnalysROI::cancelDrag(bool full)
{
    if (model && image) {
        if (holder)
            holder->releaseDragBitmaps();
        if (PerfusionAnalysisROItation* rois = image->getPerfusionROI(false)) {
            rois->cancelEdit();
            notifyStack();
        }
    }
    if (cursorPushed)
        CursorStack::instance().pop();
    cursorPushed = false;
    model = nullptr;
    image = nullptr;
    MHandler::cancelDrag(full);
}

void MHPerfAnalysROI::copyResultToClipboard(ImageModel*, ImageInfo* record)
{
    PerfusionAnalysisROItation* rois = record ? record->getPerfusionROI(false) : nullptr;
    if (!rois || !ToolServices::conf().everyCopyResult)
        return;
    const PerfusionAnalysisROItation::Circle* last = nullptr;
    for (const auto& circle : rois->circles())
        if (!circle.secondFlag)
            last = &circle;
    if (!last)
        return;
    const std::string text = last->resultText(record->getPixelSpacingX(false));
    if (!text.empty())
        MFCUtil::copyTextToClipboard(text);
}
