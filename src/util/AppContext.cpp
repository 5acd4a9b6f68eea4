#include "util/AppContext.h"

#include "util/ProgressWorker.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace {
std::atomic<IAppContext*> current{nullptr};
}

IAppContext::~IAppContext() = default;

bool IAppContext::runProgress(const std::shared_ptr<ProgressWorker>& job)
{
    return util::runProgressOnThread(job);
}

namespace util {

IAppContext* appContext()
{
    return current;
}

void setAppContext(IAppContext* context)
{
    current = context;
}

Logger* appLogger()
{
    IAppContext* c = current;
    return c ? c->getLogger() : nullptr;
}

bool runProgress(const std::shared_ptr<ProgressWorker>& job)
{
    if (!job)
        return false;
    IAppContext* c = current;
    return c ? c->runProgress(job) : runProgressOnThread(job);
}

bool runProgressOnThread(const std::shared_ptr<ProgressWorker>& job)
{
    if (!job)
        return false;
    try {
        std::thread worker([job] { job->run(); });
        worker.join();
    } catch (const std::system_error&) {
        return false;  // no thread: the job never ran
    }
    return job->result();
}

} // namespace util
