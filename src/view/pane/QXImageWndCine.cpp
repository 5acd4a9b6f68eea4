// Cine playback of a pane: the paging timers, the two playback steps and
// the choice of the frame interval.

#include "view/pane/QXImageWnd.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/MovieSettings.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/pane/PaneSettings.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// One second of frames at most per step: a late pane drops the rest
// instead of catching up without end.
constexpr double kMaxCatchUpMs = 1000;

// The message text with its first printf field filled.
std::string formatMessage(int number, const char* field, double value)
{
    std::string text = util::getMessage(static_cast<std::uint32_t>(number));
    const std::size_t at = text.find(field);
    if (at == std::string::npos)
        return text;
    char buffer[64];
    if (std::string(field) == "%d")
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    else
        std::snprintf(buffer, sizeof buffer, "%g", value);
    return text.replace(at, std::string(field).size(), buffer);
}

void logMessage(int level, const std::string& text)
{
    if (Logger* log = Logger::processLogger())
        log->write(level, text);
}

bool isMovie(const ImageInfo* image)
{
    return image && util::isMovieImage(image);
}

} // namespace

// Timers ---------------------------------------------------------------------------

QTimer* QXImageWnd::timerOf(int id) const
{
    switch (id) {
    case kAutoPagingTimer:
        return autoPagingTimer;
    case kFrameRateTimer:
        return frameRateTimer;
    case kSyncPlaybackTimer:
        return syncTimer;
    default:
        return nullptr;
    }
}

bool QXImageWnd::isTimerActive(int id) const
{
    QTimer* timer = timerOf(id);
    return timer && timer->isActive();
}

int QXImageWnd::timerInterval(int id) const
{
    QTimer* timer = timerOf(id);
    return timer && timer->isActive() ? timer->interval() : -1;
}

void QXImageWnd::armTimer(int id, int milliseconds)
{
    if (QTimer* timer = timerOf(id))
        timer->start(std::max(0, milliseconds));
}

void QXImageWnd::killTimer(int id)
{
    if (QTimer* timer = timerOf(id))
        timer->stop();
}

void QXImageWnd::stopCineTimers()
{
    killTimer(kAutoPagingTimer);
    killTimer(kFrameRateTimer);
    killTimer(kSyncPlaybackTimer);
    if (singleFrameWait)
        singleFrameWait->stop();
    autoPagingOn = false;
    syncOn = false;
}

void QXImageWnd::onTimer(int id)
{
    switch (id) {
    case kAutoPagingTimer:
        killTimer(kAutoPagingTimer);
        autoPagingStep();
        break;
    case kFrameRateTimer:
        measuredFps = fpsCounter;
        fpsCounter = 0;
        periodActive = false;
        break;
    case kSyncPlaybackTimer:
        killTimer(kSyncPlaybackTimer);
        syncPlaybackStep();
        break;
    default:
        break;
    }
}

void QXImageWnd::startAutoPaging(int interval)
{
    stoppedWhilePlaying = false;
    if (interval == 0) {
        killTimer(kAutoPagingTimer);
        killTimer(kFrameRateTimer);
        if (singleFrameWait)
            singleFrameWait->stop();
        autoPagingOn = false;
        if (model)
            model->notify(kAutoPagingStopped, 0);
        return;
    }
    frameInterval = std::abs(interval);
    forward = interval > 0;
    targetRate = static_cast<int>(std::lround(1000.0 / frameInterval));
    autoPagingOn = true;
    periodActive = false;
    armTimer(kAutoPagingTimer, frameInterval);
    armTimer(kFrameRateTimer, 1000);
}

void QXImageWnd::startAutoPaging(double framesPerSecond, bool toward)
{
    if (framesPerSecond <= 0) {
        startAutoPaging(0);
        return;
    }
    const int interval = std::max(1, static_cast<int>(std::lround(1000.0 / framesPerSecond)));
    startAutoPaging(toward ? interval : -interval);
}

void QXImageWnd::resumeAutoPaging()
{
    if (!autoPagingOn && stoppedWhilePlaying)
        autoPagingOn = true;
    stoppedWhilePlaying = false;
    if (!autoPagingOn || isTimerActive(kAutoPagingTimer))
        return;
    armTimer(kAutoPagingTimer, frameInterval);
    armTimer(kFrameRateTimer, 1000);
}

void QXImageWnd::restartMoviePaging()
{
    periodActive = false;
    autoPagingOn = true;
    resumeAutoPaging();
}

void QXImageWnd::startSyncPlayback(int interval)
{
    if (interval == 0) {
        killTimer(kSyncPlaybackTimer);
        syncOn = false;
        return;
    }
    syncInterval = std::abs(interval);
    syncForward = interval > 0;
    syncOn = true;
    armTimer(kSyncPlaybackTimer, syncInterval);
}

int QXImageWnd::frameTimeOf(const ImageInfo* image) const
{
    return image ? static_cast<int>(std::floor(image->getFrameDuration())) : 0;
}

void QXImageWnd::requestNextSeries()
{
    const int wait = settings().studyLoopSingleFrameTime;
    if (wait < 0)
        return;
    // The wait runs on a timer, never as a sleep of the user interface.
    if (wait == 0) {
        if (IMainFrame* frame = ViewContext::mainFrame())
            frame->postCommand(kNextSeriesCommand);
        return;
    }
    if (!singleFrameWait->isActive())
        singleFrameWait->start(wait);
}

void QXImageWnd::autoPagingStep()
{
    if (!document || !model)
        return;
    const PaneSettings& s = settings();
    ImageInfo* focus = model->getFocusImage();
    if (focus && model->findVideoClient(focus)) {
        if (autoPagingOn)
            stopTimers();
        return;
    }
    const int count = model->getImageCount();
    if (count <= 0)
        return;
    int start = model->getLoopStart();
    int end = model->getLoopEnd();
    if (start < 0)
        start = 0;
    if (end < 0)
        end = count - 1;
    start = std::clamp(start, 0, count - 1);
    end = std::clamp(end, start, count - 1);

    if (!periodActive) {
        periodActive = true;
        periodStart = now();
        playIndex = model->getFocusIndex(true);
        if (stoppedAtEnd) {
            if (s.loopMode == 2) {
                returning = model->getFocusIndex(true) != 0;
                if (returning)
                    playIndex = end;
            } else {
                // Loop mode, and a stopped movie started again, play from
                // the range start.
                playIndex = start - 1;
            }
        }
        const bool stepForward = forward != returning;
        playIndex += stepForward ? 1 : -1;
        if (stepForward && playIndex > end)
            playIndex = s.loopMode == 2 ? end : start;
        if (!stepForward && playIndex < start)
            playIndex = s.loopMode == 2 ? start : end;
        elapsed = 0;
        fpsCounter = 0;
    }

    model->setFocusIndex(playIndex, true);
    playIndex = model->getFocusIndex(true);
    stoppedAtEnd = false;

    const std::int64_t tick = now();
    const double elapsedAtStep = elapsed;
    bool cappedCatchUp = false;
    for (;;) {
        ++fpsCounter;
        const bool stepForward = forward != returning;
        playIndex += stepForward ? 1 : -1;
        if (playIndex < start) {
            if (s.loopMode == 2) {
                returning = !returning;
                playIndex = std::min(start + 1, end);
            } else if (s.loopMode == 1) {
                playIndex = end;
            } else {
                playIndex = start;
                stoppedAtEnd = true;
                break;
            }
        } else if (playIndex > end) {
            const bool seriesLoop = hooks().seriesLoopMode && hooks().seriesLoopMode();
            if (!seriesLoop) {
                if (s.loopMode == 2) {
                    returning = !returning;
                    playIndex = std::max(end - 1, start);
                } else if (s.loopMode == 0) {
                    playIndex = end;
                    stoppedAtEnd = true;
                    break;
                } else {
                    playIndex = start;
                }
            } else if (isMovie(focus)) {
                if (focus->frameCount() <= 1)
                    requestNextSeries();
                else if (IMainFrame* frame = ViewContext::mainFrame())
                    frame->postCommand(kNextSeriesCommand);
            } else {
                playIndex = start;
            }
        }
        ImageInfo* image = model->getImageAt(playIndex);
        if (!image)
            break;
        if (s.useFrameTime) {
            const int frameTime = frameTimeOf(image);
            if (frameTime > 0) {
                frameInterval = frameTime;
                frameRate = 1000 / frameTime;
                targetRate = static_cast<int>(std::lround(1000.0 / frameTime));
            }
        }
        // A frame takes at least one millisecond.
        elapsed += std::max(1, frameInterval);
        if (!s.frameDrop)
            break;
        if (elapsed - elapsedAtStep >= kMaxCatchUpMs) {
            cappedCatchUp = true;
            break;
        }
        if (double(periodStart) + elapsed > double(tick))
            break;
    }
    // Frames beyond the one second dropped in this step are given up: the
    // period starts again from now.
    if (cappedCatchUp && double(periodStart) + elapsed < double(tick))
        periodStart = tick - static_cast<std::int64_t>(elapsed);

    if (stoppedAtEnd) {
        model->setFocusIndex(playIndex, true);
        killTimer(kAutoPagingTimer);
        killTimer(kFrameRateTimer);
        autoPagingOn = false;
        periodActive = false;
        if (paintPending)
            repaint();
        return;
    }
    // A step that showed no frame (the series loop waits for the next
    // series) comes back one frame later, never at once.
    if (elapsed == elapsedAtStep)
        elapsed += std::max(1, frameInterval);
    const double due = double(periodStart) + elapsed - double(now());
    armTimer(kAutoPagingTimer, due > 0 ? static_cast<int>(std::ceil(due)) : 0);
}

void QXImageWnd::syncPlaybackStep()
{
    if (!document || !model || !hooks().advanceSyncPlayback)
        return;
    const std::int64_t stepStart = now();
    if (!hooks().advanceSyncPlayback(*model))
        return;
    syncStart = stepStart;
    const std::int64_t due = stepStart + syncInterval - now();
    armTimer(kSyncPlaybackTimer, due > 0 ? static_cast<int>(due) : 0);
}

// Frame rate ------------------------------------------------------------------------

double QXImageWnd::getAutoPagingSpeed() const
{
    const double speed = settings().pagingSpeed;
    if (speed == 0) {
        logMessage(3, formatMessage(msg::AutoPagingSpeed0TheDefaultValueWill_2060, "%d", 10));
        return 10;
    }
    return speed;
}

int QXImageWnd::getAutoPagingAccel() const
{
    const int accel = settings().pagingAccel;
    if (accel == 0) {
        logMessage(3, formatMessage(msg::AutoPagingAccel0TheDefaultValueWill_2061, "%d", 1));
        return 1;
    }
    return accel;
}

void QXImageWnd::frameRateFromSettings()
{
    frameInterval = std::max(1, static_cast<int>(std::floor(1000.0 / getAutoPagingSpeed())));
}

void QXImageWnd::frameRateFromImages()
{
    if (!model || autoPagingOn || model->getImageCount() < 2)
        return;
    ImageInfo* first = model->getImageAt(0);
    ImageInfo* second = model->getImageAt(1);
    if (!isMovie(first) || !isMovie(second))
        return;
    frameInterval = 0;
    if (settings().useFrameTime) {
        // The first positive frame time of the two.
        const int a = frameTimeOf(first);
        const int c = frameTimeOf(second);
        if (a > 0)
            frameInterval = a;
        else if (c > 0)
            frameInterval = c;
    }
    if (frameInterval <= 0) {
        logMessage(2, util::getMessage(msg::DICOMFileDoesNotContainInformation_2058));
        frameRateFromSettings();
    }
    getAutoPagingAccel();
}

int QXImageWnd::determineFrameRate(bool ignoreStored)
{
    if (!ignoreStored && hooks().findPlaybackRate && model && model->getImageCount() >= 2) {
        int rate = 0;
        // A stored rate of 0 or less is no rate: it would make a busy timer.
        if (hooks().findPlaybackRate(*model->getImageAt(0), rate) && rate > 0) {
            frameInterval = std::max(1, 1000 / rate);
            frameRate = rate;
            return rate;
        }
    }
    int interval;
    if (settings().useFrameTime) {
        frameRateFromImages();
        interval = frameInterval;
    } else {
        interval = static_cast<int>(std::floor(1000.0 / getAutoPagingSpeed()));
        getAutoPagingAccel();
    }
    interval = std::max(1, interval);
    frameInterval = interval;
    frameRate = 1000 / interval;
    return frameRate;
}

std::string QXImageWnd::getPlaybackSpeedText() const
{
    if (!model || model->getImageCount() < 2)
        return {};
    constexpr double kTiny = 2.220446049250313e-16;
    ImageInfo* focus = model->getFocusImage();
    double d = focus ? focus->getFrameDuration() : 0;
    if (std::fabs(d) < kTiny) {
        const double e = model->getImageAt(0)->getFrameDuration();
        double f = std::floor(e);
        if (f <= 0)
            f = std::floor(model->getImageAt(1)->getFrameDuration()) - std::floor(e);
        d = f;
    }
    int interval;
    if (std::fabs(d) < kTiny) {
        logMessage(2, util::getMessage(msg::DICOMFileDoesNotContainInformation_2058));
        interval = static_cast<int>(std::floor(1000.0 / getAutoPagingSpeed()));
    } else {
        interval = static_cast<int>(std::floor(d));
    }
    const double natural = interval != 0 ? 1000.0 / interval : 0;
    double current = 0;
    if (autoPagingOn)
        current = targetRate;
    else if (syncOn && hooks().syncPlaybackRate)
        current = hooks().syncPlaybackRate();
    const double naturalRounded = natural > 0 ? std::floor(natural + 0.5) : 0;
    if (current == naturalRounded || natural == 0)
        return {};
    const double ratio = std::round(current / natural * 10) / 10;
    return formatMessage(msg::TimesFaster_2059, "%g", ratio);
}

bool QXImageWnd::isSingleFrameMovieStack() const
{
    if (!model || model->getImageCount() == 0 || !isMovie(model->getFocusImage()))
        return false;
    for (ImageInfo* image : model->getImageList())
        if (image && image->frameCount() == 1 && !image->getMovieFlag())
            return true;
    return false;
}
