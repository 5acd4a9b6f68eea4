#include "view/tools/MHAutoPaging.h"

#include "image/CursorStack.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "settings/MovieSettings.h"
#include "settings/config/QXImageConf.h"
#include "util/TextUtil.h"
#include "view/base/IMainFrame.h"
#include "view/tools/IPaneTimers.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Index 0 neutral, 1 to 3 backward slow to fast, 4 to 6 forward slow to fast.
constexpr std::array<unsigned, 7> kCursors{416, 418, 420, 422, 417, 419, 421};
constexpr int kStudyUidField = 12;

bool isMultiFrameMovie(const ImageModel& model)
{
    const ImageInfo* first = model.getImageAt(0);
    return first && util::isMovieImage(first) && first->getFrameCount() > 1;
}

// Both images belong to one study (by its Study Instance UID).
bool sameStudy(const ImageInfo& a, const ImageInfo& b)
{
    const StudyInfo *x = a.getStudy(), *y = b.getStudy();
    return x == y || (x && y && x->getValue(kStudyUidField, 0) == y->getValue(kStudyUidField, 0));
}

} // namespace

MHAutoPaging::~MHAutoPaging() = default;

unsigned MHAutoPaging::cursorResource(int index)
{
    return kCursors[std::size_t(index < 0 || index > 6 ? 0 : index)];
}

bool MHAutoPaging::onButtonDown(int, POINT point)
{
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0 ||
        !ToolServices::isHeldMouseMode(holder, kMouseMode))
        return false;
    holder->stopTimers();
    ImageModel* model = getImageModel();
    if (!model || !model->isReady())
        return false;
    movie = isMultiFrameMovie(*model);
    startRate = 0;
    if (IPaneTimers* timers = holder->getPaneTimers(); movie && timers) {
        const int interval = timers->pagingInterval();
        startRate = interval == 0 ? 0 : 1000.0 / interval;
        if (!timers->pagingForward())
            startRate = -startRate;
    } else if (timers) {
        timers->endAutoPaging();
    }
    rate = startRate;
    cursorIndex = 0;
    started = false;
    beginDrag(point);
    return true;
}

bool MHAutoPaging::onMouseMove(POINT point)
{
    ImageModel* model = getImageModel();
    if (!started) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        holder->setLoaderLocked(true);
        started = true;
        if (!model || !model->isReady())
            return false;
        ToolServices::makeOperationTarget(getDocument(), model, getImageIndexAt(point));
    }
    const int dx = point.x - dragStart.x, dy = point.y - dragStart.y;
    const bool forward = std::abs(dx) > std::abs(dy) ? dx > 0 : dy > 0;
    if (ToolServices::conf().autoPagingDragDistance <= 0)
        return false;
    applySpeed(point, forward);
    return true;
}

void MHAutoPaging::setCursorIndex(int index)
{
    if (index == cursorIndex)
        return;
    cursorIndex = index;
    CursorStack& cursors = CursorStack::instance();
    if (cursorPushed)
        cursors.pop();
    cursorPushed = cursors.push(cursorResource(index));
}

void MHAutoPaging::applySpeed(POINT point, bool forward)
{
    const QXImageConf& conf = ToolServices::conf();
    const double distance = conf.autoPagingDragDistance, fps = conf.autoPagingDragFps;
    const double d = std::hypot(double(point.x - dragStart.x), double(point.y - dragStart.y)) - conf.autoPagingDragOffset;
    int index = 0;
    if (d < 0) {
        rate = startRate;
    } else {
        const double step = std::min(distance, d) * fps / distance;
        rate = forward ? startRate + step : startRate - step;
        const double magnitude = std::fabs(rate);
        if (magnitude < fps / 3)
            index = rate > 0 ? 4 : 1;
        else if (magnitude < 2 * fps / 3)
            index = rate > 0 ? 5 : 2;
        else
            index = rate > 0 ? 6 : 3, rate = std::clamp(rate, -fps, fps);
    }
    setCursorIndex(index);
    const int whole = static_cast<int>(rate);
    const int interval = whole == 0 ? 0 : 1000 / whole;
    for (MHandlerHolder* pane : ToolServices::visiblePanes())
        if (IPaneTimers* timers = pane->getPaneTimers())
            timers->startAutoPagingInterval(interval);
    if (ImageModel* model = getImageModel(); model && model->isReady())
        model->notify(ToolServices::kFrameSelected, 0);
}

void MHAutoPaging::spreadKeptRate()
{
    IMainFrame* frame = ToolServices::frame();
    IPaneTimers* timers = holder ? holder->getPaneTimers() : nullptr;
    ImageModel* model = getImageModel();
    const ImageInfo* first = model ? model->getImageAt(0) : nullptr;
    if (!frame || !timers || !first || !frame->keepsStudyPlaybackRate())
        return;
    const int interval = timers->pagingInterval();
    int framesPerSecond = interval == 0 ? 0 : util::roundToInt(1000.0 / interval);
    int signedInterval = interval;
    if (!timers->pagingForward())
        framesPerSecond = -framesPerSecond, signedInterval = -signedInterval;
    frame->keepStudyPlaybackRate(*first, framesPerSecond);
    const ImageInfo* focus = model->getFocusImage();
    for (MHandlerHolder* pane : ToolServices::visiblePanes()) {
        ImageModel* other = pane->getImageModel();
        const ImageInfo* otherFocus = other ? other->getFocusImage() : nullptr;
        IPaneTimers* otherTimers = pane->getPaneTimers();
        if (!otherFocus || !otherTimers || !focus || !sameStudy(*otherFocus, *focus) ||
            otherTimers->hasSingleFrameMovieImage())
            continue;
        otherTimers->startAutoPagingInterval(signedInterval);
    }
}

void MHAutoPaging::finish()
{
    if (started) {
        if (cursorPushed)
            CursorStack::instance().pop();
        cursorPushed = false;
        holder->setLoaderLocked(false);
    }
    cursorIndex = 0;
    started = false;
}

void MHAutoPaging::onButtonUp(int, POINT)
{
    if (started && movie)
        spreadKeptRate();
    finish();
    endDrag();
}

void MHAutoPaging::cancelDrag(bool full)
{
    if (!full)
        return;
    finish();
    MHandler::cancelDrag(full);
}
