// The document's background loading: the pool of BGImageThreads, its pause
// and restart, and the order in which the threads are handed images.
//
// A pause raises bgStopCount and takes the threads out of bgThreads under
// sync, then signals and joins them outside it: a thread that is about to
// ask for its next image sees the raised count and is answered at once
// without waiting for sync, so the two never wait for each other.
#include "model/document/QXImageDoc.h"

#include "model/document/BGImageThread.h"
#include "model/document/ImageModel.h"
#include "mpr/VoxelData.h"
#include "util/AppContext.h"
#include "util/Logger.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using LoadClock = std::chrono::steady_clock;

} // namespace

// The last passes over models then listModels, each from first round to
// first - 1: the selected or reconstructed models, then the rest; the first
// loadable one with an image left. One walk checks the flags for both: the
// rest are tried from the first of them it met.
ImageModel* QXImageDoc::firstWithImageLeft(int first, const ImageModel* active, int& index)
{
    const int own = static_cast<int>(models.size());
    const int total = own + static_cast<int>(listModels.size());
    if (total == 0)
        return nullptr;
    const auto at = [&](int step) {
        const int i = (first + step) % total;
        return i < own ? models[static_cast<std::size_t>(i)] : listModels[static_cast<std::size_t>(i - own)];
    };
    const auto tryModel = [&](ImageModel* model) {
        const int next = model->nextImageToLoad(true);
        if (next >= 0)
            index = next;
        return next >= 0;
    };
    int rest = -1;
    for (int step = 0; step < total; ++step) {
        ImageModel* model = at(step);
        if (model == active || !model->hasImageLeft() || !isLoadable(model))
            continue;
        if (model->isSelected() || model->getViewMode() != 0) {
            if (tryModel(model))
                return model;
        } else if (rest < 0) {
            rest = step;
        }
    }
    for (int step = rest; rest >= 0 && step < total; ++step) {
        ImageModel* model = at(step);
        if (model == active || !model->hasImageLeft() || !isLoadable(model))
            continue;
        if (!model->isSelected() && model->getViewMode() == 0 && tryModel(model))
            return model;
    }
    return nullptr;
}

bool QXImageDoc::isLoadable(const ImageModel* model)
{
    return model && model->isBackgroundLoading() && model->isReady() && model->getMediumState() == 1;
}

int QXImageDoc::computePaneCount() const
{
    const DocumentSettings& s = documentSettings_;
    const long long g = s.joinedMonitors && !s.virtualSingleScreen ? 1 : s.gridColumns;
    long long p = std::max(s.monitorColumns, 0);
    for (long long factor : {static_cast<long long>(s.monitorRows), static_cast<long long>(s.monitorSplit),
                             static_cast<long long>(s.gridRows), g}) {
        p *= std::max(factor, 0LL);
        p = std::min<long long>(p, kMaxThreads);  // no more are ever examined
    }
    return static_cast<int>(p);
}

void QXImageDoc::stopBGImageThreads()
{
    const auto started = LoadClock::now();
    std::vector<BGImageThread*> threads;
    std::vector<VoxelData*> volumes;
    {
        std::lock_guard lock(sync);
        if (bgStopCount.fetch_add(1) == 0) {
            threads.swap(bgThreads);
            for (ImageModel* model : models)
                if (VoxelData* volume = model->getVolume()) {
                    volume->setAbort(true);
                    volumes.push_back(volume);
                }
            if (!threads.empty()) {
                std::lock_guard joinLock(joinMutex_);
                ++joining_;
            }
        }
    }
    if (!threads.empty()) {
        // All first, so that they stop in parallel.
        for (BGImageThread* t : threads)
            t->signalStop();
        for (BGImageThread* t : threads)
            t->stopAndWait();
        {
            std::lock_guard joinLock(joinMutex_);
            --joining_;
        }
        joinDone_.notify_all();
    }
    for (VoxelData* volume : volumes)
        volume->setAbort(false);
    {
        // A nested pause on another thread returns only when the threads
        // the outer one took out have ended.
        std::unique_lock joinLock(joinMutex_);
        joinDone_.wait(joinLock, [this] { return joining_ == 0; });
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(LoadClock::now() - started).count();
    if (took > kSlowPauseMs)
        if (Logger* logger = util::appLogger())
            logger->writeFormat(Logger::kWarning, "QXImageDoc::stopBGImageThreads: pause took %lld ms",
                                static_cast<long long>(took));
}

void QXImageDoc::startBGImageThread()
{
    std::lock_guard lock(sync);
    if (bgStopCount.load() > 1) {
        bgStopCount.fetch_sub(1);
        return;
    }
    bgStopCount.store(0);
    if (!bgThreads.empty()) {
        wakeThreads();
        return;
    }
    Logger* logger = util::appLogger();
    const int paneCount = computePaneCount();
    const int examined = std::min<int>(paneCount, static_cast<int>(models.size()));
    for (int i = 0; i < examined && static_cast<int>(bgThreads.size()) < kMaxThreads; ++i) {
        ImageModel* model = models[static_cast<std::size_t>(i)];
        if (!model->isReady())
            continue;
        BGImageThread* t = BGImageThread::create(this, model, threadSettings_.wakeupSleep, threadSettings_.priority);
        if (t)
            bgThreads.push_back(t);
        else if (logger)
            logger->writeFormat(Logger::kDebug, "%s(%d) >>>>>> made null thread <<<<<<<",
                                "QXImageDoc::startBGImageThread", __LINE__);
    }
    const int wanted = std::min(threadSettings_.threadCount, static_cast<int>(kMaxThreads));
    int made = static_cast<int>(bgThreads.size());
    while (made < wanted) {
        BGImageThread* t = BGImageThread::create(this, nullptr, threadSettings_.wakeupSleepN, threadSettings_.priority);
        ++made;  // a failed attempt counts too
        if (t)
            bgThreads.push_back(t);
        else if (logger)
            logger->writeFormat(Logger::kDebug, "%s(%d) >>>>>> made null thread count=%d <<<<<<<",
                                "QXImageDoc::startBGImageThread", __LINE__, static_cast<int>(bgThreads.size()));
    }
    if (logger)
        logger->writeFormat(Logger::kDebug, "%s(%d) startBGImageThread (%d thread)", "QXImageDoc::startBGImageThread",
                            __LINE__, static_cast<int>(bgThreads.size()));
}

void QXImageDoc::wakeThreads()
{
    // Every thread, not only those marked idle: one that has just found
    // nothing and is about to go idle keeps the wake and asks again.
    std::lock_guard lock(sync);
    for (BGImageThread* t : bgThreads)
        t->resume();
}

std::vector<BGImageThread*> QXImageDoc::getBGImageThreads() const
{
    std::lock_guard lock(sync);
    return bgThreads;
}

ImageModel* QXImageDoc::nextImageToLoad(int& index, ImageModel* preferred)
{
    if (bgStopCount.load() > 0)
        return nullptr;
    // Polled, not waited for: a pause that begins meanwhile is seen at once.
    // (The timed lock would do, but the race checker cannot follow it.)
    std::unique_lock lock(sync, std::try_to_lock);
    while (!lock.owns_lock()) {
        if (bgStopCount.load() > 0)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        lock.try_lock();
    }
    if (bgStopCount.load() > 0)
        return nullptr;
    return nextImageLocked(index, preferred);
}

ImageModel* QXImageDoc::nextImageLocked(int& index, ImageModel* preferred)
{
    ImageModel* active = activeModel.load();
    if (preferred && isLoadable(preferred) &&
        (preferred == active || preferred->isSelected() || preferred->getViewMode() != 0)) {
        const int next = preferred->nextImageToLoad(true);
        if (next >= 0) {
            index = next;
            return preferred;
        }
    }
    for (ImageModel* model : windowModels) {
        if (!isLoadable(model))
            continue;
        const int next = model->nextImageToLoad(true);
        if (next >= 0) {
            index = next;
            return model;
        }
    }
    // The active stack needs no loading flag, but an available medium:
    // its images cannot be read without one.
    if (active && active->getMediumState() == 1) {
        const int next = active->nextImageToLoad(true);
        if (next >= 0) {
            index = next;
            return active;
        }
    }
    const int first = std::clamp(firstShownIndex.load(), 0, static_cast<int>(models.size() + listModels.size()));
    return firstWithImageLeft(first, active, index);
}
