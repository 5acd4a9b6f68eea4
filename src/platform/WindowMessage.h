#pragma once

// Messages to the windows of other programs. A window that other programs may
// reach listens on a local socket named after its window class in the runtime
// folder; every message is one frame (all numbers little-endian):
//
//   magic "QXWM" | version u16 (1) | kind u16 | code u32 | wParam i64 |
//   lParam i64 | payload length u32 | payload (UTF-8, at most kMaxPayload)
//
// kind 1 "send" waits for one reply frame (kind 3, same code, the result in
// wParam); kind 2 "post" gets none. Kind 4 "copy data" carries a request
// code of its own (they overlap with message numbers: 1042 is both) and a
// UTF-8 text ending in NUL as its payload, and is answered like a send.
// Pointers never cross: what a message carries is in its numbers and its
// payload.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

class Logger;

namespace util {

struct WindowMessage {
    enum Kind : std::uint16_t { kSend = 1, kPost = 2, kReply = 3, kCopyData = 4 };
    static constexpr std::size_t kHeaderSize = 32;
    static constexpr std::uint32_t kMaxPayload = 1u << 20;

    std::uint16_t kind = kSend;
    std::uint32_t code = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    std::string payload;

    std::string encode() const;
    // Reads a header; false for a wrong magic, version or kind, or a payload
    // over the limit. payloadLength tells how many bytes follow.
    static bool decodeHeader(std::string_view header, WindowMessage& message, std::uint32_t& payloadLength);
    // The text of a copy-data payload: up to its first NUL.
    std::string_view copyDataText() const;
};

// Cuts a byte stream into frames. Bytes are fed as they come; next() hands
// out whole frames. A bad header, or a payload over maxPayload (at most
// WindowMessage::kMaxPayload), spoils the stream for good.
class WindowMessageReader {
public:
    enum class Status { NeedMore, Frame, Bad };

    explicit WindowMessageReader(std::uint32_t maxPayload = WindowMessage::kMaxPayload);
    void feed(const char* data, std::size_t count);
    Status next(WindowMessage& message);
    // Bytes received that no frame has taken yet.
    std::size_t pending() const { return buffer.size() - used; }

private:
    std::string buffer;
    std::size_t used = 0;
    std::uint32_t maxPayload;
    bool bad = false;
};

// The socket path of a window class; empty when the class name is unusable
// or the runtime folder is unsafe.
std::string windowSocketPath(std::string_view className);

} // namespace util

namespace MFCUtil {

// Every wait on another program has a bound.
struct SendLimits {
    std::chrono::milliseconds reply{5000};       // for the reply frame
    std::chrono::milliseconds processEnd{5000};  // for the window's process to end
};

// Sends a message to the window of a class and returns its result; -1 when
// no window of the class is there (or it is another user's, or gives no
// reply in time). With wait set and a result equal to expected, waits (at
// most limits.processEnd) until the window's process has ended.
std::int64_t sendToWindow(const std::string& className, std::uint32_t message, std::int64_t wParam,
                          std::int64_t lParam, bool wait, std::int64_t expected, Logger* logger,
                          SendLimits limits = {});
// Sends a copy-data request (code and text, which gets its NUL here) and
// returns the window's result; -1 as sendToWindow. A text over the payload
// limit is not sent (-1).
std::int64_t sendCopyData(const std::string& className, std::uint32_t code, std::string_view text, Logger* logger,
                          std::chrono::milliseconds replyLimit = std::chrono::milliseconds(5000));
// Posts a message without waiting for it; false when no window is there.
bool postToWindow(const std::string& className, std::uint32_t message, std::int64_t wParam, std::int64_t lParam,
                  std::string_view payload = {});

} // namespace MFCUtil
