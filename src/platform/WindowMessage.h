#pragma once

// Messages to the windows of other programs. A window that other programs may
// reach listens on a local socket named after its window class in the runtime
// folder; every message is one frame (all numbers little-endian):
//
//   magic "QXWM" | version u16 (1) | kind u16 | code u32 | wParam i64 |
//   lParam i64 | payload length u32 | payload (UTF-8, at most kMaxPayload)
//
// kind 1 "send" waits for one reply frame (kind 3, same code, the result in
// wParam); kind 2 "post" gets none. Pointers never cross: what a message
// carries is in its numbers and its payload.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

class Logger;

namespace util {

struct WindowMessage {
    enum Kind : std::uint16_t { kSend = 1, kPost = 2, kReply = 3 };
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
// Posts a message without waiting for it; false when no window is there.
bool postToWindow(const std::string& className, std::uint32_t message, std::int64_t wParam, std::int64_t lParam,
                  std::string_view payload = {});

} // namespace MFCUtil
