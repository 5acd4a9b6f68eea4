#include "platform/NamedMutex.h"
#include "platform/ProcMonUtil.h"
#include "platform/Process.h"
#include "platform/RuntimeFolder.h"
#include "platform/WindowMessage.h"
#include "util/Logger.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <memory>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A stand-in for the watchdog and for other programs' windows: records its
// arguments, listens as the window "Monitor_<-mn value>", records the one
// frame it receives and answers a send with QX_PEER_RESULT (mode "reply"),
// answers and stays (mode "linger") or never answers (mode "silent").
constexpr const char* kPeer = R"(#!/usr/bin/python3
import os, socket, struct, sys, time
out = os.environ['QX_PEER_OUT']
args = sys.argv[1:]
with open(out + '.args', 'w') as f:
    f.write(' '.join(args))
name = args[args.index('-mn') + 1]
mode = os.environ.get('QX_PEER_MODE', 'reply')
path = os.path.join(os.environ['XDG_RUNTIME_DIR'], 'qxv', 'Monitor_' + name)
srv = socket.socket(socket.AF_UNIX)
srv.bind(path)
srv.listen(4)
open(out + '.ready', 'w').close()
c, _ = srv.accept()
def recvn(n):
    b = b''
    while len(b) < n:
        chunk = c.recv(n - len(b))
        if not chunk:
            sys.exit(1)
        b += chunk
    return b
magic, ver, kind, code, w, l, n = struct.unpack('<4sHHIqqI', recvn(32))
payload = recvn(n).decode('utf-8')
with open(out + '.msg', 'w') as f:
    f.write('%s %d %d %d %d %d %s' % (magic.decode(), ver, kind, code, w, l, payload))
if kind == 1 and mode != 'silent':
    c.sendall(struct.pack('<4sHHIqqI', b'QXWM', 1, 3, code, int(os.environ.get('QX_PEER_RESULT', '0')), 0, 0))
if mode != 'reply':
    time.sleep(30)
c.close()
srv.close()
os.unlink(path)
)";

class PlatformTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        ::setenv("QX_PEER_OUT", (tmp / "peer").c_str(), 1);
        ::setenv("QX_PEER_MODE", "reply", 1);
        ASSERT_FALSE(util::runtimeFolder().empty());  // where the peer listens
        fs::create_directory(tmp / "bin");
        peer = tmp.write("bin/ProcessMonitor.exe", kPeer);
        fs::permissions(peer, fs::perms::owner_all);
    }
    void TearDown() override
    {
        for (auto pid : started)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }

    // Waits (bounded) until the peer listens.
    bool peerReady()
    {
        for (int i = 0; i < 1000; ++i) {
            if (fs::exists(tmp / "peer.ready"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    bool startPeer(const std::string& name)
    {
        std::int64_t pid = 0;
        if (!util::launchProcess(peer.string(), {"-mn", name}, &pid))
            return false;
        started.push_back(pid);
        return peerReady();
    }

    std::string peerText(const char* what) const { return TempDir::read(tmp / (std::string("peer.") + what)); }

    fs::path peer;
    std::vector<std::int64_t> started;
};

} // namespace

TEST_F(PlatformTest, RuntimeFolderIsPrivate)
{
    const std::string folder = util::runtimeFolder();
    EXPECT_EQ(folder, (tmp / "qxv").string() + "/");
    EXPECT_EQ(fs::status(tmp / "qxv").permissions() & fs::perms::all, fs::perms::owner_all);

    fs::permissions(tmp / "qxv", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(util::runtimeFolder(), "");  // open to others: refused
    fs::remove(tmp / "qxv");
    fs::create_directory(tmp / "elsewhere");
    fs::create_directory_symlink(tmp / "elsewhere", tmp / "qxv");
    EXPECT_EQ(util::runtimeFolder(), "");  // a link: refused

    EXPECT_FALSE(util::isValidRuntimeName(".."));
    EXPECT_FALSE(util::isValidRuntimeName("a/b"));
    EXPECT_FALSE(util::isValidRuntimeName(""));
    EXPECT_TRUE(util::isValidRuntimeName("QXIMAGE_Tova"));
}

TEST_F(PlatformTest, NamedMutexIsHeldOnce)
{
    NamedMutex first, second;
    EXPECT_EQ(first.create("QXIMAGE"), NamedMutex::Result::Acquired);
    EXPECT_EQ(second.create("QXIMAGE"), NamedMutex::Result::Held);
    EXPECT_FALSE(second.isHeld());
    NamedMutex other;
    EXPECT_EQ(other.create("QXIMAGE_Ready"), NamedMutex::Result::Acquired);
    first.release();
    EXPECT_EQ(second.create("QXIMAGE"), NamedMutex::Result::Acquired);
    NamedMutex bad;
    EXPECT_EQ(bad.create("../escape"), NamedMutex::Result::Failed);
    EXPECT_FALSE(bad.errorText().empty());
}

TEST_F(PlatformTest, NamedMutexRemovesItsFileOnReleaseAndTakesAStaleOne)
{
    const fs::path file = tmp / "qxv" / "QXIMAGE_Lock.lock";
    {
        NamedMutex held;
        ASSERT_EQ(held.create("QXIMAGE_Lock"), NamedMutex::Result::Acquired);
        EXPECT_TRUE(fs::exists(file));
        held.release();
        EXPECT_FALSE(fs::exists(file));
        NamedMutex again;
        EXPECT_EQ(again.create("QXIMAGE_Lock"), NamedMutex::Result::Acquired);
    }
    EXPECT_FALSE(fs::exists(file)) << "the destructor left the file";
    // A file left by a process that ended without releasing holds nothing.
    tmp.write("qxv/QXIMAGE_Lock.lock", "");
    NamedMutex next, other;
    EXPECT_EQ(next.create("QXIMAGE_Lock"), NamedMutex::Result::Acquired);
    EXPECT_EQ(other.create("QXIMAGE_Lock"), NamedMutex::Result::Held);
}

TEST_F(PlatformTest, SecondInstanceAndFailureLogged)
{
    ProcMonUtil a("ABC", 1091, (tmp / "bin").string()), b("ABC", 1091, (tmp / "bin").string());
    EXPECT_TRUE(a.createMutex(nullptr));
    EXPECT_FALSE(a.createMutex(nullptr));  // held already
    EXPECT_FALSE(b.createMutex(nullptr));
    EXPECT_FALSE(b.holdsMutex());

    // An unsafe runtime folder is an error, not "already running".
    fs::permissions(tmp / "qxv", fs::perms::owner_all | fs::perms::others_exec);
    Logger log(0, (tmp / "log").c_str(), "QXImage", 30);
    ProcMonUtil c("DEF", 1091, (tmp / "bin").string());
    EXPECT_FALSE(c.createMutex(&log));
    const std::string text = TempDir::read(log.dayFilePath(Logger::today()));
    EXPECT_NE(text.find(" :   ERROR : "), std::string::npos) << text;
    EXPECT_NE(text.find("failed to create mutex\n"), std::string::npos) << text;
    fs::permissions(tmp / "qxv", fs::perms::owner_all);
}

TEST_F(PlatformTest, WatchdogStartsWithArgumentsAndStops)
{
    ProcMonUtil mon("ABC", 1091, (tmp / "bin").string());
    ASSERT_TRUE(mon.startMonitor());
    EXPECT_TRUE(mon.isStarted());
    EXPECT_FALSE(mon.startMonitor());  // once only
    ASSERT_TRUE(peerReady());
    const std::string self = fs::read_symlink("/proc/self/exe").stem().string();
    EXPECT_EQ(peerText("args"), "-fn " + self + ".exe -mn ABC -msg 1091");

    mon.stopMonitor();
    EXPECT_FALSE(mon.isStarted());
    EXPECT_EQ(peerText("msg"), "QXWM 1 1 1091 0 0 ");
    EXPECT_FALSE(fs::exists(tmp / "qxv/Monitor_ABC"));  // the watchdog has ended
}

TEST_F(PlatformTest, OnlyTheObjectThatStartedTheWatchdogStopsItWhenItGoes)
{
    auto first = std::make_unique<ProcMonUtil>("ABC", 1091, (tmp / "bin").string());
    ASSERT_TRUE(first->startMonitor());
    ASSERT_TRUE(peerReady());
    {
        // A second instance's link of the same name, which started nothing.
        ProcMonUtil second("ABC", 1091, (tmp / "bin").string());
        EXPECT_FALSE(second.isStarted());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(tmp / "peer.msg"));
    first.reset();
    EXPECT_EQ(peerText("msg"), "QXWM 1 1 1091 0 0 ");
}

TEST_F(PlatformTest, NoWatchdogOrMessageZero)
{
    ProcMonUtil zero("ABC", 0, (tmp / "bin").string());
    EXPECT_FALSE(zero.startMonitor());
    zero.stopMonitor();
    EXPECT_FALSE(fs::exists(tmp / "peer.args"));

    ProcMonUtil missing("ABC", 1091, (tmp / "nothing").string());
    EXPECT_FALSE(missing.startMonitor());
    missing.stopMonitor();  // no window: ignored

    fs::permissions(peer, fs::perms::owner_read | fs::perms::owner_write);
    ProcMonUtil notExecutable("ABC", 1091, (tmp / "bin").string());
    EXPECT_FALSE(notExecutable.startMonitor());
}

TEST_F(PlatformTest, SendToWindowOutcomes)
{
    Logger log(0, (tmp / "log").c_str(), "QXImage", 30);
    EXPECT_EQ(MFCUtil::sendToWindow("Monitor_none", 1091, 0, 0, true, 0, &log), -1);
    EXPECT_EQ(MFCUtil::sendToWindow("../x", 1091, 0, 0, true, 0, &log), -1);
    std::string text = TempDir::read(log.dayFilePath(Logger::today()));
    EXPECT_NE(text.find("into ::sendMessage mess=1091 wparam=0 lparam=0 wait=true code=0"), std::string::npos) << text;
    EXPECT_NE(text.find("    >>>> can't find window..."), std::string::npos) << text;

    // A window that answers 7 and stays: the answer comes back, no wait.
    ::setenv("QX_PEER_MODE", "linger", 1);
    ::setenv("QX_PEER_RESULT", "7", 1);
    ASSERT_TRUE(startPeer("T1"));
    EXPECT_EQ(MFCUtil::sendToWindow("Monitor_T1", 42, -5, 1LL << 40, true, 0, &log), 7);
    EXPECT_EQ(peerText("msg"), "QXWM 1 1 42 -5 1099511627776 ");
}

TEST_F(PlatformTest, EveryWaitIsBounded)
{
    const MFCUtil::SendLimits shortLimits{std::chrono::milliseconds(200), std::chrono::milliseconds(200)};
    // Answers the expected result, then never ends: the wait gives up.
    ::setenv("QX_PEER_MODE", "linger", 1);
    ::setenv("QX_PEER_RESULT", "0", 1);
    ASSERT_TRUE(startPeer("T2"));
    EXPECT_EQ(MFCUtil::sendToWindow("Monitor_T2", 1091, 0, 0, true, 0, nullptr, shortLimits), 0);
    EXPECT_TRUE(fs::exists(tmp / "qxv/Monitor_T2"));  // still running

    // Never answers: no result.
    fs::remove(tmp / "peer.ready");
    ::setenv("QX_PEER_MODE", "silent", 1);
    ASSERT_TRUE(startPeer("T3"));
    EXPECT_EQ(MFCUtil::sendToWindow("Monitor_T3", 1091, 0, 0, true, 0, nullptr, shortLimits), -1);
}

TEST_F(PlatformTest, PostCarriesPayload)
{
    ASSERT_TRUE(startPeer("T4"));
    EXPECT_TRUE(MFCUtil::postToWindow("Monitor_T4", 1038, 1, 2, "/File /data/検査"));
    for (int i = 0; i < 1000 && !fs::exists(tmp / "peer.msg"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(peerText("msg"), "QXWM 1 2 1038 1 2 /File /data/検査");
    EXPECT_FALSE(MFCUtil::postToWindow("Monitor_gone", 1038, 0, 0));
}

TEST(WindowMessage, HeaderRoundTripAndLimits)
{
    util::WindowMessage m;
    m.kind = util::WindowMessage::kReply;
    m.code = 1042;
    m.wParam = -1;
    m.lParam = 1LL << 62;
    m.payload = "abc";
    const std::string frame = m.encode();
    ASSERT_EQ(frame.size(), util::WindowMessage::kHeaderSize + 3);
    util::WindowMessage back;
    std::uint32_t length = 0;
    ASSERT_TRUE(util::WindowMessage::decodeHeader(frame, back, length));
    EXPECT_EQ(back.kind, m.kind);
    EXPECT_EQ(back.code, m.code);
    EXPECT_EQ(back.wParam, m.wParam);
    EXPECT_EQ(back.lParam, m.lParam);
    EXPECT_EQ(length, 3u);

    std::string bad = frame;
    bad[0] = 'X';
    EXPECT_FALSE(util::WindowMessage::decodeHeader(bad, back, length));
    bad = frame;
    bad[6] = 9;  // unknown kind
    EXPECT_FALSE(util::WindowMessage::decodeHeader(bad, back, length));
    bad = frame;
    bad[31] = 0x7F;  // payload over the limit
    EXPECT_FALSE(util::WindowMessage::decodeHeader(bad, back, length));
    EXPECT_FALSE(util::WindowMessage::decodeHeader(frame.substr(0, 10), back, length));
}
