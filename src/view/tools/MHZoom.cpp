#include "view/tools/MHZoom.h"

#include "image/CursorStack.h"
#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileScaling.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/tools/CursorWarp.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

MHZoom::~MHZoom() = default;

int MHZoom::scalingModeOf(const ImageInfo& image)
{
    switch (image.getFitMode()) {
    case 1:
        return 0;  // one to one: a magnification
    case 2:
        return 1;
    case 3:
    case 4:
    case 5:
        return image.getFitMode();
    default:
        break;
    }
    const int mode = image.getZoomMode();
    if (mode >= 3 && mode <= 5)
        return mode;
    if (mode == 2)
        return 2;
    // Fit-relative: the fit itself, or a magnification of it.
    return mode == 1 && image.getZoomFactor() == 1.0 ? 1 : 0;
}

POINT MHZoom::paneCentre() const
{
    const QWidget* wnd = getWnd();
    return wnd ? POINT{wnd->width() / 2, wnd->height() / 2} : POINT{};
}

POINT MHZoom::toScreen(POINT p) const
{
    const QWidget* wnd = getWnd();
    if (!wnd)
        return p;
    const QPoint s = wnd->mapToGlobal(QPoint(p.x, p.y));
    return POINT{s.x(), s.y()};
}

bool MHZoom::onButtonDown(int button, POINT point)
{
    if (!holder || holder->isLoaderLocked())
        return false;
    const int area = holder->hitTestArea(point);
    const bool onGrip = button == kLeft && area == kZoomGripArea;
    if (!onGrip && (area != 0 || !ToolServices::isHeldMouseMode(holder, kMouseMode)))
        return false;
    ImageModel* stack = getImageModel();
    if (!getDocument() || !stack || !stack->hasFocusImage())
        return false;
    ImageInfo* focus = stack->getFocusImage();
    grip = onGrip;
    if (grip) {
        cursorPushed = CursorStack::instance().push(kBlankCursor);
        util::warpCursor(toScreen(paneCentre()));
        // The jump's echo must not count as motion.
        warped = true;
    }
    cine.pause(holder, stack);
    zooming = false;
    lastPoint = point;
    focus->getPanOffset(1, startPanX, startPanY);
    tilePoint = point;
    holder->toTilePoint(tilePoint, -1);
    aboutPoint = !grip && (KeyState::current().alt != ToolServices::conf().pointZoom);
    beginDrag(point);
    return true;
}

bool MHZoom::onMouseMove(POINT point)
{
    if (grip && warped) {
        point = paneCentre();
        warped = false;
    }
    if (!zooming) {
        // A grip drag starts from the centre the pointer was put on.
        const POINT origin = grip ? paneCentre() : dragStart;
        const int margin = dragMargin();
        if (std::abs(point.x - origin.x) < margin && std::abs(point.y - origin.y) < margin)
            return true;
        if (holder->isLoaderLocked())
            return true;
        holder->setLoaderLocked(true);
        model = getImageModel();
        if (!model || !model->hasFocusImage())
            return false;
        ToolServices::makeOperationTarget(getDocument(), model, getImageIndexAt(dragStart));
        focusImage = model->getFocusImage();
        thisStackOnly = KeyState::current().ctrl;
        startScale = focusImage->getDisplayScale(1);
        if (aboutPoint)
            model->setZoomCentre(tilePoint, thisStackOnly, true);
        if (grip) {
            gripCentre = paneCentre();
            // Deltas start from the centre the pointer was put on.
            lastPoint = gripCentre;
        } else {
            cursorPushed = CursorStack::instance().push(kZoomCursor);
        }
        zooming = true;
    }
    const QXImageConf& conf = ToolServices::conf();
    double step = conf.zoomHorizon ? point.x - lastPoint.x : point.y - lastPoint.y;
    if (conf.zoomInvert)
        step = -step;
    if (conf.zoomCoefficient > 0)
        step /= 2.0 * conf.zoomCoefficient;
    if (step != 0)
        zoomStep(step, false);
    const int away = conf.zoomHorizon ? point.x - gripCentre.x : point.y - gripCentre.y;
    if (grip && std::abs(away) > kGripLeash) {
        util::warpCursor(toScreen(gripCentre));
        lastPoint = gripCentre;
        warped = true;
    } else {
        lastPoint = point;
    }
    ToolServices::redrawImageWindows();
    return true;
}

void MHZoom::zoomStep(double amount, bool finish)
{
    // The working copy of the focus image, and linked stacks told.
    ImageModel::ZoomByRequest request;
    request.amount = amount;
    request.finish = finish;
    request.fromSync = thisStackOnly;
    request.toLinked = true;
    request.aboutPoint = aboutPoint;
    request.point = tilePoint;
    model->zoomBy(request);
}

void MHZoom::spreadToTargets(ImageModel& stack, ImageInfo& focus, double startScaleValue, double dx, double dy)
{
    QXImageDoc* document = getDocument();
    std::vector<ImageModel*> targets;
    ToolServices::collectTargets(document, targets, nullptr, false);
    if (std::find(targets.begin(), targets.end(), &stack) == targets.end())
        targets.insert(targets.begin(), &stack);
    const double s1 = focus.getDisplayScale(1);
    std::vector<ImageModel*> sameSize;
    ImageModel* reference = nullptr;
    for (ImageModel* target : targets) {
        // A start scale of 0 spreads nothing; a linked stack followed the
        // drag already.
        if (target != &stack && !stack.isLinkedTo(target) && startScaleValue != 0)
            target->zoom(s1 / startScaleValue, aboutPoint, dx, dy);
        const ImageInfo* other = target->getFocusImage();
        if (!other || other->getWidth() != focus.getWidth() || other->getHeight() != focus.getHeight())
            continue;
        sameSize.push_back(target);
        if (other->getDisplayScale(0) == 1.0)
            reference = target;
    }
    if (!reference)
        return;
    reference->propagateScale(true);
    const ImageInfo* referenceFocus = reference->getFocusImage();
    for (ImageModel* member : sameSize)
        if (member != reference && referenceFocus)
            ToolServices::matchScaleTo(*member, *referenceFocus);
}

void MHZoom::onButtonUp(int, POINT)
{
    if (zooming && model && focusImage) {
        const bool wait = CursorStack::instance().pushSystem(kWaitCursor);
        zoomStep(0, true);
        double panX = 0, panY = 0;
        focusImage->getPanOffset(1, panX, panY);
        if (!thisStackOnly)
            spreadToTargets(*model, *focusImage, startScale, panX - startPanX, panY - startPanY);
        if (wait)
            CursorStack::instance().pop();
        ToolServices::notifyMoved(getDocument());
        ToolServices::redrawImageWindows();
    }
    cine.resume(holder, zooming, true);
    if (zooming && grip)
        util::warpCursor(toScreen(dragStart));
    if ((zooming || grip) && cursorPushed)
        CursorStack::instance().pop();
    if (zooming && holder)
        holder->setLoaderLocked(false);
    clear();
    endDrag();
}

void MHZoom::cancelDrag(bool full)
{
    if (dragging)
        onButtonUp(buttonMask, POINT{});
    MHandler::cancelDrag(full);
}

void MHZoom::clear()
{
    model = nullptr;
    focusImage = nullptr;
    startScale = 0;
    tilePoint = POINT{};
    aboutPoint = false;
    startPanX = startPanY = 0;
    lastPoint = POINT{};
    zooming = false;
    thisStackOnly = false;
    grip = false;
    gripCentre = POINT{};
    warped = false;
    cursorPushed = false;
    cine = CinePause{};
}

bool MHZoom::onButtonDblClk(int button, POINT point)
{
    if (!holder)
        return false;
    IMainFrame* frame = ToolServices::frame();
    if (button == kLeft && frame && frame->isFullScreenMode())
        return false;
    const int area = holder->hitTestArea(point);
    if (area == kZoomGripArea) {
        if (button == kLeft)
            return false;
    } else if (area != 0) {
        return false;
    } else if (!ToolServices::conf().isButtonMouseMode(button == kLeft, button == kRight, button == kMiddle,
                                                       kMouseMode)) {
        return false;
    }
    ImageModel* stack = getImageModel();
    ImageInfo* focus = stack && stack->isReady() ? stack->getFocusImage() : nullptr;
    const ProfileData* profile = focus ? focus->getProfile() : nullptr;
    if (!profile || !profile->scaling)
        return false;
    return resetZoom(*stack, *focus);
}

bool MHZoom::resetZoom(ImageModel& stack, ImageInfo& focus)
{
    const ProfileScaling& scaling = *focus.getProfile()->scaling;
    QXImageDoc* document = getDocument();
    const bool wait = CursorStack::instance().pushSystem(kWaitCursor);
    {
        BGImageThreadLocker locker(document);
        std::vector<ImageModel*> targets;
        ToolServices::collectTargets(document, targets, nullptr, false);
        const auto forUnlinked = [&](auto&& apply) {
            apply(stack);
            for (ImageModel* target : targets)
                if (target != &stack && !stack.isLinkedTo(target))
                    apply(*target);
        };
        if (scaling.scalingType == ProfileScaling::scaleReal) {
            const double rate = scaling.appliedScalingRate() / 100.0;
            forUnlinked([rate](ImageModel& m) { ToolServices::setZoomRate(m, 2, rate); });
        } else {
            const int m = scalingModeOf(focus);
            const int type = scaling.scalingType;
            const int fromFree = type >= 3 && type <= 5 ? type : 2;
            int mode = -1;
            switch (ToolServices::conf().tempZoomMode) {
            case 1:
                mode = m == 0 ? fromFree : 0;
                break;
            case 2:
                stack.propagateScale(true);
                for (ImageModel* target : targets)
                    if (target != &stack && stack.isLinkedTo(target))
                        ToolServices::matchScaleTo(*target, focus);
                break;
            default:
                mode = m == 0 ? fromFree : m == 1 ? 0 : 1;
                break;
            }
            if (mode >= 0)
                forUnlinked([mode](ImageModel& each) {
                    ImageModel::ZoomModeRequest request;
                    request.mode = mode;
                    each.setZoomMode(request);
                });
        }
    }
    ToolServices::notifyMoved(document);
    ToolServices::redrawImageWindows();
    if (wait)
        CursorStack::instance().pop();
    return true;
}
