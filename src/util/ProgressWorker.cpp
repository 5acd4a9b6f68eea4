#include "util/ProgressWorker.h"

#include <exception>

void ProgressWorker::setWorker(std::string text, int count, void* userData, StepFunction step)
{
    text_ = std::move(text);
    count_ = count;
    userData_ = userData;
    step_ = std::move(step);
}

void ProgressWorker::setJob(std::string text, int count, void* userData, JobFunction job)
{
    text_ = std::move(text);
    count_ = count;
    userData_ = userData;
    job_ = std::move(job);
}

void ProgressWorker::setRange(int index)
{
    firstIndex_ = index;
    std::lock_guard lock(mutex_);
    lastIndex_ = index;
}

bool ProgressWorker::run()
{
    bool ok = true;
    int last = firstIndex_;
    {
        std::lock_guard lock(mutex_);
        last = lastIndex_;
    }
    // No exception leaves the worker thread: a job that throws has failed.
    try {
        if (step_) {
            for (int i = firstIndex_; i < count_; ++i) {
                if (isCancelled() || !step_(i, userData_)) {
                    last = i;
                    ok = false;
                    break;
                }
                post(kProgressMessage, 0, i);
            }
            if (ok && isCancelled()) {
                last = count_ - 1;
                ok = false;
            }
        } else if (job_) {
            ok = job_(*this, userData_);
        }
    } catch (const std::exception&) {
        ok = false;
    } catch (...) {
        ok = false;
    }
    {
        std::lock_guard lock(mutex_);
        lastIndex_ = last;
        result_ = ok;
        ended_ = true;
    }
    post(kEndMessage, 0, ok ? 1 : 0);
    return ok;
}

void ProgressWorker::postProgress(std::intptr_t wParam, std::intptr_t lParam) const
{
    post(kProgressMessage, wParam, lParam);
}

void ProgressWorker::postPosition(int position) const
{
    post(kSetPositionMessage, 0, position);
}

void ProgressWorker::interrupt()
{
    if (cancelCallback_)
        cancelCallback_(*this, userData_);
    cancel();
}

bool ProgressWorker::hasEnded() const
{
    std::lock_guard lock(mutex_);
    return ended_;
}

bool ProgressWorker::result() const
{
    std::lock_guard lock(mutex_);
    return result_;
}

int ProgressWorker::lastIndex() const
{
    std::lock_guard lock(mutex_);
    return lastIndex_;
}

void ProgressWorker::post(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) const
{
    if (poster_)
        poster_(message, wParam, lParam);
}
