#pragma once
// The frame of the smoke tests that run on the real X11 platform: a private
// Xvfb server on a display it chooses itself, a QApplication on xcb over it,
// "ok"/"FAILED" lines for each check, and exit code 77 (skipped) when Xvfb is
// missing or does not start.

#include <QApplication>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace xvfb_smoke {

inline int failures = 0;

inline void check(bool ok, const std::string& what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok)
        ++failures;
}

// Xvfb on a display it chooses itself (-displayfd); the display number, or
// -1 when it does not start.
inline int startXvfb(const std::string& program, pid_t& pid)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        text += c;
    close(fds[0]);
    return text.empty() ? -1 : std::atoi(text.c_str());
}

// Runs checks() (its result is the exit code) in a QApplication on a private
// Xvfb server, which is stopped afterwards.
template <class Checks>
int runOnPrivateXvfb(int argc, char** argv, Checks checks)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        std::printf("skipped: Xvfb is missing\n");
        return 77;
    }
    pid_t server = 0;
    const int display = startXvfb(xvfb.toStdString(), server);
    if (display < 0) {
        std::printf("skipped: Xvfb does not start\n");
        return 77;
    }
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        QApplication app(argc, argv);
        result = checks();
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return result;
}

} // namespace xvfb_smoke
