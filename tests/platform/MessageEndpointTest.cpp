#include "platform/MessageEndpoint.h"
#include "platform/RuntimeFolder.h"
#include "platform/WindowMessage.h"
#include "util/Logger.h"

#include "PeerProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A client written from the frame description alone: magic "QXWM", then
// u16 version, u16 kind, u32 code, i64 wParam, i64 lParam, u32 length,
// payload, all little-endian.
constexpr const char* kClient = R"(
import os, socket, struct, sys, time
path = os.path.join(os.environ['XDG_RUNTIME_DIR'], 'qxv', sys.argv[1])
def connect():
    s = socket.socket(socket.AF_UNIX)
    s.settimeout(10)
    s.connect(path)
    return s
def frame(kind, code, w=0, l=0, payload=b''):
    return b'QXWM' + struct.pack('<HHIqqI', 1, kind, code, w, l, len(payload)) + payload
def reply(s):
    data = b''
    while len(data) < 32:
        part = s.recv(32 - len(data))
        if not part:
            return None
        data += part
    magic, version, kind, code, w, l, n = struct.unpack('<4sHHIqqI', data)
    assert magic == b'QXWM' and version == 1 and kind == 3 and n == 0, data
    return code, w
def closed_within(s, limit):
    start = time.monotonic()
    try:
        return s.recv(1) == b'' and time.monotonic() - start < limit
    except (ConnectionResetError, socket.timeout):
        return time.monotonic() - start < limit
mode = sys.argv[2]
if mode == 'exchange':
    s = connect()
    s.sendall(frame(1, 0x412, 1, -2))
    print('send', *reply(s))
    s.sendall(frame(2, 1042, 5, 6))
    s.sendall(frame(4, 1042, 0, 0, 'h\u00e9llo'.encode() + b'\0'))
    print('copydata', *reply(s))
    s.close()
    p = connect()
    p.sendall(frame(2, 0x427, 9, 0))
    p.shutdown(socket.SHUT_WR)
    print('post-closed', closed_within(p, 8))
elif mode == 'faults':
    s = connect()
    s.sendall(b'QXWM' + struct.pack('<HHIqqI', 1, 1, 7, 0, 0, 1 << 20))
    print('overcap', closed_within(s, 3))
    s = connect()
    s.sendall(frame(1, 7, 0, 0, b'abcdef')[:35])
    print('truncated', closed_within(s, 3))
    s = connect()
    print('silent', closed_within(s, 3))
    s = connect()
    s.sendall(b'GET / HTTP/1.0\r\n\r\n')
    print('garbage', closed_within(s, 3))
    s = connect()
    s.sendall(frame(1, 0x408))
    print('after', *reply(s))
elif mode == 'other':
    s = connect()
    try:
        s.sendall(frame(1, 0x408))
        print('other', 'closed' if reply(s) is None else 'answered')
    except ConnectionResetError:
        print('other', 'closed')
)";

class EndpointTest : public TempDirTest {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "qx_platform_tests";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        ASSERT_FALSE(util::runtimeFolder().empty());
        fs::create_directory(tmp / "log");
        logger = std::make_unique<Logger>(Logger::kDebug, (tmp / "log").c_str(), "endpoint", 7);
    }

    // Runs work on a thread while this thread serves the endpoint.
    void serveWhile(const std::function<void()>& work)
    {
        std::atomic<bool> done{false};
        std::thread t([&] {
            work();
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!done && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        t.join();
    }
    PeerResult runClient(const std::string& className, const std::string& mode, std::vector<std::string> prefix = {})
    {
        PeerResult r;
        std::vector<std::string> arguments = prefix;
        // The system's own interpreter: another user may run it too.
        const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        std::string program = python;
        if (!prefix.empty()) {
            program = prefix.front();
            arguments.erase(arguments.begin());
            arguments.push_back(python);
        }
        for (const std::string& a : {std::string("-c"), std::string(kClient), className, mode})
            arguments.push_back(a);
        serveWhile([&] { r = runPeerProcess(program, arguments, {}, 25s); });
        return r;
    }
    std::string logText()
    {
        std::string all;
        for (const auto& e : fs::recursive_directory_iterator(tmp / "log"))
            if (e.is_regular_file())
                all += TempDir::read(e.path());
        return all;
    }

    std::unique_ptr<Logger> logger;
    std::vector<util::WindowMessage> received;
    MessageEndpoint::Handler record = [this](const util::WindowMessage& m) -> std::int64_t {
        received.push_back(m);
        return m.kind == util::WindowMessage::kCopyData ? static_cast<std::int64_t>(m.payload.size())
                                                        : m.code + m.wParam;
    };
};

TEST_F(EndpointTest, IndependentClientExchangesSendPostAndCopyData)
{
    MessageEndpoint endpoint(record, logger.get());
    ASSERT_TRUE(endpoint.listen("L_TEST_WND")) << endpoint.errorText();
    struct stat st {};
    ASSERT_EQ(::lstat((util::runtimeFolder() + "L_TEST_WND").c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);

    PeerResult r = runClient("L_TEST_WND", "exchange");
    ASSERT_TRUE(r.finished) << r.error;
    EXPECT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.output, "send 1042 1043\ncopydata 1042 7\npost-closed True\n") << r.error;
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].kind, util::WindowMessage::kSend);
    EXPECT_EQ(received[0].lParam, -2);
    EXPECT_EQ(received[1].kind, util::WindowMessage::kPost);
    EXPECT_EQ(received[1].wParam, 5);
    EXPECT_EQ(received[1].lParam, 6);
    EXPECT_EQ(received[2].kind, util::WindowMessage::kCopyData);
    EXPECT_EQ(received[2].copyDataText(), "h\xc3\xa9llo");
    EXPECT_EQ(received[3].code, 0x427u);
}

TEST_F(EndpointTest, BadFramesAndSilentConnectionsAreDroppedWhileServingGoesOn)
{
    MessageEndpoint endpoint(record, logger.get(), {1024, 300ms});
    ASSERT_TRUE(endpoint.listen("L_FAULT_WND"));
    PeerResult r = runClient("L_FAULT_WND", "faults");
    EXPECT_EQ(r.output, "overcap True\ntruncated True\nsilent True\ngarbage True\nafter 1032 1032\n") << r.error;
    EXPECT_EQ(endpoint.droppedCount(), 4);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].code, 0x408u);
}

TEST_F(EndpointTest, AnotherUsersConnectionIsClosedUnansweredAndLogged)
{
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to connect as another user";
    MessageEndpoint endpoint(record, logger.get());
    ASSERT_TRUE(endpoint.listen("L_OTHER_WND"));
    // Open the way on purpose, so that only the peer check stands between.
    const std::string folder = util::runtimeFolder();
    fs::permissions(tmp.path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder + "L_OTHER_WND", fs::perms::all, fs::perm_options::add);
    PeerResult r = runClient("L_OTHER_WND", "other",
                             {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    fs::permissions(folder, fs::perms::others_exec, fs::perm_options::remove);
    EXPECT_EQ(r.output, "other closed\n") << r.error;
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(endpoint.refusedCount(), 1);
    logger.reset();
    EXPECT_NE(logText().find("connection of uid 65534"), std::string::npos) << logText();
}

TEST_F(EndpointTest, OurOwnSendingFormsGetTheirReplies)
{
    MessageEndpoint endpoint(record, logger.get());
    ASSERT_TRUE(endpoint.listen("L_OWN_WND"));
    std::int64_t sent = 0, copied = 0, tooLong = 0, missing = 0;
    bool posted = false;
    serveWhile([&] {
        sent = MFCUtil::sendToWindow("L_OWN_WND", 0x408, 2, 0, false, 0, nullptr);
        copied = MFCUtil::sendCopyData("L_OWN_WND", 1042, "/tmp/list", nullptr);
        posted = MFCUtil::postToWindow("L_OWN_WND", 1042, 0, 0);
        tooLong = MFCUtil::sendCopyData("L_OWN_WND", 1046, std::string(70000, 'x'), nullptr);
        missing = MFCUtil::sendCopyData("L_NONE_WND", 1046, "x", nullptr);
    });
    EXPECT_EQ(sent, 0x408 + 2);
    EXPECT_EQ(copied, 10);  // with its NUL
    EXPECT_TRUE(posted);
    EXPECT_EQ(tooLong, -1);  // over the endpoint's cap: dropped, no reply
    EXPECT_EQ(missing, -1);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (received.size() < 3 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].payload, std::string("/tmp/list") + '\0');
    EXPECT_EQ(received[2].kind, util::WindowMessage::kPost);
}

TEST_F(EndpointTest, ListeningReplacesAStaleSocketAndRefusesBadNames)
{
    MessageEndpoint endpoint(record, logger.get());
    tmp.write("qxv/L_STALE_WND", "left by a dead owner");
    EXPECT_TRUE(endpoint.listen("L_STALE_WND"));
    EXPECT_TRUE(endpoint.isListening());
    endpoint.close();
    EXPECT_FALSE(endpoint.isListening());
    EXPECT_FALSE(endpoint.listen("../up"));
    EXPECT_FALSE(endpoint.errorText().empty());
}

TEST(WindowMessageReaderTest, FramesArriveInPiecesAndBadStreamsStayBad)
{
    util::WindowMessage a;
    a.kind = util::WindowMessage::kCopyData;
    a.code = 1038;
    a.payload = std::string("/File x") + '\0';
    util::WindowMessage b;
    b.kind = util::WindowMessage::kPost;
    b.code = 1042;
    b.wParam = -1;
    const std::string bytes = a.encode() + b.encode();
    util::WindowMessageReader reader(64);
    std::vector<util::WindowMessage> got;
    for (char c : bytes) {
        reader.feed(&c, 1);
        util::WindowMessage m;
        while (reader.next(m) == util::WindowMessageReader::Status::Frame)
            got.push_back(m);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].copyDataText(), "/File x");
    EXPECT_EQ(got[1].wParam, -1);
    EXPECT_EQ(reader.pending(), 0u);

    util::WindowMessageReader small(4);
    const std::string big = a.encode();
    small.feed(big.data(), big.size());
    util::WindowMessage m;
    EXPECT_EQ(small.next(m), util::WindowMessageReader::Status::Bad);
    util::WindowMessageReader wrong;
    wrong.feed("QXW", 3);
    EXPECT_EQ(wrong.next(m), util::WindowMessageReader::Status::NeedMore);
    wrong.feed("X", 1);
    EXPECT_EQ(wrong.next(m), util::WindowMessageReader::Status::Bad);
    wrong.feed(bytes.data(), bytes.size());
    EXPECT_EQ(wrong.next(m), util::WindowMessageReader::Status::Bad);
}

} // namespace
