#include "platform/ProcMonUtil.h"

#include "util/SystemUtil.h"

#include "platform/NamedMutex.h"
#include "platform/Process.h"
#include "platform/WindowMessage.h"
#include "util/FileUtil.h"
#include "util/Logger.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kWatchdogName = "ProcessMonitor.exe";


} // namespace

ProcMonUtil::ProcMonUtil(std::string name_, int message_, std::string programFolder_)
    : name(std::move(name_)), message(message_), programFolder(std::move(programFolder_))
{
    if (programFolder.empty())
        programFolder = FileUtil::getFolder(util::getModulePath());
}

ProcMonUtil::~ProcMonUtil()
{
    mutex.reset();
    // Only a watchdog this object started is stopped: a second instance
    // shares the name with the running one and must leave its watchdog.
    if (message != 0 && started)
        stopMonitor();
    started = false;
}

bool ProcMonUtil::holdsMutex() const
{
    return mutex && mutex->isHeld();
}

bool ProcMonUtil::createMutex(Logger* logger)
{
    mutexError.clear();
    if (holdsMutex())
        return false;
    auto m = std::make_unique<NamedMutex>();
    switch (m->create(name)) {
    case NamedMutex::Result::Acquired:
        mutex = std::move(m);
        return true;
    case NamedMutex::Result::Held:
        return false;
    case NamedMutex::Result::Failed:
        mutexError = m->errorText().empty() ? std::string("unknown error") : m->errorText();
        if (logger)
            logger->write(Logger::kError, "failed to create mutex\n" + m->errorText());
        return false;
    }
    return false;
}

bool ProcMonUtil::startMonitor()
{
    if (started || message == 0)
        return false;
    const std::string watchdog = FileUtil::addBackslash(programFolder) + kWatchdogName;
    struct stat st {};
    if (::stat(watchdog.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(watchdog.c_str(), X_OK) != 0)
        return false;
    const std::vector<std::string> arguments = {
        "-fn", FileUtil::getFileName(util::getModulePath(), false) + ".exe", "-mn", name, "-msg", std::to_string(message)};
    started = util::launchProcess(watchdog, arguments);
    return started;
}

void ProcMonUtil::stopMonitor()
{
    if (message != 0)
        MFCUtil::sendToWindow("Monitor_" + name, static_cast<std::uint32_t>(message), 0, 0, true, 0, nullptr);
    started = false;
}
