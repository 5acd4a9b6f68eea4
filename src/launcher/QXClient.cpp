#include "launcher/QXClient.h"

#include "app/base/LoginInfo.h"
#include "platform/MessageEndpoint.h"
#include "platform/NamedMutex.h"
#include "platform/Process.h"
#include "platform/RuntimeFolder.h"
#include "platform/WindowMessage.h"
#include "util/Logger.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Messages the viewer sends its client.
constexpr std::uint32_t kCloseRequest = 0x408;
constexpr std::uint32_t kViewerState = 0x412;
constexpr std::uint32_t kNotice = 0x427;
// Copy-data requests to the viewer, and the message a forwarding launch
// posts after its request.
constexpr std::uint32_t kShowImage = 1038;
constexpr std::uint32_t kOpenFileList = 1046;
constexpr std::uint32_t kForwarded = 1042;

// The rights a login gives a user the authorisation ini does not list, with
// "image".
constexpr std::uint32_t kHandOverPermissions = 0x30800 | 0x1;

std::string hostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

void tell(const std::string& text)
{
    std::cerr << "QXClient: " << text << std::endl;
}

} // namespace

QXClient::QXClient() : QXApp(1, 1) {}

QXClient::~QXClient()
{
    if (sender.joinable())
        sender.join();
    endpoint.reset();
    if (viewerFd >= 0)
        ::close(viewerFd);
    if (signalFd >= 0)
        ::close(signalFd);
    if (!launchFolder.empty()) {
        std::error_code ec;
        fs::remove_all(launchFolder, ec);
    }
}

bool QXClient::writeRecord()
{
    LoginInfo* login = getLoginInfo();
    login->level = LoginInfo::kHandOver;
    login->userId.clear();
    login->userName.clear();
    login->password.clear();
    login->permissions = kHandOverPermissions;
    login->computerName = hostName();
    login->report.clear();
    return login->writeSharedMem(getLogger(), LoginInfo::kTovaRecordName);
}

std::int64_t QXClient::sendWithRetries(std::uint32_t code, const std::string& text)
{
    // The window may still be on its way up; a busy viewer is asked again.
    const auto deadline = std::chrono::steady_clock::now() + limits.windowWait;
    int busy = 0;
    while (true) {
        const std::int64_t r = MFCUtil::sendCopyData(getMainFrameClassName(), code, text, getLogger());
        if ((r == kNotReady || r == kBusy) && ++busy <= limits.busyRetries) {
            std::this_thread::sleep_for(limits.retryPause);
            continue;
        }
        if (r == -1 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        return r;
    }
}

int QXClient::forward()
{
    std::int64_t result = 0;
    if (request.kind == LaunchRequest::Kind::FileList)
        result = sendWithRetries(kOpenFileList, listFile);
    else
        result = sendWithRetries(kShowImage, request.requestText());
    MFCUtil::postToWindow(getMainFrameClassName(), kForwarded, 0, 0);
    if (result < 0)
        tell("the running viewer did not answer");
    return result < 0 ? 1 : static_cast<int>(result & 0xFF);
}

bool QXClient::startViewer()
{
    const std::string viewer = getProgramFolder() + "QXImage";
    if (!util::launchProcess(viewer, request.viewerArguments(), &viewerPid)) {
        tell("cannot start " + viewer);
        return false;
    }
    viewerFd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(viewerPid), 0));
    if (viewerFd < 0) {
        tell("cannot watch the viewer");
        return false;
    }
    viewerWatch = std::make_unique<QSocketNotifier>(viewerFd, QSocketNotifier::Read);
    QObject::connect(viewerWatch.get(), &QSocketNotifier::activated, [this] { finish(exitCode); });
    return true;
}

std::int64_t QXClient::onMessage(const util::WindowMessage& m)
{
    if (m.kind == util::WindowMessage::kCopyData)
        return kUnknown;
    switch (m.code) {
    case kCloseRequest:
        // The viewer closes: we go with it, after the reply.
        closing = true;
        QTimer::singleShot(0, [this] { finish(0); });
        return kClosing;
    case kViewerState:
        if (m.wParam == 1)
            QTimer::singleShot(0, [this] { viewerReady(); });
        return 1;
    case kNotice:
        return 0;
    default:
        return kUnknown;
    }
}

void QXClient::viewerReady()
{
    if (listPending && !listSending)
        trySendList();
}

void QXClient::trySendList()
{
    listSending = true;
    if (sender.joinable())
        sender.join();
    const std::string className = getMainFrameClassName();
    const std::string path = listFile;
    sender = std::jthread([this, className, path] {
        const std::int64_t r = MFCUtil::sendCopyData(className, kOpenFileList, path, getLogger());
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this, r] {
            listSending = false;
            if ((r == kNotReady || r == kBusy || r == -1) && ++listTries <= limits.busyRetries) {
                QTimer::singleShot(limits.retryPause, [this] {
                    if (listPending && !listSending)
                        trySendList();
                });
                return;
            }
            listPending = false;
            if (r != 100)
                tell("the viewer did not open the files (" + std::to_string(r) + ")");
        });
    });
}

void QXClient::onSignal()
{
    signalfd_siginfo info {};
    while (::read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
    if (closing)
        return;
    closing = true;
    // Ask the viewer to close; it finds our record marked and does not ask
    // back. We end when it has gone, or after the bound.
    sendCloseRequest(getMainFrameClassName(), false, 0, &LoginInfo::isTovaGoingToExit, &LoginInfo::setExitOnTova);
    QTimer::singleShot(limits.viewerEnd, [this] { finish(0); });
}

void QXClient::finish(int code)
{
    exitCode = code;
    QCoreApplication::exit(code);
}

int QXClient::run(const std::vector<std::string>& arguments)
{
    std::string commandLine;
    for (const std::string& a : arguments)
        commandLine += (commandLine.empty() ? "" : " ") + a;
    if (!InitInstance(commandLine))
        return 1;
    std::string error;
    if (!LaunchRequest::fromArguments(arguments, request, error)) {
        tell(error);
        return 2;
    }
    if (request.kind == LaunchRequest::Kind::FileList) {
        // A private folder of this launch, removed at its end.
        const std::string runtime = util::runtimeFolder();
        if (runtime.empty()) {
            tell("the runtime folder is missing or unsafe");
            return 1;
        }
        std::string pattern = runtime + "launch-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            tell("cannot make the list folder");
            return 1;
        }
        launchFolder = pattern;
        listFile = launchFolder + "/files.txt";
        const int fd = ::open(listFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const std::string text = request.listText();
        const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0)
            ::close(fd);
        if (!written) {
            tell("cannot write the list file");
            return 1;
        }
    }

    if (isAlreadyRunning(getMutexName("QXCLIENT"), 0))
        return forward();
    if (!getInstanceMutexError().empty()) {
        tell(getInstanceMutexError());
        return 1;
    }
    if (!writeRecord()) {
        tell("cannot write the login hand-over record");
        return 1;
    }
    endpoint = std::make_unique<MessageEndpoint>([this](const util::WindowMessage& m) { return onMessage(m); },
                                                 getLogger());
    if (!endpoint->listen(getClientFrameClassName())) {
        tell(endpoint->errorText());
        return 1;
    }
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    signalFd = ::signalfd(-1, &blocked, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signalFd >= 0) {
        signalWatch = std::make_unique<QSocketNotifier>(signalFd, QSocketNotifier::Read);
        QObject::connect(signalWatch.get(), &QSocketNotifier::activated, [this] { onSignal(); });
    }
    listPending = request.kind == LaunchRequest::Kind::FileList;
    if (!startViewer())
        return 1;
    // The viewer tells us when it is ready (0x412 with 1); its ready mutex
    // held says the same when that message is missed.
    QTimer readyPoll;
    QObject::connect(&readyPoll, &QTimer::timeout, [this] {
        if (!listPending || listSending)
            return;
        NamedMutex probe;
        if (probe.create(getMutexName("QXIMAGE_Ready")) == NamedMutex::Result::Held)
            trySendList();
    });
    readyPoll.start(200);
    const int code = QCoreApplication::exec();
    readyPoll.stop();
    endpoint.reset();
    loginInfo.reset();  // the record goes with us
    return code;
}
