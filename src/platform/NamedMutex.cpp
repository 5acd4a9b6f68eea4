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
    int f = ::open((folder + name + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (f < 0) {
        error = std::system_category().message(errno);
        return Result::Failed;
    }
    while (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        if (e == EINTR)
            continue;
        ::close(f);
        if (e == EWOULDBLOCK)
            return Result::Held;
        error = std::system_category().message(e);
        return Result::Failed;
    }
    fd = f;
    return Result::Acquired;
}

void NamedMutex::release()
{
    if (fd >= 0) {
        ::close(fd);  // closing drops the lock
        fd = -1;
    }
}
