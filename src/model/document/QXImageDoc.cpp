#include "model/document/QXImageDoc.h"

#include "model/AddStorageData.h"
#include "model/document/BGImageThread.h"
#include "util/AppContext.h"
#include "util/Logger.h"

#include <algorithm>

QXImageDoc::QXImageDoc() = default;

QXImageDoc::~QXImageDoc()
{
    std::vector<BGImageThread*> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (BGImageThread* t : threads)
        t->requestStop();
    for (BGImageThread* t : threads)
        t->stopAndWait();
}

void QXImageDoc::setThreadSettings(const ThreadSettings& settings)
{
    std::lock_guard lock(mutex_);
    threadSettings_ = settings;
    threadSettings_.threadCount = ThreadSettings::threadCountFromValue(settings.threadCount);
}

void QXImageDoc::setShownModels(std::vector<ImageModel*> models, int paneCount)
{
    std::lock_guard lock(mutex_);
    shownModels_ = std::move(models);
    paneCount_ = paneCount;
}

ImageModel* QXImageDoc::nextImageToLoad(int& index, ImageModel* preferred)
{
    if (suspension_.load() > 0 || !loadQuery_)
        return nullptr;
    return loadQuery_(index, preferred);
}

void QXImageDoc::stopBGImageThreads()
{
    std::lock_guard lock(mutex_);
    if (suspension_.load() == 0) {
        // Every thread is asked first, so that they stop in parallel.
        for (BGImageThread* t : threads_)
            t->requestStop();
        for (BGImageThread* t : threads_)
            t->stopAndWait();
        threads_.clear();
    }
    suspension_.fetch_add(1);
}

void QXImageDoc::startBGImageThread()
{
    std::lock_guard lock(mutex_);
    if (suspension_.load() > 1) {
        suspension_.fetch_sub(1);
        return;
    }
    suspension_.store(0);
    if (!threads_.empty()) {
        // New images may be pending: every thread asks again.
        for (BGImageThread* t : threads_)
            t->resume();
        return;
    }
    Logger* logger = util::appLogger();
    const std::size_t stackThreads = std::min<std::size_t>(shownModels_.size(),
                                                           static_cast<std::size_t>(std::max(paneCount_, 0)));
    for (std::size_t i = 0; i < stackThreads; ++i) {
        BGImageThread* t = BGImageThread::create(this, shownModels_[i], threadSettings_.wakeupSleep,
                                                 threadSettings_.priority);
        if (t)
            threads_.push_back(t);
        else if (logger)
            logger->writeFormat(Logger::kDebug, "%s(%d) >>>>>> made null thread <<<<<<<",
                                "QXImageDoc::startBGImageThread", __LINE__);
    }
    const std::size_t wanted = static_cast<std::size_t>(threadSettings_.threadCount);
    while (threads_.size() < wanted) {
        BGImageThread* t = BGImageThread::create(this, nullptr, threadSettings_.wakeupSleepN, threadSettings_.priority);
        if (!t) {
            if (logger)
                logger->writeFormat(Logger::kDebug, "%s(%d) >>>>>> made null thread count=%d <<<<<<<",
                                    "QXImageDoc::startBGImageThread", __LINE__, static_cast<int>(threads_.size()));
            break;
        }
        threads_.push_back(t);
    }
    if (logger)
        logger->writeFormat(Logger::kDebug, "%s(%d) startBGImageThread (%d thread)", "QXImageDoc::startBGImageThread",
                            __LINE__, static_cast<int>(threads_.size()));
}

std::vector<BGImageThread*> QXImageDoc::getBGImageThreads() const
{
    std::lock_guard lock(mutex_);
    return threads_;
}

AddStorageData* QXImageDoc::getAddStorageData()
{
    if (!addStorage_)
        addStorage_ = std::make_unique<AddStorageData>();
    return addStorage_.get();
}
