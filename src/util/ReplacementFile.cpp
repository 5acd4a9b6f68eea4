#include "util/ReplacementFile.h"

#include "util/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSuffixLength = 8;
constexpr char kSuffixDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string randomSuffix()
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::string s;
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        s += kSuffixDigits[engine() % 36];
    return s;
}

fs::path folderOf(const fs::path& target)
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

bool isSuffixCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

} // namespace

ReplacementFile::ReplacementFile(const fs::path& target_, mode_t mode) : target(target_)
{
    removeStaleTemporaries(target);
    const fs::path folder = folderOf(target);
    const std::string prefix = "." + target.filename().string() + ".";
    for (int i = 0; i < 16; ++i) {
        temporary = folder / (prefix + randomSuffix());
        fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 07777);
        if (fd >= 0 || errno != EEXIST)
            break;
    }
    if (fd < 0) {
        fail(Step::create, errno);
        temporary.clear();
        return;
    }
    // The lock tells later writers that this temporary is alive; a second
    // descriptor keeps it while the first is closed before the rename.
    lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lockFd >= 0)
        (void)::flock(lockFd, LOCK_EX | LOCK_NB);
    // The umask takes bits off the creation mode; the file gets the mode asked for.
    if (::fchmod(fd, mode & 07777) != 0) {
        fail(Step::create, errno);
        closeAll();
        ::unlink(temporary.c_str());
        temporary.clear();
    }
}

ReplacementFile::~ReplacementFile()
{
    closeAll();
    if (!temporary.empty())
        ::unlink(temporary.c_str());
}

void ReplacementFile::closeAll()
{
    if (fd >= 0)
        ::close(fd);
    if (lockFd >= 0)
        ::close(lockFd);
    fd = lockFd = -1;
}

bool ReplacementFile::fail(Step failed, int error)
{
    step = failed;
    errorNumber = error;
    return false;
}

bool ReplacementFile::write(const void* data, std::size_t size)
{
    if (fd < 0)
        return fail(Step::write, EBADF);
    errno = 0;
    if (!FileUtil::writeAll(fd, data, size))
        return fail(Step::write, errno != 0 ? errno : ENOSPC);
    return true;
}

bool ReplacementFile::commit(bool closeFailureFails)
{
    auto abandon = [this](Step failed, int error) {
        closeAll();
        ::unlink(temporary.c_str());
        temporary.clear();
        return fail(failed, error);
    };
    if (fd < 0)
        return fail(step == Step::none ? Step::create : step, errorNumber != 0 ? errorNumber : EBADF);
    if (::fsync(fd) != 0)
        return abandon(Step::sync, errno);
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) {
        closeError = true;
        if (closeFailureFails)
            return abandon(Step::close, errno);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return abandon(Step::rename, errno);
    temporary.clear();
    closeAll();
    if (int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    step = Step::none;
    return true;
}

std::string ReplacementFile::errorText() const
{
    return errorNumber != 0 ? std::strerror(errorNumber) : std::string();
}

bool ReplacementFile::isTemporaryName(std::string_view name, std::string_view targetName)
{
    if (targetName.empty() || name.size() != targetName.size() + 2 + kSuffixLength || name[0] != '.' ||
        name.substr(1, targetName.size()) != targetName || name[targetName.size() + 1] != '.')
        return false;
    for (char c : name.substr(targetName.size() + 2))
        if (!isSuffixCharacter(c))
            return false;
    return true;
}

int ReplacementFile::removeStaleTemporaries(const fs::path& target, std::chrono::seconds minAge)
{
    const std::string targetName = target.filename().string();
    if (targetName.empty())
        return 0;
    const fs::path folder = folderOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryName(entry->d_name, targetName))
            candidates.emplace_back(entry->d_name);
    ::closedir(dir);

    const auto now = std::chrono::system_clock::now();
    int removed = 0;
    for (const std::string& name : candidates) {
        const fs::path path = folder / name;
        const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0)
            continue;
        struct stat st {};
        // A young temporary may be one whose writer has not taken its lock yet.
        const bool candidate = ::fstat(file, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                               now - std::chrono::system_clock::from_time_t(st.st_mtime) >= minAge;
        if (candidate && ::flock(file, LOCK_EX | LOCK_NB) == 0) {
            // Still the file just checked (not renamed away and replaced).
            struct stat again {};
            if (::lstat(path.c_str(), &again) == 0 && again.st_ino == st.st_ino && again.st_dev == st.st_dev &&
                ::unlink(path.c_str()) == 0)
                ++removed;
        }
        ::close(file);
    }
    return removed;
}
