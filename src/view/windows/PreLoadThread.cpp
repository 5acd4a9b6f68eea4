#include "view/windows/PreLoadThread.h"

#include "server/VMkLocalStreamCache.h"
#include "util/Logger.h"

#include <QObject>
#include <QThread>

#include <memory>
#include <string>

PreLoadThread* PreLoadThread::start(VMkLocalStreamCache* cache)
{
    if (!cache)
        return nullptr;
    auto* self = new PreLoadThread(cache);
    self->thread_ = QThread::create([self] { self->run(); });
    if (!self->thread_) {
        delete self;
        return nullptr;
    }
    self->thread_->start(QThread::IdlePriority);
    return self;
}

PreLoadThread::~PreLoadThread()
{
    delete thread_;
}

void PreLoadThread::run()
{
    cache_->sortQueue();
    while (!stopRequested_.load()) {
        if (!cache_->processNext())
            break;
        ++processed_;
        QThread::yieldCurrentThread();
    }
    finished_.store(true);
}

bool PreLoadThread::stop(int waitMs, Logger* logger)
{
    stopRequested_.store(true);
    // An idle thread still reading finishes its file sooner.
    if (thread_->isRunning())
        thread_->setPriority(QThread::HighPriority);
    if (thread_->wait(QDeadlineTimer(waitMs < 0 ? 0 : waitMs))) {
        delete this;
        return true;
    }
    if (logger)
        logger->write(Logger::kWarning, "the preload thread did not end within " + std::to_string(waitMs)
                                            + " ms: left to end by itself");
    // It goes when its last file is read, and the object with it. Both the
    // queued end and the check below run on this thread; whichever comes
    // first releases the thread.
    QThread* thread = thread_;
    thread_ = nullptr;
    auto released = std::make_shared<bool>(false);
    const auto release = [this, thread, released] {
        if (*released)
            return;
        *released = true;
        thread->wait();
        delete this;
        thread->deleteLater();
    };
    QObject::connect(thread, &QThread::finished, thread, release, Qt::QueuedConnection);
    if (thread->isFinished())
        release();
    return false;
}
