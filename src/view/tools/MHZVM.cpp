#include "view/tools/MHZVM.h"

#include "analysis/ZVMJudgeDocument.h"
#include "image/CursorStack.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "util/TextUtil.h"
#include "view/base/IMainFrame.h"
#include "view/dialogs/ZVMCommentDlg.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

std::string dateTextOf(const ImageInfo& image)
{
    const StudyInfo* study = image.getStudy();
    if (!study)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%08d", study->getStudyDateValue());
    return text;
}

bool pushDrawingCursor()
{
    const bool blank = ToolServices::conf().noAntCursor;
    return CursorStack::instance().push(blank ? MHZVM::kBlankCursor : MHZVM::kMoveCursor);
}

} // namespace

ZVMJudgeData* MHZVM::judgementOf(ImageModel& stack, ImageInfo& record, std::string* date,
                                 std::string* modality) const
{
    QXImageDoc* document = getDocument();
    ZVMJudgeDocument* judge = document ? document->zvmJudge : nullptr;
    if (judge && !judge->reportOpen)
        judge = nullptr;
    ZVMJudgeDate* current = judge ? judge->current : nullptr;
    if (!current || current->text != dateTextOf(record))
        return nullptr;
    const ImageInfo* fusion = stack.getFusionImage(&record);
    const std::string kind = (fusion ? *fusion : record).getAttr(ImageAttr::Modality);
    ZVMJudgeModality* entry = current->find(kind);
    if (!entry || !entry->current)
        return nullptr;
    if (date)
        *date = current->text;
    if (modality)
        *modality = kind;
    return entry->current.get();
}

POINT MHZVM::scaled(POINT point, ImageInfo& record) const
{
    toTilePoint(point);
    record.windowToScaledPoint(point, true);
    return point;
}

void MHZVM::notifyDocument(int message, const void* param) const
{
    if (QXImageDoc* document = getDocument())
        document->notify(message, reinterpret_cast<std::intptr_t>(param));
}

bool MHZVM::stillShows(ImageModel* stack, ImageInfo* record) const
{
    if (!stack || !record || getImageModel() != stack)
        return false;
    const auto& images = stack->getImageList();
    return std::find(images.begin(), images.end(), record) != images.end();
}

void MHZVM::saveChange(ZVMJudgeData& judgement)
{
    judgement.setModified(true);
    // Saved after every change: a failed save keeps the flag and the next
    // change tries again.
    judgement.saveIfModified();
}

bool MHZVM::onButtonDown(int, POINT point)
{
    QXImageDoc* document = getDocument();
    if (!holder || !document || !document->zvmJudge || !document->zvmJudge->reportOpen ||
        holder->isLoaderLocked() || holder->hitTestArea(point) != 0 || ToolServices::conf().getMouseModeFlag(-1))
        return false;
    holder->stopTimers();
    ImageModel* stack = getImageModel();
    ImageInfo* focus = stack && stack->hasFocusImage() ? stack->getFocusImage() : nullptr;
    ZVMJudgeData* judgement = focus ? judgementOf(*stack, *focus, nullptr, nullptr) : nullptr;
    if (!judgement)
        return false;
    const POINT p = scaled(point, *focus);
    POINT hit = p;
    focus->mirrorPoint(hit);
    const std::string sop = focus->getAttr(ImageAttr::SopInstanceUid);
    for (const auto& finding : judgement->findings) {
        if (finding->isDeleted() || !finding->isOnImage(sop))
            continue;
        const int code = finding->getMark().hitCode(hit);
        if (code != 0 && finding->getMark().beginDrag(p, code)) {
            dragged = finding.get();
            break;
        }
    }
    if (!dragged)
        return false;
    data = judgement;
    model = stack;
    image = focus;
    holder->setLoaderLocked(true);
    locked = true;
    cursorPushed = pushDrawingCursor();
    holder->createDragBitmaps();
    beginDrag(point);
    model->notify(kRedraw, reinterpret_cast<std::intptr_t>(image));
    return true;
}

bool MHZVM::onMouseMove(POINT point)
{
    if (!model || !image || !dragged)
        return false;
    dragged->getMark().dragTo(scaled(point, *image));
    model->notify(kRedraw, reinterpret_cast<std::intptr_t>(image));
    return true;
}

void MHZVM::onButtonUp(int, POINT point)
{
    if (!model || !image || !dragged || !data) {
        endDrag();
        return;
    }
    ZVMObject* finding = dragged;
    finding->getMark().endDrag(scaled(point, *image));
    finding->captureImages();
    dragged = nullptr;
    saveChange(*data);
    if (holder)
        holder->releaseDragBitmaps();
    notifyDocument(kRedraw, nullptr);
    endDrag();
    reset();
    notifyDocument(kFindingChanged, finding);
}

void MHZVM::reset()
{
    if (cursorPushed)
        CursorStack::instance().pop();
    if (locked && holder)
        holder->setLoaderLocked(false);
    cursorPushed = locked = false;
    data = nullptr;
    model = nullptr;
    image = nullptr;
    dragged = nullptr;
}

void MHZVM::cancelDrag(bool full)
{
    if (model && image && dragged) {
        dragged->getMark().cancelDrag();
        if (holder)
            holder->releaseDragBitmaps();
        model->notify(kRedraw, reinterpret_cast<std::intptr_t>(image));
    }
    reset();
    MHandler::cancelDrag(full);
}

bool MHZVM::onButtonDblClk(int button, POINT point)
{
    IMainFrame* frame = ToolServices::frame();
    if (button != kLeft || (frame && frame->isFullScreenMode()) || !holder)
        return false;
    ImageModel* stack = getImageModel();
    ImageInfo* focus = stack && stack->hasFocusImage() ? stack->getFocusImage() : nullptr;
    std::string date, modality;
    ZVMJudgeData* judgement = focus ? judgementOf(*stack, *focus, &date, &modality) : nullptr;
    if (!judgement)
        return false;
    const POINT p = scaled(point, *focus);
    const std::string sop = focus->getAttr(ImageAttr::SopInstanceUid);
    QWidget* parent = getWnd() ? getWnd()->window() : nullptr;

    // The dialog runs modally: the stack may be cleared meanwhile, so
    // nothing of it is touched afterwards unless it still shows the image.
    const auto runDialog = [&](ZVMObject& finding) {
        QPointer<QWidget> guard(getWnd());
        if (frame)
            frame->setModalBusy(true);
        ZVMCommentDlg dialog(parent, finding);
        const int answer = dialog.DoModal();
        if (frame)
            frame->setModalBusy(false);
        const bool alive = !guard.isNull() && !MHandlerHolder::routedHolderDestroyed() && stillShows(stack, focus) &&
                           judgementOf(*stack, *focus, nullptr, nullptr) == judgement;
        return std::pair<bool, bool>(answer == QDialog::Accepted, alive);
    };

    for (const auto& finding : judgement->findings) {
        if (finding->isDeleted() || !finding->isOnImage(sop) || finding->getMark().hitCode(p) == 0)
            continue;
        ZVMObject* hit = finding.get();
        const auto [ok, alive] = runDialog(*hit);
        if (ok && alive) {
            notifyDocument(kRedraw, nullptr);
            hit->captureImages();
            saveChange(*judgement);
            if (frame)
                frame->showZVMFinding(date, modality, hit);
            notifyDocument(kFindingChanged, hit);
        }
        return true;
    }
    if (!ToolServices::conf().zvmDblClick)
        return false;

    // A new finding with its arrow pointing from the nearer corners'
    // direction, ARROW_LENGTH long.
    const double scale = focus->getDisplayScale(1);
    const int width = util::roundToInt(focus->getWidth() * scale);
    const int height = util::roundToInt(focus->getHeight() * scale);
    const int length = ToolServices::conf().zvmArrowLength;
    const POINT second{p.x < width / 2 ? p.x - length : p.x + length, p.y < height / 2 ? p.y - length : p.y + length};
    auto finding = std::make_unique<ZVMObject>();
    const ImageInfo* fusion = stack->getFusionImage(focus);
    finding->setFromImage(sop, fusion ? fusion->getAttr(ImageAttr::SopInstanceUid) : std::string());
    finding->getMark().placeByPoints(p, second);
    notifyDocument(kRedraw, nullptr);
    const auto [ok, alive] = runDialog(*finding);
    if (ok && alive) {
        ZVMObject* added = finding.get();
        judgement->findings.push_back(std::move(finding));
        notifyDocument(kRedraw, nullptr);
        added->captureImages();
        saveChange(*judgement);
        notifyDocument(kFindingChanged, added);
        if (frame)
            frame->showZVMFinding(date, modality, added);
    } else if (alive) {
        notifyDocument(kRedraw, nullptr);
    }
    return true;
}
