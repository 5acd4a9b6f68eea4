#include "model/document/BGImageThread.h"

#include "model/FusionParameter.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/ThreadPriority.h"

#include <chrono>
#include <system_error>

namespace {
thread_local const std::atomic<bool>* currentStopFlag = nullptr;
}

bool BGImageThread::stopRequestedHere()
{
    return currentStopFlag && currentStopFlag->load();
}

BGImageThread::BGImageThread(QXImageDoc* document, ImageModel* preferred, int startDelayMs, int priority)
    : document_(document), preferred_(preferred), startDelay_(startDelayMs), priority_(priority)
{
}

BGImageThread::~BGImageThread()
{
    if (thread_.joinable())
        thread_.join();
}

BGImageThread* BGImageThread::create(QXImageDoc* document, ImageModel* preferred, int startDelayMs, int priority)
{
    auto* t = new BGImageThread(document, preferred, startDelayMs, priority);
    try {
        t->thread_ = std::thread([t] {
            util::setCurrentThreadPriority(t->priority_);
            t->InitInstance();
        });
    } catch (const std::system_error&) {
        delete t;
        return nullptr;
    }
    return t;
}

int BGImageThread::InitInstance()
{
    FusionParameter fusion1;
    FusionParameter fusion2;
    const std::stop_token token = stop_.get_token();
    currentStopFlag = &stopRequested_;
    if (startDelay_ > 0) {
        std::unique_lock lock(mutex_);
        wakeChanged_.wait_for(lock, token, std::chrono::milliseconds(startDelay_), [] { return false; });
    }
    if (!token.stop_requested()) {
        while (!stopRequested_.load()) {
            int index = -1;
            ImageModel* model = document_->nextImageToLoad(index, preferred_);
            if (model) {
                model->fetchImage(index, work1_, work2_, &fusion1, &fusion2, true, true);
            } else {
                if (stopRequested_.load())
                    break;
                std::unique_lock lock(mutex_);
                suspended_ = true;
                wakeChanged_.wait(lock, token, [this] { return wake_; });
                wake_ = false;
                suspended_ = false;
            }
            if (token.stop_requested())
                break;
        }
    }
    currentStopFlag = nullptr;
    finished_.store(true);
    return 0;
}

void BGImageThread::requestStop()
{
    stopRequested_.store(true);
    stop_.request_stop();  // ends the start delay and an idle wait
}

void BGImageThread::resume()
{
    std::lock_guard lock(mutex_);
    wake_ = true;
    wakeChanged_.notify_all();
}

bool BGImageThread::isSuspended() const
{
    std::lock_guard lock(mutex_);
    return suspended_;
}

void BGImageThread::stopAndWait()
{
    if (!finished_.load() && priority_ < 0) {
        // An ordinary program cannot raise a thread's priority on Linux; a
        // low-priority thread reaches its stop check at its own pace.
        if (Logger* logger = util::appLogger())
            logger->writeFormat(Logger::kDebug, "BGImageThread::stopAndWait: stopping at priority %d", priority_);
    }
    requestStop();
    if (thread_.joinable())
        thread_.join();
    delete this;
}
