#include "platform/WindowMessage.h"

#include "platform/RuntimeFolder.h"
#include "util/Logger.h"
#include "util/MemVMkStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace util {

namespace {

constexpr char kMagic[4] = {'Q', 'X', 'W', 'M'};
constexpr std::uint16_t kVersion = 1;

} // namespace

std::string WindowMessage::encode() const
{
    MemVMkStream s(false);
    s.write(kMagic, sizeof kMagic);
    s.writeU16(kVersion);
    s.writeU16(kind);
    s.writeU32(code);
    s.writeU64(static_cast<std::uint64_t>(wParam));
    s.writeU64(static_cast<std::uint64_t>(lParam));
    s.writeU32(static_cast<std::uint32_t>(payload.size()));
    s.writeText(payload);
    return std::string(s.buffer().begin(), s.buffer().end());
}

bool WindowMessage::decodeHeader(std::string_view header, WindowMessage& message, std::uint32_t& payloadLength)
{
    if (header.size() < kHeaderSize || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return false;
    MemVMkStream s(false);
    s.attach(reinterpret_cast<const std::uint8_t*>(header.data()), kHeaderSize);
    s.seek(sizeof kMagic, SeekOrigin::Begin);
    if (s.readU16() != kVersion)
        return false;
    message.kind = s.readU16();
    if (message.kind < kSend || message.kind > kCopyData)
        return false;
    message.code = s.readU32();
    std::uint64_t w = s.readU32();
    w |= std::uint64_t{s.readU32()} << 32;
    std::uint64_t l = s.readU32();
    l |= std::uint64_t{s.readU32()} << 32;
    message.wParam = static_cast<std::int64_t>(w);
    message.lParam = static_cast<std::int64_t>(l);
    payloadLength = s.readU32();
    return payloadLength <= kMaxPayload;
}

std::string_view WindowMessage::copyDataText() const
{
    std::string_view text(payload);
    return text.substr(0, text.find('\0'));
}

WindowMessageReader::WindowMessageReader(std::uint32_t limit)
    : maxPayload(std::min(limit, WindowMessage::kMaxPayload))
{
}

void WindowMessageReader::feed(const char* data, std::size_t count)
{
    if (bad)
        return;
    if (used > 0 && used == buffer.size()) {
        buffer.clear();
        used = 0;
    }
    buffer.append(data, count);
}

WindowMessageReader::Status WindowMessageReader::next(WindowMessage& message)
{
    if (bad)
        return Status::Bad;
    if (pending() < WindowMessage::kHeaderSize) {
        // Any prefix of the magic may still become a frame.
        std::size_t n = std::min(pending(), sizeof kMagic);
        if (std::memcmp(buffer.data() + used, kMagic, n) != 0) {
            bad = true;
            return Status::Bad;
        }
        return Status::NeedMore;
    }
    std::uint32_t length = 0;
    std::string_view header(buffer.data() + used, WindowMessage::kHeaderSize);
    if (!WindowMessage::decodeHeader(header, message, length) || length > maxPayload) {
        bad = true;
        return Status::Bad;
    }
    if (pending() - WindowMessage::kHeaderSize < length)
        return Status::NeedMore;
    message.payload.assign(buffer, used + WindowMessage::kHeaderSize, length);
    used += WindowMessage::kHeaderSize + length;
    if (used == buffer.size()) {
        buffer.clear();
        used = 0;
    } else if (used > 4096 && used > buffer.size() / 2) {
        buffer.erase(0, used);
        used = 0;
    }
    return Status::Frame;
}

std::string windowSocketPath(std::string_view className)
{
    if (!isValidRuntimeName(className))
        return {};
    std::string folder = runtimeFolder();
    return folder.empty() ? std::string() : folder + std::string(className);
}

} // namespace util

namespace MFCUtil {
namespace {

using Clock = std::chrono::steady_clock;

class Socket {
public:
    Socket() : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd;
};

// Connects to the window's socket; false when no window of ours is there.
bool connectToWindow(Socket& s, const std::string& className, pid_t& peer)
{
    const std::string path = util::windowSocketPath(className);
    sockaddr_un addr {};
    if (s.fd < 0 || path.empty() || path.size() >= sizeof addr.sun_path)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // Non-blocking, so a window whose queue is full counts as not there
    // instead of holding us; then blocking with a bound on every send.
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        return false;
    int flags = ::fcntl(s.fd, F_GETFL);
    timeval limit{5, 0};
    if (flags < 0 || ::fcntl(s.fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || ::setsockopt(s.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0)
        return false;
    ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(s.fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || cred.uid != ::geteuid())
        return false;
    peer = cred.pid;
    return true;
}

// Runs step(bytesDoneSoFar) until count bytes are done; a step returns the
// bytes it did, 0 or less to give up (interruptions are retried).
template <class Step>
bool transferAll(std::size_t count, Step step)
{
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool sendAll(int fd, const std::string& bytes)
{
    return transferAll(bytes.size(), [&](std::size_t done) {
        return ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    });
}

bool receiveAll(int fd, char* buffer, std::size_t count, Clock::time_point deadline)
{
    return transferAll(count, [&](std::size_t done) -> ssize_t {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r <= 0)
            return r;  // interrupted (retried) or timed out
        return ::recv(fd, buffer + done, count - done, 0);
    });
}

// Waits, within the limit, for a process that is not our child to end.
void waitForProcessEnd(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        while (true) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) != -1 || errno != EINTR)
                break;
        }
        ::close(pidfd);
        return;
    }
    while (Clock::now() < deadline && ::kill(pid, 0) == 0)
        ::usleep(10000);
}

void log(Logger* logger, const char* format, auto... args)
{
    if (logger && logger->accepts(Logger::kDebug))
        logger->writeFormat(Logger::kDebug, format, args...);
}

// Sends one frame that wants a reply and reads the reply's result; none when
// no window is there or no fitting reply comes within the limit.
std::optional<std::int64_t> exchange(const std::string& className, const util::WindowMessage& m, Logger* logger,
                      std::chrono::milliseconds replyLimit, pid_t& peer)
{
    Socket s;
    if (!connectToWindow(s, className, peer)) {
        log(logger, "%s", "    >>>> can't find window...");
        return std::nullopt;
    }
    if (!sendAll(s.fd, m.encode()))
        return std::nullopt;
    const auto deadline = Clock::now() + replyLimit;
    char header[util::WindowMessage::kHeaderSize];
    util::WindowMessage reply;
    std::uint32_t length = 0;
    if (!receiveAll(s.fd, header, sizeof header, deadline)
        || !util::WindowMessage::decodeHeader(std::string_view(header, sizeof header), reply, length)
        || reply.kind != util::WindowMessage::kReply || reply.code != m.code || length != 0) {
        log(logger, "%s", "    >>>> no reply");
        return std::nullopt;
    }
    log(logger, "    >>>> return result is %lld", static_cast<long long>(reply.wParam));
    return reply.wParam;
}

} // namespace

std::int64_t sendToWindow(const std::string& className, std::uint32_t message, std::int64_t wParam,
                          std::int64_t lParam, bool wait, std::int64_t expected, Logger* logger, SendLimits limits)
{
    log(logger, "into ::sendMessage mess=%u wparam=%lld lparam=%lld wait=%s code=%lld", message,
        static_cast<long long>(wParam), static_cast<long long>(lParam), wait ? "true" : "false",
        static_cast<long long>(expected));
    util::WindowMessage m;
    m.kind = util::WindowMessage::kSend;
    m.code = message;
    m.wParam = wParam;
    m.lParam = lParam;
    pid_t peer = 0;
    const std::optional<std::int64_t> reply = exchange(className, m, logger, limits.reply, peer);
    if (!reply)
        return -1;
    const std::int64_t result = *reply;
    if (wait && result == expected) {
        log(logger, "    >>>> wait for end process[%d]", static_cast<int>(peer));
        waitForProcessEnd(peer, limits.processEnd);
        log(logger, "%s", "    <<<< exit ::sendMessage");
    }
    return result;
}

std::int64_t sendCopyData(const std::string& className, std::uint32_t code, std::string_view text, Logger* logger,
                          std::chrono::milliseconds replyLimit)
{
    if (text.size() >= util::WindowMessage::kMaxPayload)
        return -1;
    log(logger, "into ::sendCopyData code=%u length=%zu", code, text.size());
    util::WindowMessage m;
    m.kind = util::WindowMessage::kCopyData;
    m.code = code;
    m.payload.reserve(text.size() + 1);
    m.payload.append(text);
    m.payload.push_back('\0');
    pid_t peer = 0;
    return exchange(className, m, logger, replyLimit, peer).value_or(-1);
}

bool postToWindow(const std::string& className, std::uint32_t message, std::int64_t wParam, std::int64_t lParam,
                  std::string_view payload)
{
    if (payload.size() > util::WindowMessage::kMaxPayload)
        return false;
    Socket s;
    pid_t peer = 0;
    if (!connectToWindow(s, className, peer))
        return false;
    util::WindowMessage m;
    m.kind = util::WindowMessage::kPost;
    m.code = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.payload = std::string(payload);
    return sendAll(s.fd, m.encode());
}

} // namespace MFCUtil
