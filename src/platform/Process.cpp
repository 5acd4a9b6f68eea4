#include "platform/Process.h"

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace util {
namespace {

using Clock = std::chrono::steady_clock;

// Starts the program as our child without our open files; the system error,
// 0 on success.
int spawn(const std::string& program, const std::vector<std::string>& arguments, pid_t& pid)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (int e = posix_spawn_file_actions_init(&actions))
        return e;
    // The child starts with no signal blocked, whatever this thread blocks.
    posix_spawnattr_t attributes;
    if (int e = posix_spawnattr_init(&attributes)) {
        posix_spawn_file_actions_destroy(&actions);
        return e;
    }
    sigset_t none;
    sigemptyset(&none);
    int error = posix_spawnattr_setsigmask(&attributes, &none);
    if (error == 0)
        error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    if (error == 0)
        error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (error == 0)
        error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Waits, at most limit, for our child to end; true with its exit code when
// it did.
bool waitForChild(pid_t pid, std::chrono::milliseconds limit, int& exitCode)
{
    const auto deadline = Clock::now() + limit;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    bool ended = false;
    while (true) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            ended = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if ((r < 0 && errno != EINTR) || left <= 0)
            break;
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left));
        } else {
            ::usleep(static_cast<useconds_t>(std::min<long long>(left, 10) * 1000));
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    if (ended)
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return ended;
}

// A child that keeps running is reaped when it ends, so it never lingers as
// a zombie.
void reapLater(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

bool launchProcess(const std::string& program, const std::vector<std::string>& arguments, std::int64_t* pid)
{
    // Started as our child (so that it starts with no signal blocked, which
    // a detached start through QProcess does not give) and reaped by a
    // thread of ours when it ends.
    // A bare name is looked up in PATH.
    std::string path = program;
    if (path.find('/') == std::string::npos) {
        path = QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
        if (path.empty())
            return false;
    }
    pid_t child = 0;
    if (spawn(path, arguments, child) != 0)
        return false;
    if (pid)
        *pid = child;
    reapLater(child);
    return true;
}

bool launchProcess(const std::string& program, const std::vector<std::string>& arguments, bool waitUntilIdle,
                   bool /*show*/, bool checkExit, std::int64_t* pid, std::chrono::milliseconds settle)
{
    if (!waitUntilIdle)
        return launchProcess(program, arguments, pid);
    pid_t child = 0;
    if (spawn(program, arguments, child) != 0)
        return false;
    if (pid)
        *pid = child;
    int exitCode = 0;
    if (!waitForChild(child, settle, exitCode)) {
        reapLater(child);
        return true;  // started and still running
    }
    return !checkExit || exitCode == 0;
}

bool runProcessAndWait(const std::string& program, const std::vector<std::string>& arguments, int /*showState*/,
                       int* exitCode, int* errorCode, std::chrono::milliseconds limit)
{
    pid_t child = 0;
    const int error = spawn(program, arguments, child);
    if (errorCode)
        *errorCode = error;
    if (error != 0)
        return false;
    int code = -1;
    if (waitForChild(child, limit, code)) {
        if (exitCode)
            *exitCode = code;
        return true;
    }
    ::kill(child, SIGTERM);
    if (!waitForChild(child, std::chrono::seconds(2), code)) {
        ::kill(child, SIGKILL);
        if (!waitForChild(child, std::chrono::seconds(2), code))
            reapLater(child);
    }
    if (exitCode)
        *exitCode = -1;
    if (errorCode)
        *errorCode = ETIMEDOUT;
    return false;
}

} // namespace util
