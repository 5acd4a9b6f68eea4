#pragma once

// The listening side of messages between programs: the window of a class
// that other programs reach listens on runtime/<class name> (see
// WindowMessage.h for the frames). Only processes of this user are served:
// a connection of another uid is closed unanswered and logged. A frame whose
// payload is over the cap, a stream that is not frames, and a connection
// that does not finish its frame within the read limit are dropped. The
// handler runs on the endpoint's thread, one message at a time; a send or a
// copy-data request gets one reply with the handler's result, a post none.
//
// The owner opens the endpoint only while it holds its single-instance
// mutex: a socket file left there is then a dead process's and is replaced.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Logger;
namespace util {
struct WindowMessage;
}

// What one connection may send: the longest payload of a frame, and the time
// it has to finish a frame (from its start or from its last frame).
struct MessageEndpointLimits {
    std::uint32_t maxPayload = 64 * 1024;
    std::chrono::milliseconds readLimit{5000};
};

class MessageEndpoint {
public:
    using Handler = std::function<std::int64_t(const util::WindowMessage&)>;
    using Limits = MessageEndpointLimits;

    explicit MessageEndpoint(Handler handler, Logger* logger = nullptr, Limits limits = {});
    ~MessageEndpoint();
    MessageEndpoint(const MessageEndpoint&) = delete;
    MessageEndpoint& operator=(const MessageEndpoint&) = delete;

    // Listens as the window of the class; false (with errorText()) when the
    // name is unusable, the runtime folder unsafe or listening fails.
    bool listen(const std::string& className);
    void close();
    bool isListening() const;
    const std::string& errorText() const;
    // Connections refused for their uid and dropped for their frames.
    int refusedCount() const;
    int droppedCount() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
