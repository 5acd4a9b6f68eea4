#include "MeasuredChild.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kArgument = "QX_MEASURED_ARGUMENT";
constexpr const char* kReport = "QX_MEASURED_REPORT";

long maxResidentKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

ChildUsage runMeasuredChild(const std::string& test, const std::string& argument)
{
    TempDir folder;
    const std::string report = (folder.path() / "report").string();
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with(std::string(kArgument) + "=") && !entry.starts_with(std::string(kReport) + "="))
            environment.push_back(entry);
    }
    environment.push_back(std::string(kArgument) + "=" + argument);
    environment.push_back(std::string(kReport) + "=" + report);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {self.data(), filter.data(), nullptr};
    // The child's own test report would only clutter ours.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ChildUsage usage;
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return usage;
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(report);
    if (in >> usage.extraKiB >> usage.seconds) {
        std::getline(in >> std::ws, usage.outcome);
        usage.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return usage;
}

const char* measuredChildArgument()
{
    return std::getenv(kArgument);
}

MeasuredRun::MeasuredRun() : startKiB(maxResidentKiB()), startSeconds(now()) {}

void MeasuredRun::report(const std::string& outcome) const
{
    const double seconds = now() - startSeconds;
    const long extra = maxResidentKiB() - startKiB;
    if (const char* path = std::getenv(kReport)) {
        std::ofstream out(path);
        out << extra << ' ' << seconds << ' ' << outcome << '\n';
    }
}

bool memoryBoundsApply()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}
