#include "util/AppContext.h"

#include "util/Logger.h"
#include "util/Messages.h"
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

IniFile* IAppContext::getIniFile(int)
{
    return nullptr;
}

std::string IAppContext::getWorkFolder(const std::string&)
{
    return {};
}

bool IAppContext::hasPermission(std::uint32_t)
{
    return false;
}

bool IAppContext::isCommandDisabled(int, int)
{
    return false;
}

int IAppContext::showMessage(int messageId, const std::string& arg)
{
    if (Logger* logger = getLogger()) {
        logger->write(Logger::kMessage, util::getMessage(static_cast<std::uint32_t>(messageId), arg));
    }
    return 0;
}

bool IAppContext::askPassword(const std::string&, const std::string&)
{
    return false;
}

int IAppContext::showText(const std::string& text, int style)
{
    if (Logger* logger = getLogger())
        logger->write(Logger::kMessage, text);
    return (style & 0xF) == kStyleOk ? kAnswerOk : kAnswerCancel;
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
