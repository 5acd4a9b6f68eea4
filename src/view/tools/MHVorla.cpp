#include "view/tools/MHVorla.h"

#include "analysis/VorlaJudgeData.h"
#include "analysis/VorlaJudgeList.h"
#include "image/CursorStack.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

namespace {

// The judging colours of the settings ([VORLA]): targets 1 to 5, CR,
// Non-CR/Non-PD, PD, NE and NEW.
constexpr std::size_t kColorCR = 5;
constexpr std::size_t kColorNonCRNonPD = 6;
constexpr std::size_t kColorPD = 7;
constexpr std::size_t kColorNew = 9;

COLORREF vorlaColor(std::size_t index)
{
    return ToolServices::conf().vorlaColors[index];
}

std::string sopOf(const ImageInfo* image)
{
    return image ? image->getAttr(ImageAttr::SopInstanceUid) : std::string();
}

} // namespace

VorlaJudgeData* MHVorla::judgeDataOf(QXImageDoc* document, const ImageInfo* image)
{
    VorlaJudge* judge = document ? document->findVorlaJudgeOfImage(image) : nullptr;
    return judge ? judge->data.get() : nullptr;
}

POINT MHVorla::scaled(POINT point) const
{
    toTilePoint(point);
    if (image)
        image->windowToScaledPoint(point, true);
    return point;
}

void MHVorla::notifyStack() const
{
    if (model)
        model->notify(kMarksChanged, reinterpret_cast<std::intptr_t>(image));
}

void MHVorla::updateResult(VorlaTarget& target)
{
    target.updateResult(sopOf(image), 0, image ? image->getPixelSpacingX(false) : 0);
}

VorlaTarget* MHVorla::prepareSelectedTarget()
{
    QXImageDoc* document = getDocument();
    if (!data || !model || !image || !model->isCurrentStudy() || !document)
        return nullptr;
    const int kind = document->vorlaKind;
    const int index = document->vorlaIndex;
    const int criterion = model->getJudgementView();
    if (index < 0 || index > 4)
        return nullptr;
    const auto at = static_cast<std::size_t>(index);
    if (kind == 1 && criterion == 1) {
        VorlaTarget& target = data->recist[at];
        if (!target.exists())
            target.startMultiDistance(vorlaColor(at));
        return &target;
    }
    if (kind == 1 && criterion == 2) {
        VorlaTarget& target = data->who[at];
        if (!target.exists())
            target.startMultiAxis(vorlaColor(at));
        return &target;
    }
    if (kind == 2 && criterion == 1) {
        VorlaTarget& target = data->nonTargets[at];
        if (target.exists())
            return nullptr;
        std::size_t color = kColorCR;
        int response = VorlaTarget::kCR;
        if (holder->isRightDown()) {
            color = kColorPD;
            response = VorlaTarget::kPD;
        } else if (holder->isMiddleDown()) {
            color = kColorNonCRNonPD;
            response = VorlaTarget::kNonCRNonPD;
        }
        target.startArrow(vorlaColor(color));
        target.setResponse(response);
        return &target;
    }
    if (kind == 3 && criterion == 1) {
        if (data->newLesion.exists())
            return nullptr;
        data->newLesion.startDistance(vorlaColor(kColorNew));
        return &data->newLesion;
    }
    return nullptr;
}

bool MHVorla::onButtonDown(int, POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0 || conf.getMouseModeFlag(-1) ||
        !conf.isMouseModeOn(kMouseMode))
        return false;
    holder->stopTimers();
    QXImageDoc* document = getDocument();
    ImageModel* stack = getImageModel();
    if (!document || !document->vorlaJudges || !stack || !stack->hasFocusImage() || !stack->isCurrentStudy())
        return false;
    ImageInfo* focus = stack->getFocusImage();
    VorlaJudgeData* judging = judgeDataOf(document, focus);
    if (!focus || !judging)
        return false;
    data = judging;
    model = stack;
    image = focus;
    const POINT p = scaled(point);
    POINT hit = p;
    image->mirrorPoint(hit);
    const bool rightDown = holder->isRightDown();
    if (creating) {
        if (AntShape* ant = creating->getAnnotation()) {
            const int code = ant->hitCode(hit);
            if (code != 0 && ant->beginDrag(p, code)) {
                draggedTarget = creating;
            } else {
                ++pointCount;
                ant->beginCreate(p, rightDown, pointCount);
            }
        }
    } else {
        pointCount = 0;
        draggedTarget = nullptr;
        candidate = nullptr;
        const std::string sop = sopOf(image);
        const int frame = 0;
        const auto look = [&](VorlaTarget& target, int kind, int index) {
            if (draggedTarget || !target.isOnImage(sop, frame) || !target.getAnnotation())
                return;
            AntShape& ant = *target.getAnnotation();
            const int code = ant.hitCode(hit);
            if (code == 0)
                return;
            if (kind == document->vorlaKind && (kind == 3 || index == document->vorlaIndex)) {
                if (ant.beginDrag(p, code))
                    draggedTarget = &target;
            } else if (!candidate) {
                candidate = &target;
                candidateKind = kind;
                candidateIndex = index;
            }
        };
        if (model->getJudgementView() == 1) {
            for (int i = 0; i < 5; ++i)
                look(data->recist[std::size_t(i)], 1, i);
            for (int i = 0; i < 5 && !draggedTarget && !candidate; ++i)
                look(data->nonTargets[std::size_t(i)], 2, i);
            if (!draggedTarget && !candidate)
                look(data->newLesion, 3, 0);
        } else if (model->getJudgementView() == 2) {
            for (int i = 0; i < 5; ++i)
                look(data->who[std::size_t(i)], 1, i);
        }
        if (!draggedTarget && !candidate) {
            creating = prepareSelectedTarget();
            pointCount = 0;
            if (!creating) {
                reset();
                return false;
            }
            if (AntShape* ant = creating->getAnnotation())
                ant->beginCreate(p, rightDown, 0);
        }
    }
    holder->setLoaderLocked(true);
    cursorPushed = CursorStack::instance().push(conf.noAntCursor ? kBlankCursor : kMoveCursor);
    locked = true;
    holder->createDragBitmaps();
    beginDrag(point);
    notifyStack();
    return true;
}

bool MHVorla::onMouseMove(POINT point)
{
    if (!data || !model || !image)
        return false;
    const POINT p = scaled(point);
    if (creating) {
        AntShape* ant = creating->getAnnotation();
        if (!ant)
            return false;
        if (draggedTarget == creating)
            ant->dragTo(p);
        else
            ant->continueCreate(p, pointCount);
    } else if (draggedTarget) {
        if (AntShape* ant = draggedTarget->getAnnotation())
            ant->dragTo(p);
    } else if (candidate && isBeyondDragThreshold(point)) {
        // The drag measures the selected target from here.
        creating = prepareSelectedTarget();
        pointCount = 0;
        if (!creating)
            return false;
        if (AntShape* ant = creating->getAnnotation())
            ant->beginCreate(p, holder->isRightDown(), 0);
        candidate = nullptr;
    }
    notifyStack();
    return true;
}

void MHVorla::endCreation()
{
    creating = nullptr;
    pointCount = 0;
}

void MHVorla::onButtonUp(int, POINT point)
{
    if (!data || !model || !image) {
        endDrag();
        return;
    }
    const POINT p = scaled(point);
    if (creating) {
        AntShape* ant = creating->getAnnotation();
        if (!ant) {
            endDrag();
            reset();
            return;
        }
        if (draggedTarget == creating) {
            ant->endDrag(p);
            updateResult(*draggedTarget);
            draggedTarget = nullptr;
        } else {
            switch (ant->endCreate(p, pointCount)) {
            case 0:
                if (--pointCount < 0) {
                    creating->clear();
                    endCreation();
                }
                break;
            case 1:
                updateResult(*creating);
                break;
            default:
                updateResult(*creating);
                endCreation();
                break;
            }
        }
        data->modified = true;
    } else if (draggedTarget) {
        if (AntShape* ant = draggedTarget->getAnnotation()) {
            ant->endDrag(p);
            updateResult(*draggedTarget);
            data->modified = true;
        }
        draggedTarget = nullptr;
    } else if (candidate) {
        if (QXImageDoc* document = getDocument()) {
            document->vorlaKind = candidateKind;
            document->vorlaIndex = candidateIndex;
            document->notify(kMarksChanged, 0);
        }
        candidate = nullptr;
    }
    if (holder)
        holder->releaseDragBitmaps();
    notifyStack();
    endDrag();
    reset();
}

bool MHVorla::onButtonDblClk(int, POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    if (!conf.isMouseModeOn(kMouseMode) || !creating)
        return false;
    QXImageDoc* document = getDocument();
    ImageModel* stack = getImageModel();
    ImageInfo* focus = stack && stack->hasFocusImage() ? stack->getFocusImage() : nullptr;
    VorlaJudgeData* judging = document && document->vorlaJudges ? judgeDataOf(document, focus) : nullptr;
    AntShape* ant = creating->getAnnotation();
    if (!judging || !ant)
        return false;
    model = stack;
    image = focus;
    if (ant->finishCreate(scaled(point)))
        updateResult(*creating);
    else
        creating->clear();
    endCreation();
    judging->modified = true;
    notifyStack();
    model = nullptr;
    image = nullptr;
    return true;
}

void MHVorla::cancelDrag(bool full)
{
    if (data && model && image && holder)
        holder->releaseDragBitmaps();
    if (creating) {
        if (AntShape* ant = creating->getAnnotation()) {
            if (draggedTarget == creating)
                ant->cancelDrag();
            if (ant->finishCreate(POINT{}))
                updateResult(*creating);
            else
                creating->clear();
        } else {
            creating->clear();
        }
        endCreation();
        if (data)
            data->modified = true;
        notifyStack();
    } else if (draggedTarget) {
        // A cancelled edit keeps the measurement it had before the drag;
        // the visit is unchanged.
        if (AntShape* ant = draggedTarget->getAnnotation())
            ant->cancelDrag();
        notifyStack();
    }
    draggedTarget = nullptr;
    reset();
    MHandler::cancelDrag(full);
}

void MHVorla::reset()
{
    if (cursorPushed)
        CursorStack::instance().pop();
    if (locked && holder)
        holder->setLoaderLocked(false);
    cursorPushed = locked = false;
    model = nullptr;
    data = nullptr;
    draggedTarget = nullptr;
    candidate = nullptr;
}
