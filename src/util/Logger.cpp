#include "util/Logger.h"

#include "util/FileUtil.h"
#include "util/TextUtil.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHeaderWidth = 58;

const char* levelName(int level)
{
    switch (level) {
    case Logger::kPerform: return "PERFORM";
    case Logger::kDebug: return "DEBUG";
    case Logger::kMessage: return "MESSAGE";
    case Logger::kWarning: return "WARNING";
    case Logger::kError: return "ERROR";
    default: return "";
    }
}

// Tightens the mode of something we own and that others could read.
void restrictMode(int fd, mode_t mode)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) != mode)
        ::fchmod(fd, mode);
}

bool parseNumber(std::string_view text, unsigned& value)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

Logger::Logger(int outputLevel_, const char* folder_, const char* filePrefix_, int keepDays_)
    : outputLevel(outputLevel_), currentDate(today()), keepDays(keepDays_)
{
    if (folder_ && *folder_) {
        fileEnabled = true;
        folder = util::trimRight(folder_);
        filePrefix = util::trimRight(filePrefix_ ? filePrefix_ : "");
        FileUtil::makeFolder(folder, 0700);
        int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            restrictMode(dirFd, 0700);
            ::close(dirFd);
        }
        std::lock_guard guard(lock);
        openDayFile();
    }
    processTag = "PID[" + std::to_string(::getpid()) + "]";
}

Logger::~Logger()
{
    if (fd >= 0)
        ::close(fd);
}

std::chrono::year_month_day Logger::today()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    return std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                       std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                       std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

std::string Logger::dayFilePath(std::chrono::year_month_day date) const
{
    char name[32];
    std::snprintf(name, sizeof name, "_%04d%02u%02u.log", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return FileUtil::addBackslash(folder) + filePrefix + name;
}

void Logger::openDayFile()
{
    if (!fileEnabled)
        return;
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    fd = ::open(dayFilePath(currentDate).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            fd = -1;
        } else {
            restrictMode(fd, 0600);
        }
    }
    removeOldLogFiles(folder, filePrefix + "_YYYYMMDD.log", keepDays, today());
}

bool Logger::needsDayFile(std::chrono::year_month_day now) const
{
    return fd < 0 || now != currentDate;
}

void Logger::writeLine(int level, const char* message, const char* tag)
{
    if (!accepts(level) || !fileEnabled)
        return;
    std::lock_guard guard(lock);
    std::chrono::year_month_day now = today();
    if (needsDayFile(now)) {
        currentDate = now;
        openDayFile();
    }
    if (fd < 0)
        return;

    std::time_t t = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&t, &local);
    char header[128];
    std::snprintf(header, sizeof header, "%04d/%02d/%02d %02d:%02d:%02d : %7s : %23s : ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, levelName(level),
                  tag && *tag ? tag : processTag.c_str());
    std::string record = header;
    for (const char* p = message ? message : ""; *p; ++p) {
        record += *p;
        if (*p == '\n')
            record.append(kHeaderWidth, ' ');
    }
    record += '\n';
    // One write per record under an exclusive lock of the file: other
    // processes appending to the same day file never split a record.
    ::flock(fd, LOCK_EX);
    FileUtil::writeAll(fd, record.data(), record.size());
    ::flock(fd, LOCK_UN);
}

void Logger::write(int level, const std::string& message, const std::string& tag)
{
    writeLine(level, message.c_str(), tag.c_str());
}

void Logger::writeFormat(int level, const char* format, ...)
{
    if (!accepts(level) || !fileEnabled || !format)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(args);
    writeLine(level, text.c_str(), nullptr);
}

namespace {
std::atomic<Logger*> processWideLogger{nullptr};
}

void Logger::setProcessLogger(Logger* logger)
{
    if (logger)
        processWideLogger.store(logger, std::memory_order_release);
}

void Logger::clearProcessLogger(Logger* logger)
{
    Logger* expected = logger;
    processWideLogger.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

Logger* Logger::processLogger()
{
    return processWideLogger.load(std::memory_order_acquire);
}

Logger* Logger::createWadoLogger(int level, const char* folder_, const char* prefix, int days)
{
    wadoLogger.reset();
    wadoLogger = std::make_unique<Logger>(level, folder_, prefix, days);
    return wadoLogger.get();
}

Logger* Logger::createQidoLogger(int level, const char* folder_, const char* prefix, int days)
{
    qidoLogger.reset();
    qidoLogger = std::make_unique<Logger>(level, folder_, prefix, days);
    return qidoLogger.get();
}

void Logger::removeOldLogFiles(const std::string& folder, const std::string& pattern, int keepDays,
                               std::chrono::year_month_day today)
{
    if (folder.empty() || pattern.empty() || keepDays <= 0)
        return;
    // The date fields come after the prefix, which may itself hold "MM" or
    // "DD": they are looked for from the end.
    std::size_t dd = pattern.rfind("DD");
    std::size_t mm = dd == std::string::npos || dd < 2 ? std::string::npos : pattern.rfind("MM", dd - 2);
    std::size_t yyyy = mm == std::string::npos || mm < 4 ? std::string::npos : pattern.rfind("YYYY", mm - 4);
    if (yyyy == std::string::npos)
        return;
    std::string wildcard = pattern;
    wildcard.replace(yyyy, 4, "????").replace(mm, 2, "??").replace(dd, 2, "??");

    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    std::vector<std::string> old;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name.size() != wildcard.size() || !FileUtil::matchesPattern(name, wildcard))
            continue;
        unsigned y = 0, m = 0, d = 0;
        if (!parseNumber(name.substr(yyyy, 4), y) || !parseNumber(name.substr(mm, 2), m)
            || !parseNumber(name.substr(dd, 2), d) || y < 1400)
            continue;
        std::chrono::year_month_day date{std::chrono::year(static_cast<int>(y)), std::chrono::month(m),
                                         std::chrono::day(d)};
        if (!date.ok())
            continue;
        auto age = (std::chrono::sys_days(today) - std::chrono::sys_days(date)).count();
        if (age > keepDays)
            old.emplace_back(name);
    }
    for (const auto& name : old) {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            ::unlinkat(dirFd, name.c_str(), 0);
    }
    ::closedir(dir);
}
