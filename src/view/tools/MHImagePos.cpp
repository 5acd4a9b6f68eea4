#include "view/tools/MHImagePos.h"

#include "image/CursorStack.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/tools/CinePause.h"
#include "view/tools/CursorWarp.h"
#include "view/tools/IPaneTimers.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace {

// Mouse operations of the tool.
constexpr int kScroll = 0;
constexpr int kScrollVertical = 1;
constexpr int kScrollHorizontal = 2;
constexpr int kPaging = 3;
constexpr int kRotate = 5;

int nonZero(int value)
{
    return value != 0 ? value : 1;
}

} // namespace

MHImagePos::MHImagePos(MHandlerHolder* owner) : MHandler(owner, kAllButtons), clickTimer(std::make_unique<QTimer>())
{
    clickTimer->setSingleShot(true);
    QObject::connect(clickTimer.get(), &QTimer::timeout, [this] { onTimer(kClickTimer); });
}

MHImagePos::~MHImagePos() = default;

bool MHImagePos::isClickTimerActive() const
{
    return clickTimer->isActive();
}

void MHImagePos::onTimer(int id)
{
    if (id != kClickTimer)
        return;
    clickTimer->stop();
    onClickTimer();
}

bool MHImagePos::onButtonDown(int button, POINT point)
{
    // Qt sends the second press of a double click before the double click
    // itself: it keeps what the first press found playing.
    const bool secondClick = clickTimer->isActive();
    const bool playingAtFirstClick = wasPlaying;
    doubleClicked = false;
    if (!holder || holder->isLoaderLocked())
        return false;
    if (int(holder->isLeftDown()) + int(holder->isRightDown()) + int(holder->isMiddleDown()) == 1)
        pagingPress = false;
    ImageModel* stack = getImageModel();
    const bool oblique = stack && stack->getViewMode() == ToolServices::kObliqueViewMode;
    const int area = holder->hitTestArea(point);
    grip = false;
    vertical = horizontal = rotate = false;
    if (button == kLeft && area == kMoveGripArea) {
        vertical = horizontal = grip = true;
    } else if (area != 0) {
        return false;
    } else if (ToolServices::isHeldMouseMode(holder, kScroll)) {
        vertical = horizontal = true;
    } else if (ToolServices::isHeldMouseMode(holder, kScrollVertical)) {
        vertical = true;
    } else if (ToolServices::isHeldMouseMode(holder, kScrollHorizontal)) {
        horizontal = true;
    } else if (ToolServices::isHeldMouseMode(holder, kRotate) && !oblique) {
        rotate = true;
        rotateOrigin = point;
    } else {
        if (ToolServices::isHeldMouseMode(holder, kPaging) && ToolServices::conf().hideFrameMove && !oblique) {
            lastPoint = point;
            pagingPress = true;
        }
        return false;
    }
    if (const IMainFrame* frame = ToolServices::frame()) {
        const IMainFrame::AutoPagingState state = frame->autoPagingState();
        wasPlaying = state.running;
        pagingForward = state.forward;
        pagingRate = state.rate;
    }
    if (!stack || !stack->hasFocusImage())
        return false;
    IPaneTimers* timers = holder->getPaneTimers();
    movie = CinePause::isMovieStack(stack);
    if (movie) {
        shiftAtPress = KeyState::current().shift;
        if (timers)
            wasPlaying = secondClick ? playingAtFirstClick : timers->autoPagingActive();
    }
    if (!timers)
        return false;
    holder->stopTimers();
    moved = false;
    beginDrag(point);
    previousPoint = point;
    return true;
}

bool MHImagePos::onMouseMove(POINT point)
{
    clickTimer->stop();
    if (!moved) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        holder->setLoaderLocked(true);
        model = getImageModel();
        if (!model || !model->hasFocusImage())
            return false;
        ToolServices::makeOperationTarget(getDocument(), model, getImageIndexAt(point));
        image = model->getFocusImage();
        if (!image)
            return false;
        if (KeyState::current().ctrl) {
            ctrlHeld = true;
            if (model->getMaskMode() == 1 || model->getMaskMode() == 2) {
                maskShiftMode = true;
                overlayOffset = ToolServices::getDsaShift(*model, image);
            } else if (image->getPairedImage()) {
                pairMode = true;
                overlayOffset = ToolServices::getPairedOffset(*model, image);
            }
        }
        if (!maskShiftMode && !pairMode)
            ToolServices::beginPan(*model, ctrlHeld);
        cursorPushed = CursorStack::instance().push(grip ? kBlankCursor : kMoveCursor);
        moved = true;
    }
    if (grip) {
        if (horizontal)
            totalDx += point.x - previousPoint.x;
        if (vertical)
            totalDy += point.y - previousPoint.y;
        applyOffset(totalDx, totalDy);
        if (std::abs(point.x - dragStart.x) > kGripLeash || std::abs(point.y - dragStart.y) > kGripLeash) {
            if (const QWidget* wnd = getWnd()) {
                const QPoint s = wnd->mapToGlobal(QPoint(dragStart.x, dragStart.y));
                util::warpCursor(POINT{s.x(), s.y()});
            }
            previousPoint = dragStart;
        } else {
            previousPoint = point;
        }
    } else {
        if (horizontal || vertical) {
            if (pagingPress) {
                dragStart = lastPoint;
                pagingPress = false;
            }
            applyOffset(horizontal ? point.x - dragStart.x : 0, vertical ? point.y - dragStart.y : 0);
        } else if (rotate) {
            const int a = angleAt(point);
            ToolServices::rotateBy(*model, a - angle, ctrlHeld);
            angle = a;
        }
        previousPoint = point;
    }
    ToolServices::redrawImageWindows();
    if (QXImageDoc* document = getDocument())
        document->notify(ToolServices::kStacksMoved, 0);
    return true;
}

void MHImagePos::applyOffset(int dx, int dy)
{
    if (maskShiftMode)
        ToolServices::setDsaShift(*model, image, POINT{overlayOffset.x + dx, overlayOffset.y + dy});
    else if (pairMode)
        ToolServices::setPairedOffset(*model, image, POINT{overlayOffset.x + dx, overlayOffset.y + dy});
    else
        ToolServices::panFromStart(*model, dx, dy, false, ctrlHeld);
}

int MHImagePos::angleAt(POINT point) const
{
    const ImageModel* stack = model ? model : getImageModel();
    const ImageInfo* focus = stack ? stack->getFocusImage() : nullptr;
    if (!focus)
        return 0;
    POINT centre = focus->getCenter(-1);
    const int k = nonZero(stack->getMonitorFactor());
    if (stack->isTiled() || k > 1) {
        const SIZE divide = stack->getPanelDivide(true);
        const int cols = nonZero(divide.cx), rows = nonZero(divide.cy);
        const int n = cols * rows;
        const int i = stack->getSelectedPanel();
        const int column = (i % n) % cols + cols * (i / n);
        const int row = (i % n) / cols;
        const QWidget* wnd = getWnd();
        const int w = wnd ? wnd->width() : 0, h = wnd ? wnd->height() : 0;
        centre.x += w / k / cols * column;
        centre.y += h / rows * row;
    }
    const double ux = rotateOrigin.x - centre.x, uy = rotateOrigin.y - centre.y;
    const double vx = point.x - centre.x, vy = point.y - centre.y;
    const double degrees = std::atan2(uy * vx - ux * vy, uy * vy + ux * vx) * 180.0 / 3.14159265358979323846;
    const int rounded = static_cast<int>(std::round(degrees));
    return focus->isFlipped() ? -rounded : rounded;
}

void MHImagePos::onButtonUp(int, POINT point)
{
    previousPoint = point;
    apply();
    if (movie) {
        if (moved)
            onClickTimer();
        else if (!doubleClicked)
            clickTimer->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    } else if (wasPlaying) {
        wasPlaying = false;
        if (ToolServices::conf().autoPagingRestart && moved)
            if (IMainFrame* frame = ToolServices::frame())
                frame->startAutoPaging(pagingRate, pagingForward);
    }
    angle = 0;
    rotateOrigin = POINT{};
    reset();
    endDrag();
}

void MHImagePos::apply()
{
    if (!moved || !model)
        return;
    if (KeyState::current().ctrl)
        ctrlHeld = true;
    if (!grip) {
        if (horizontal)
            totalDx = previousPoint.x - dragStart.x;
        if (vertical)
            totalDy = previousPoint.y - dragStart.y;
    }
    if (!maskShiftMode && !pairMode && (horizontal || vertical))
        ToolServices::panFromStart(*model, totalDx, totalDy, true, ctrlHeld);
    else if (!maskShiftMode && !pairMode && model->isHoldingBackground())
        model->holdBackgroundLoading(false);  // the hold of the pan start, after a rotation
    QXImageDoc* document = getDocument();
    if (document) {
        if (!maskShiftMode && !pairMode && !ctrlHeld && image) {
            const double s = image->getDisplayScale(0);
            double sx = image->getPixelSpacingX(false), sy = image->getPixelSpacingY(false);
            if (sx == 0 || sy == 0)
                sx = sy = 1;
            std::vector<ImageModel*> targets;
            ToolServices::collectTargets(document, targets, nullptr, false);
            for (ImageModel* target : targets) {
                if (target == model || model->isLinkedTo(target))
                    continue;
                if (s != 0 && (totalDx != 0 || totalDy != 0))
                    ToolServices::panByPhysical(*target, totalDx / s, sx, totalDy / s, sy);
                if (angle != 0)
                    ToolServices::rotateBy(*target, angle, true);
            }
        }
        ToolServices::notifyMoved(document);
    }
    ToolServices::redrawImageWindows();
}

bool MHImagePos::onButtonDblClk(int, POINT)
{
    clickTimer->stop();
    doubleClicked = true;
    if (wasPlaying) {
        wasPlaying = false;
        if (movie)
            if (IPaneTimers* timers = holder ? holder->getPaneTimers() : nullptr)
                timers->resumeAutoPaging();
    }
    QXImageDoc* document = getDocument();
    if (ToolServices::isHeldMouseMode(holder, kRotate) && document) {
        if (!maskShiftMode && !pairMode && !ctrlHeld) {
            std::vector<ImageModel*> targets;
            ToolServices::collectTargets(document, targets, nullptr, false);
            for (ImageModel* target : targets)
                ToolServices::rotateBy(*target, 0, false);
        }
        ToolServices::notifyMoved(document);
        ToolServices::redrawImageWindows();
    }
    cancelDrag(true);
    return false;
}

void MHImagePos::onClickTimer()
{
    IPaneTimers* timers = holder ? holder->getPaneTimers() : nullptr;
    if (!movie || shiftAtPress || !timers) {
        shiftAtPress = false;
        return;
    }
    if (wasPlaying) {
        wasPlaying = false;
        if (moved)
            timers->resumeAutoPaging();
        else
            timers->endAutoPaging();
    } else if (!moved) {
        // A stack that was paging when a tool stopped it goes on where it
        // was; only a stopped one starts its movie anew.
        ImageModel* stack = getImageModel();
        if (!stack || stack->getAutoPagingFlag())
            timers->resumeAutoPaging();
        else
            timers->restartMoviePaging();
    }
    const bool playing = timers->autoPagingActive();
    for (MHandlerHolder* pane : ToolServices::visiblePanes()) {
        if (pane == holder)
            continue;
        if (IPaneTimers* other = pane->getPaneTimers(); other && playing)
            other->resumeAutoPaging();
        else
            pane->stopTimers();
    }
    shiftAtPress = false;
}

void MHImagePos::cancelDrag(bool full)
{
    apply();
    reset();
    MHandler::cancelDrag(full);
}

void MHImagePos::reset()
{
    if (moved) {
        if (grip)
            if (const QWidget* wnd = getWnd()) {
                const QPoint s = wnd->mapToGlobal(QPoint(dragStart.x, dragStart.y));
                util::warpCursor(POINT{s.x(), s.y()});
            }
        if (cursorPushed)
            CursorStack::instance().pop();
        if (holder)
            holder->setLoaderLocked(false);
        if (image)
            image->markDisplayChanged();
    }
    // The movie flag and Shift of the press stay for a click still pending.
    model = nullptr;
    image = nullptr;
    moved = false;
    maskShiftMode = pairMode = ctrlHeld = false;
    grip = vertical = horizontal = rotate = false;
    pagingPress = false;
    rotateOrigin = POINT{};
    angle = 0;
    totalDx = totalDy = 0;
    overlayOffset = POINT{};
    doubleClicked = false;
    cursorPushed = false;
}
