#include "platform/NamedMutex.h"

#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

NamedMutex::~NamedMutex()
{
    release();
}

NamedMutex::Result NamedMutex::create(const std::string& name)
{
    error.clear();
    if (fd >= 0)
        return Result::Acquired;
    if (!util::isValidRuntimeName(name)) {
        error = "invalid mutex name [" + name + "]";
        return Result::Failed;
    }
    const std::string folder = util::runtimeFolder();
    if (folder.empty()) {
        error = "the runtime folder is missing or unsafe";
        return Result::Failed;
    }
    const std::string path = folder + name + ".lock";
    // The holder removes the file when it lets go: a lock taken on a file
    // that was removed (or replaced) meanwhile is no lock, and is tried
    // again on the file the name has now.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (f < 0) {
            error = std::system_category().message(errno);
            return Result::Failed;
        }
        int locked = 0;
        while ((locked = ::flock(f, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            const int e = errno;
            ::close(f);
            if (e == EWOULDBLOCK)
                return Result::Held;
            error = std::system_category().message(e);
            return Result::Failed;
        }
        struct stat opened {}, named {};
        if (::fstat(f, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            fd = f;
            lockPath = path;
            return Result::Acquired;
        }
        ::close(f);
    }
    error = "the lock file [" + path + "] keeps changing";
    return Result::Failed;
}

void NamedMutex::release()
{
    if (fd >= 0) {
        // Removed while still held, so that no one locks the old file.
        ::unlink(lockPath.c_str());
        ::close(fd);  // closing drops the lock
        fd = -1;
        lockPath.clear();
    }
}
