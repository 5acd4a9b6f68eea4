#include "server/DicomWebExchange.h"

#include "server/http/CInetHttpThread.h"
#include "server/http/VMkRequesterDicomWeb.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/StopWatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

DicomWebExchange::DicomWebExchange(Logger* log, SubLog which)
    : log_(log), sub_(log ? (which == kQido ? log->qidoLogger.get() : log->wadoLogger.get()) : nullptr)
{
}

void DicomWebExchange::writeBoth(int level, const std::string& line) const
{
    if (log_)
        log_->write(level, line);
    writeSub(level, line);
}

void DicomWebExchange::writeSub(int level, const std::string& line) const
{
    if (sub_)
        sub_->write(level, line);
}

bool DicomWebExchange::run(VMkRequesterDicomWeb& requester, const std::string& url, bool errorToLogOnly) const
{
    const auto failed = [&]() {
        const CInetHttpThread::Result* result = requester.getResult();
        if (!result || result->kind == 0)
            return false;
        const std::string line = "ErrCode=[" + std::to_string(result->kind) + "], ErrorMsg=[" +
                                 CInetHttpThread::getErrorText(*result) + "]";
        if (errorToLogOnly) {
            if (log_)
                log_->write(Logger::kError, line);
        } else {
            writeBoth(Logger::kDebug, line);
        }
        return true;
    };
    try {
        util::StopWatch watch;
        requester.setRunsOnCaller(true);
        requester.request("", url);
        requester.wait();
        char elapsed[48];
        std::snprintf(elapsed, sizeof elapsed, "%9.4f", watch.elapsedMs());
        writeBoth(Logger::kDebug,
                  "elapsed=" + std::string(elapsed) + "[msec]param=[" + requester.getHeaders() + "]req=[" + url + "]");
    } catch (...) {
        // Only what the exchange itself reports decides.
    }
    return !failed();
}

std::string DicomWebExchange::copyPath(const std::string& name) const
{
    return sub_ ? sub_->getFolder() + "/" + name : std::string();
}

bool DicomWebExchange::saveCopy(const std::string& name, const void* data, std::size_t size) const
{
    if (!sub_ || sub_->getFolder().empty() || !FileUtil::makeFolder(sub_->getFolder(), 0700))
        return false;
    return writeFileAtomically(copyPath(name), data, size);
}

std::string DicomWebExchange::localTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

std::string DicomWebExchange::fileSafe(const std::string& uid)
{
    std::string out = uid;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '.' || u == '-'))
            c = '_';
    }
    return out;
}

bool DicomWebExchange::isPlainUid(const std::string& uid)
{
    if (uid.empty() || uid.size() > 64 || uid.front() == '.' || uid.back() == '.' ||
        uid.find("..") != std::string::npos)
        return false;
    for (const char c : uid)
        if (!((c >= '0' && c <= '9') || c == '.'))
            return false;
    return true;
}

std::string DicomWebExchange::baseWithSlash(const std::string& base)
{
    std::string out = base;
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    return out + "/";
}

bool DicomWebExchange::writeFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    if (path.empty())
        return false;
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    bool ok = true;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        ok = false;
    if (ok && std::rename(name.data(), path.c_str()) == 0)
        return true;
    ::unlink(name.data());
    return false;
}
