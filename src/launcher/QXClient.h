#pragma once

// The launcher: the client program that starts the viewer. It writes the
// login hand-over record for the viewer, starts it (or forwards its request
// to the viewer already running), answers the messages the viewer sends its
// client, and ends with the viewer.

#include "app/base/QXApp.h"
#include "launcher/LaunchRequest.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class MessageEndpoint;
class QSocketNotifier;
namespace util {
struct WindowMessage;
}

class QXClient : public QXApp {
public:
    // Message results the viewer's client answers.
    static constexpr std::int64_t kClosing = 100;
    static constexpr std::int64_t kUnknown = 110;
    // Copy-data answers that mean "not now".
    static constexpr std::int64_t kNotReady = 111;
    static constexpr std::int64_t kBusy = 114;

    struct Limits {
        std::chrono::milliseconds windowWait{15000};  // for the viewer's window
        int busyRetries = 40;                         // 111 / 114 answers
        std::chrono::milliseconds retryPause{250};
        std::chrono::milliseconds viewerEnd{10000};  // after asking it to close
    };

    QXClient();
    ~QXClient() override;

    // Runs the launcher with its arguments (without the program name) and
    // answers the process's exit code. The caller owns the Qt application
    // and has blocked SIGTERM and SIGINT in every thread.
    int run(const std::vector<std::string>& arguments);

    Limits limits;

private:
    bool writeRecord();
    int forward();
    bool startViewer();
    std::int64_t onMessage(const util::WindowMessage& m);
    void viewerReady();
    void trySendList();
    void onSignal();
    void finish(int code);
    std::int64_t sendWithRetries(std::uint32_t code, const std::string& text);

    LaunchRequest request;
    std::unique_ptr<MessageEndpoint> endpoint;
    std::string launchFolder;
    std::string listFile;
    bool listPending = false;
    bool listSending = false;
    int listTries = 0;
    bool closing = false;
    std::int64_t viewerPid = 0;
    int viewerFd = -1;
    int signalFd = -1;
    std::unique_ptr<QSocketNotifier> viewerWatch;
    std::unique_ptr<QSocketNotifier> signalWatch;
    std::jthread sender;
    int exitCode = 0;
};
