#include "platform/ModuleInfo.h"
#include "platform/Process.h"
#include "util/SystemUtil.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool alive(std::int64_t pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

struct ProcessTest : TempDirTest {};

} // namespace

TEST_F(ProcessTest, ArgumentsReachTheProgramUnchanged)
{
    const fs::path out = tmp / "args";
    int exitCode = -5, error = -5;
    // Each argument arrives whole; nothing is read by a shell.
    ASSERT_TRUE(util::runProcessAndWait(
        "/usr/bin/python3", {"-c", "import sys; open(sys.argv[1], 'w').write('|'.join(sys.argv[2:]))", out.string(),
                             "a b", "$(echo x)", "\"q\"", "検査"},
        1, &exitCode, &error));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(TempDir::read(out), "a b|$(echo x)|\"q\"|検査");
}

TEST_F(ProcessTest, RunAndWaitReportsExitCodesAndStartErrors)
{
    int exitCode = 0, error = 0;
    EXPECT_TRUE(util::runProcessAndWait("/usr/bin/python3", {"-c", "raise SystemExit(3)"}, 1, &exitCode, &error));
    EXPECT_EQ(exitCode, 3);
    EXPECT_TRUE(util::runProcessAndWait("/usr/bin/python3", {"-c", "import os; os.kill(os.getpid(), 9)"}, 1,
                                        &exitCode));
    EXPECT_EQ(exitCode, 128 + SIGKILL);
    EXPECT_FALSE(util::runProcessAndWait((tmp / "missing").string(), {}, 1, &exitCode, &error));
    EXPECT_EQ(error, ENOENT);
}

TEST_F(ProcessTest, RunAndWaitStopsAProgramPastItsLimit)
{
    int exitCode = 0, error = 0;
    EXPECT_FALSE(util::runProcessAndWait("/bin/sleep", {"30"}, 1, &exitCode, &error, 200ms));
    EXPECT_EQ(exitCode, -1);
    EXPECT_EQ(error, ETIMEDOUT);
}

TEST_F(ProcessTest, LaunchWaitingUntilIdle)
{
    std::int64_t pid = 0;
    // A program that keeps running has started: success.
    ASSERT_TRUE(util::launchProcess("/bin/sleep", {"30"}, true, true, true, &pid, 200ms));
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(alive(pid));
    ::kill(static_cast<pid_t>(pid), SIGTERM);

    EXPECT_TRUE(util::launchProcess("/bin/true", {}, true, false, true, nullptr, 5s));
    EXPECT_FALSE(util::launchProcess("/bin/false", {}, true, false, true, nullptr, 5s));
    EXPECT_TRUE(util::launchProcess("/bin/false", {}, true, false, false, nullptr, 5s));  // exit not checked
    EXPECT_FALSE(util::launchProcess((tmp / "missing").string(), {}, true, false, false));
    EXPECT_FALSE(util::launchProcess((tmp / "missing").string(), {}, false, false, false));
}

// A launcher takes SIGTERM and SIGINT through a descriptor and blocks them;
// the programs it starts must still end on them.
TEST_F(ProcessTest, StartedProgramsBlockNoSignalsWhateverTheStarterBlocks)
{
    sigset_t blocked, old;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &old), 0);
    const std::string script = "import sys\n"
                               "line = [l for l in open('/proc/self/status') if l.startswith('SigBlk:')][0]\n"
                               "open(sys.argv[1], 'w').write(line.split()[1])\n";
    const fs::path waited = tmp / "waited", detached = tmp / "detached";
    int exitCode = -1;
    EXPECT_TRUE(util::runProcessAndWait("/usr/bin/python3", {"-c", script, waited.string()}, 1, &exitCode));
    EXPECT_TRUE(util::launchProcess("/usr/bin/python3", {"-c", script, detached.string()}, nullptr));
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (TempDir::read(detached).empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(TempDir::read(waited), "0000000000000000");
    EXPECT_EQ(TempDir::read(detached), "0000000000000000");
}

TEST_F(ProcessTest, LibraryHandle)
{
    util::LibraryHandle lib;
    EXPECT_EQ(lib.getProc("cos"), nullptr);
    EXPECT_EQ(lib.free(), 0);
    ASSERT_TRUE(lib.load("libm.so.6"));
    auto* cosine = reinterpret_cast<double (*)(double)>(lib.getProc("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(lib.getProc("no_such_export_here"), nullptr);
    EXPECT_EQ(lib.free(), 1);
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_FALSE(lib.load((tmp / "missing.so").string()));
    EXPECT_EQ(lib.getProc("cos"), nullptr);
}

TEST_F(ProcessTest, VersionTexts)
{
    const std::string self = util::getModulePath();
    const util::VersionStrings v = util::readVersionStrings(self);
    EXPECT_EQ(v.description, "QXImage");
    EXPECT_FALSE(v.productVersion.empty());
    const std::string text = util::getFileVersionText(self);
    EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 3) << text;
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(util::getModuleVersion(fs::path(self).filename().string()).productVersion, v.productVersion);

    tmp.write("QXUser.ini", "[A]\n");
    tmp.write("QXUser.INI", "[A]\n");
    EXPECT_EQ(util::getFileVersionText((tmp / "QXUser.ini").string()), "0.0.0.0");
    EXPECT_EQ(util::getFileVersionText((tmp / "QXUser.INI").string()), "");  // read like any file
    EXPECT_EQ(util::readVersionStrings("/bin/true").productVersion, "");
    EXPECT_EQ(util::getModuleVersion("libm.so.6").description, "");
    EXPECT_EQ(util::getModuleVersion("not-loaded.so").description, "");
}

TEST_F(ProcessTest, SpecialFolders)
{
    std::string path = "unchanged";
    EXPECT_FALSE(util::getSpecialFolder(0x7777, path));
    EXPECT_EQ(path, "unchanged");
    ASSERT_TRUE(util::getSpecialFolder(util::kFolderProfile, path));
    EXPECT_FALSE(path.empty());
    ASSERT_TRUE(util::getSpecialFolder(util::kFolderAppData, path));
    EXPECT_FALSE(path.empty());
}
