#include "dicom/net/DISockThread.h"

#include "util/ThreadPriority.h"

#include <system_error>

DISockThread::~DISockThread()
{
    stop();
}

bool DISockThread::createSuspended()
{
    if (thread_.joinable())
        return false;
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
        started_ = false;
    }
    try {
        thread_ = std::thread([this] {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return started_; });
            }
            util::setCurrentThreadPriority(util::kPriorityNormal);
            InitInstance();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void DISockThread::start()
{
    std::lock_guard lock(mutex_);
    started_ = true;
    changed_.notify_all();
}

void DISockThread::stop()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        started_ = true;  // a thread that never started runs and sees the stop at once
        changed_.notify_all();
    }
    thread_.join();
}

bool DISockThread::isStopSignalled() const
{
    std::lock_guard lock(mutex_);
    return stop_;
}

bool DISockThread::waitStop(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return stop_; });
}
