// The viewer program "QXImage". The Qt application comes first: no window
// object exists before it. Then the application object runs its start-up.
#include "app/MainFrame.h"
#include "app/QXImageApp.h"
#include "platform/WindowMessageEvent.h"

#include <QApplication>
#include <QSocketNotifier>

#include <memory>
#include <string>

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// The command line as one text, an argument with a blank in quotes, as the
// start-up splits it again.
std::string joinArguments(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.find(' ') != std::string::npos || a.empty())
            a = "\"" + a + "\"";
        text += (text.empty() ? "" : " ") + a;
    }
    return text;
}

// The signals that end the program (a session's end, Ctrl+C, a closed
// terminal), blocked in every thread and taken through a descriptor, so
// that they close the viewer the way another program's close request does:
// what the user changed is kept and nothing is left in the runtime folder.
// A second one ends the program at once.
sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

std::unique_ptr<QSocketNotifier> watchEndingSignals(QXImageApp& app)
{
    const sigset_t set = endingSignals();
    const int fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto watch = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(watch.get(), &QSocketNotifier::activated, [fd, &app] {
        static int received = 0;
        signalfd_siginfo info{};
        while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            if (++received > 1)
                ::_exit(128 + static_cast<int>(info.ssi_signo));
        if (MainFrame* frame = app.getMainFrame())
            QCoreApplication::postEvent(frame, new WindowMessageEvent(MainFrame::kCloseRequest, 0, 0));
        else
            QCoreApplication::quit();
    });
    return watch;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread blocks them.
    const sigset_t ending = endingSignals();
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    int code = 0;
    {
        QXImageApp theApp;
        if (!theApp.InitInstance(joinArguments(argc, argv))) {
            theApp.ExitInstance();
            code = theApp.startupExitCode();
        } else {
            const std::unique_ptr<QSocketNotifier> endWatch = watchEndingSignals(theApp);
            code = QApplication::exec();
            theApp.ExitInstance();
        }
    }
    return code;
}
