#include "util/SystemUtil.h"

#include "util/TextUtil.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

namespace util {

namespace {

std::mutex cacheFolderMutex;
std::string cacheFolder;
std::atomic<std::int32_t> tempFileMode{0};
std::atomic<bool> commonDbUsed{false};
std::atomic<bool> commonDbUserLayout{false};

// The first limit bytes of text, never ending inside a UTF-8 sequence.
std::string cutAtCharBoundary(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    std::size_t end = limit;
    while (end > 0 && !isCharStart(static_cast<unsigned char>(text[end])))
        --end;
    return std::string(text.substr(0, end));
}

} // namespace

std::string getModulePath()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);  // the link may have been cut
    }
}

std::string getModuleFolder(std::string_view relative)
{
    std::string path = getModulePath();
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    path.resize(slash + 1);
    path += relative;
    return path;
}

std::string getModuleName()
{
    std::string path = getModulePath();
    std::string name = path.substr(path.rfind('/') + 1);  // npos + 1 == 0
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

std::string getLastErrorText()
{
    return getSystemErrorText(errno);
}

std::string getSystemErrorText(int errorNumber)
{
    const char* text = ::strerrordesc_np(errorNumber);
    return text ? std::string(text) : std::string();
}

std::string getExceptionMessage(const std::exception* exception)
{
    if (!exception)
        return {};
    return cutAtCharBoundary(exception->what(), 255);
}

std::string getLocalIPAddress()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return {};
    std::string result;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            result = text;
        break;
    }
    ::freeaddrinfo(found);
    return result;
}

void setCacheFolder(const char* folder)
{
    std::lock_guard lock(cacheFolderMutex);
    cacheFolder = folder ? folder : "";
}

std::string getCacheFolder()
{
    std::lock_guard lock(cacheFolderMutex);
    return cacheFolder;
}

void setTempFileMode(std::int32_t mode) { tempFileMode = mode; }
std::int32_t getTempFileMode() { return tempFileMode; }

void setCommonDbOptions(bool used, bool userLayout)
{
    commonDbUsed = used;
    commonDbUserLayout = userLayout;
}

bool isCommonDbUsed() { return commonDbUsed; }
bool isCommonDbUserLayout() { return commonDbUserLayout; }

} // namespace util
