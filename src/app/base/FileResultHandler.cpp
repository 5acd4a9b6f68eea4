#include "app/base/FileResultHandler.h"

#include <cerrno>

#include <unistd.h>

FileResultHandler::FileResultHandler(int fd_, const std::string& name) : fd(fd_), notFoundText("file not found : " + name)
{
}

void FileResultHandler::onLine(const std::string& line)
{
    std::string out = line;
    out += '\n';
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0 && !writeFailed) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno != EINTR)
                writeFailed = true;
            continue;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    lastLine = line;
    anyLine = true;
}
