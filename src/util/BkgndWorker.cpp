#include "util/BkgndWorker.h"

#include "util/ThreadPriority.h"

#include <chrono>
#include <exception>
#include <system_error>

BkgndWorker::BkgndWorker(IListener* listener) : listener_(listener) {}

BkgndWorker::~BkgndWorker()
{
    if (!thread_.joinable())
        return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        // Deleted from its own end report: joining here would wait for
        // this very thread. The thread touches only its shared state now.
        thread_.detach();
        return;
    }
    if (isRunning())
        cancel();
    thread_.join();
}

bool BkgndWorker::isRunning() const
{
    if (!thread_.joinable())
        return false;
    std::lock_guard lock(state_->mutex);
    return !state_->ended;
}

bool BkgndWorker::wait(int milliseconds)
{
    if (!thread_.joinable())
        return true;
    std::unique_lock lock(state_->mutex);
    const auto ended = [this] { return state_->ended; };
    if (milliseconds < 0) {
        state_->endedChanged.wait(lock, ended);
        return true;
    }
    return state_->endedChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), ended);
}

void BkgndWorker::forgetThread()
{
    if (thread_.joinable())
        thread_.join();
}

bool BkgndWorker::start(int parameter, int priority, std::size_t /*stackSize*/)
{
    if (isRunning())
        return false;
    forgetThread();
    cancelled_.store(false);
    {
        std::lock_guard lock(state_->mutex);
        state_->ended = false;
        state_->released = false;
    }
    auto state = state_;
    try {
        thread_ = std::thread([this, state, parameter, priority] {
            {
                std::unique_lock lock(state->mutex);
                state->endedChanged.wait(lock, [&] { return state->released; });
            }
            util::setCurrentThreadPriority(priority);
            run(parameter);
            // The worker may be gone by now (deleted in onFinished): only
            // the shared state is touched from here on.
            std::lock_guard lock(state->mutex);
            state->ended = true;
            state->endedChanged.notify_all();
        });
    } catch (const std::system_error&) {
        std::lock_guard lock(state_->mutex);
        state_->ended = true;
        return false;
    }
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->endedChanged.notify_all();
    return true;
}

int BkgndWorker::run(int parameter)
{
    WorkContext context;
    context.parameter = parameter;
    // No exception leaves the worker thread.
    try {
        doWork(context);
    } catch (const std::exception&) {
    } catch (...) {
    }
    const EndReport report{context.result, isCancelled() ? 1 : 0};
    const int result = context.result;
    try {
        onFinished(report);
    } catch (const std::exception&) {
    } catch (...) {
    }
    return result;  // this worker may have been deleted in onFinished
}

void BkgndWorker::doWork(WorkContext& context)
{
    if (listener_)
        listener_->doWork(context);
}

void BkgndWorker::onFinished(const EndReport& report)
{
    if (listener_)
        listener_->onFinished(report);
}
