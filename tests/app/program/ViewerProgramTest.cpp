// The viewer program started for real, on the offscreen platform, with its
// own home, data and runtime folders and a program folder of its own.

#include "app/base/AppNames.h"
#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "platform/MessageEndpoint.h"
#include "platform/NamedMutex.h"
#include "platform/RuntimeFolder.h"
#include "platform/WindowMessage.h"
#include "util/SystemUtil.h"

#include "PeerProcess.h"
#include "TempDir.h"
#include "../HandOverRecord.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kReadyLine = "enabled user defined window messages.";
constexpr const char* kViewerWindow = "L_QXIMAGE_LWND";
constexpr const char* kClientWindow = "L_QXCLIENT_LWND";

// Listens as a window of another program and keeps what arrives.
class Recorder {
public:
    explicit Recorder(std::int64_t copyDataResult = 1)
        : endpoint([this, copyDataResult](const util::WindowMessage& m) {
              std::lock_guard<std::mutex> guard(lock);
              got.push_back(m);
              return m.kind == util::WindowMessage::kCopyData ? copyDataResult : 0;
          })
    {
    }
    bool listen(const std::string& name) { return endpoint.listen(name); }
    std::vector<util::WindowMessage> messages()
    {
        std::lock_guard<std::mutex> guard(lock);
        return got;
    }
    // Waits (bounded, serving the endpoints) until a message of the code
    // has come.
    bool waitFor(std::uint32_t code, std::chrono::milliseconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& m : messages())
                if (m.code == code)
                    return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return false;
    }

private:
    std::mutex lock;
    std::vector<util::WindowMessage> got;
    MessageEndpoint endpoint;
};

// Serves this process's endpoints for a while.
void pump(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ViewerProgramTest : public TempDirTest {
protected:
    static void SetUpTestSuite()
    {
        // The endpoints of the test are served by its Qt event loop.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "qx_viewer_program_tests";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    void SetUp() override
    {
        fs::create_directories(tmp / "rt");
        fs::permissions(tmp / "rt", fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (tmp / "rt").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        ::setenv("HOME", (tmp / "home").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_FALSE(util::runtimeFolder().empty());
        fs::create_directories(tmp / "prog");
        fs::create_directories(tmp / "home");
        fs::copy_file(util::getModuleFolder("QXImage"), tmp / "prog/QXImage");
        fs::copy_file(util::getModuleFolder("QXClient"), tmp / "prog/QXClient");
        writeIni("");
        work = tmp / "data" / util::workFlavourFolder(1, 1);
    }
    void TearDown() override
    {
        MFCUtil::sendToWindow(kViewerWindow, 0x408, 0, 0, false, 0, nullptr);
        for (auto& t : running)
            t.join();
    }

    void writeIni(const std::string& extra)
    {
        tmp.write("prog/QXLocal.ini", "[LOG]\nEXIST=true\nLOG_OUTPUT_LEVEL=0\n" + extra);
    }
    static fs::path writeFile(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::string prog() const { return (tmp / "prog/QXImage").string(); }
    // Runs the viewer to its end while this process serves its endpoints.
    PeerResult runViewer(const std::vector<std::string>& arguments)
    {
        std::atomic<bool> done{false};
        PeerResult result;
        std::thread t([&] {
            result = runPeerProcess(prog(), arguments, {}, 60s);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        t.join();
        return result;
    }
    void startViewer(const std::vector<std::string>& arguments, PeerResult& result)
    {
        running.emplace_back([this, arguments, &result] { result = runPeerProcess(prog(), arguments, {}, 60s); });
    }
    void joinAll()
    {
        for (auto& t : running)
            t.join();
        running.clear();
    }
    // The login hand-over record the launcher writes, held by this process.
    void writeRecord()
    {
        recordOwner = writeHandOverRecord(tmp / "prog");
        ASSERT_NE(recordOwner, nullptr);
    }
    std::string logText() const
    {
        std::string text;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(work / "log", ec))
            if (e.path().filename().string().rfind("QXImage_", 0) == 0)
                text += TempDir::read(e.path());
        return text;
    }
    bool waitLog(const std::string& part, std::chrono::milliseconds limit = 30s) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (logText().find(part) != std::string::npos)
                return true;
            pump(50ms);
        }
        return false;
    }
    void clearLog()
    {
        std::error_code ec;
        fs::remove_all(work / "log", ec);
    }
    void endViewer(std::int64_t wParam = 0)
    {
        MFCUtil::sendToWindow(kViewerWindow, 0x408, wParam, 0, false, 0, nullptr);
    }
    static std::set<std::string> listing(const fs::path& folder)
    {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(folder, ec))
            names.insert(e.path().string());
        return names;
    }
    bool socketExists(const std::string& name) const
    {
        struct stat st {};
        return ::lstat((util::runtimeFolder() + name).c_str(), &st) == 0;
    }
    // Messages of start-up steps that have nothing to fail here.
    void expectNoPlatformFailures() const
    {
        const std::string text = logText();
        for (const char* failure : {"CRitchEdit", "ATL", "OLE"})
            EXPECT_EQ(text.find(std::string("Failed to initialize ") + failure), std::string::npos) << failure;
        EXPECT_EQ(text.find("OLEの初期化に失敗しました"), std::string::npos);
    }

    fs::path work;
    std::unique_ptr<QXApp> recordOwner;
    std::vector<std::thread> running;
};

TEST_F(ViewerProgramTest, WithoutTheHandOverRecordTheStartEndsWithMessage2023)
{
    fs::create_directories(work / "Cache");
    tmp.write("data/canary.txt", "x");
    const auto before = listing(tmp / "prog");
    const PeerResult r = runViewer({});
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0);
    const std::string text = logText();
    EXPECT_NE(text.find("QXClient"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR"), std::string::npos);
    EXPECT_EQ(text.find(kReadyLine), std::string::npos);
    EXPECT_FALSE(socketExists(kViewerWindow));
    EXPECT_EQ(listing(tmp / "prog"), before) << "nothing is written beside the program";
    EXPECT_TRUE(fs::exists(tmp / "data/canary.txt"));
    expectNoPlatformFailures();
}

TEST_F(ViewerProgramTest, AnUnsafeRuntimeFolderIsAnErrorNotAnotherInstance)
{
    fs::create_directories(tmp / "rt/qxv");
    fs::permissions(tmp / "rt/qxv", fs::perms::all);
    const PeerResult r = runViewer({"/Study", "1.2.3"});
    fs::permissions(tmp / "rt/qxv", fs::perms::owner_all);
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0);
    const std::string text = logText();
    EXPECT_NE(text.find("failed to create mutex"), std::string::npos) << text << r.error;
    EXPECT_EQ(text.find("application already started."), std::string::npos);
}

TEST_F(ViewerProgramTest, ReadyViewerPostsReadyToTheClientOnlyForAnEmptyOrLanguageOnlyCommandLine)
{
    writeRecord();
    struct Case {
        std::vector<std::string> arguments;
        bool tellsClient;
    };
    const Case cases[] = {{{}, true}, {{"/VLOCALE|en"}, true}, {{"/Study", "1.2.3"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(empty)" : c.arguments[0]);
        clearLog();
        Recorder client;
        ASSERT_TRUE(client.listen(kClientWindow));
        PeerResult viewer;
        startViewer(c.arguments, viewer);
        ASSERT_TRUE(waitLog(kReadyLine)) << logText();
        EXPECT_TRUE(socketExists(kViewerWindow));
        if (c.tellsClient) {
            ASSERT_TRUE(client.waitFor(1042));
            const auto got = client.messages();
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].kind, util::WindowMessage::kPost);
            EXPECT_EQ(got[0].wParam, 1);
        } else {
            pump(300ms);
            EXPECT_TRUE(client.messages().empty());
        }
        endViewer();
        joinAll();
        EXPECT_TRUE(viewer.finished);
        EXPECT_EQ(viewer.exitCode, 0) << viewer.error;
        EXPECT_FALSE(socketExists(kViewerWindow));
        expectNoPlatformFailures();
    }
}

TEST_F(ViewerProgramTest, SecondInstanceHandsItsCommandLineOverAndTouchesNothingOfTheFirst)
{
    // The first instance is this test: it holds the instance mutex and
    // listens as the viewer's window and as the process monitor.
    NamedMutex instance;
    ASSERT_EQ(instance.create("L_QXIMAGE_LMT"), NamedMutex::Result::Acquired);
    Recorder first;
    ASSERT_TRUE(first.listen(kViewerWindow));
    Recorder monitor;
    ASSERT_TRUE(monitor.listen("Monitor_L_QXIMAGE_LMT"));
    tmp.write("prog/ProcessMonitor.exe", "#!/bin/sh\nexit 0\n");
    fs::permissions(tmp / "prog/ProcessMonitor.exe", fs::perms::owner_all);
    const fs::path canaries[] = {writeFile(work / "Cache/canary", "c"),
                                 writeFile(work / "Temp/canary", "t")};

    struct Case {
        std::vector<std::string> arguments;
        std::string payload;
    };
    const Case cases[] = {{{"/Study", "1.2.3"}, std::string("/Study 1.2.3", 12) + '\0'}, {{}, {}}};
    std::size_t seen = 0;
    for (const Case& c : cases) {
        const PeerResult r = runViewer(c.arguments);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.error;
        const auto got = first.messages();
        if (c.payload.empty()) {
            EXPECT_EQ(got.size(), seen) << "an empty command line sends nothing";
            continue;
        }
        ASSERT_EQ(got.size(), seen + 2);
        EXPECT_EQ(got[seen].kind, util::WindowMessage::kCopyData);
        EXPECT_EQ(got[seen].code, 1038u);
        EXPECT_EQ(got[seen].payload, c.payload);
        EXPECT_EQ(got[seen + 1].kind, util::WindowMessage::kPost);
        EXPECT_EQ(got[seen + 1].code, 1042u);
        EXPECT_EQ(got[seen + 1].wParam, 0);
        seen = got.size();
    }
    EXPECT_TRUE(monitor.messages().empty()) << "the first instance's monitor keeps running";
    for (const fs::path& canary : canaries)
        EXPECT_TRUE(fs::exists(canary)) << canary;
}

TEST_F(ViewerProgramTest, TwoRealInstances)
{
    writeRecord();
    PeerResult firstResult;
    startViewer({}, firstResult);
    ASSERT_TRUE(waitLog(kReadyLine)) << logText();
    const PeerResult second = runViewer({"/Study", "1.2.3"});
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.error;
    ASSERT_TRUE(waitLog("code 1042"));
    const std::string text = logText();
    const auto copy = text.find("kind 4 code 1038 wParam 0 text [/Study 1.2.3]");
    ASSERT_NE(copy, std::string::npos) << text;
    EXPECT_GT(text.find("kind 2 code 1042", copy), copy);
    EXPECT_NE(text.find("application already started."), std::string::npos);
    endViewer();
    joinAll();
    EXPECT_EQ(firstResult.exitCode, 0) << firstResult.error;
}

TEST_F(ViewerProgramTest, OnlyTheCacheIsEmptiedAndALinkedCacheIsNotFollowed)
{
    writeRecord();
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "folder");
        std::error_code ec;
        fs::remove_all(work / "Cache", ec);
        fs::create_directories(work);
        writeFile(work / "beside.txt", "stays");
        if (linked) {
            tmp.write("outside/keep.txt", "keep");
            fs::create_directory_symlink(tmp / "outside", work / "Cache");
        } else {
            writeFile(work / "Cache/old/file", "old");
        }
        clearLog();
        PeerResult viewer;
        startViewer({}, viewer);
        ASSERT_TRUE(waitLog(kReadyLine)) << logText();
        EXPECT_FALSE(fs::is_symlink(work / "Cache"));
        EXPECT_TRUE(fs::is_directory(work / "Cache"));
        EXPECT_TRUE(fs::is_empty(work / "Cache"));
        EXPECT_TRUE(fs::exists(work / "beside.txt"));
        if (linked) {
            EXPECT_TRUE(fs::exists(tmp / "outside/keep.txt"));
        }
        endViewer();
        joinAll();
        EXPECT_EQ(viewer.exitCode, 0);
    }
}

TEST_F(ViewerProgramTest, AutosavePathUnderTheApplicationDataFolder)
{
    writeRecord();
    writeIni("[MODE]\nAUTOSAVE:PATH=%APPDATA%\\auto\\state.prs\n");
    tmp.write("data/auto/state.prs", "[READ]\nA=1\n");
    PeerResult viewer;
    startViewer({}, viewer);
    ASSERT_TRUE(waitLog(kReadyLine)) << logText();
    EXPECT_NE(logText().find("the lasted path=" + (tmp / "data/auto/state.prs").string()), std::string::npos)
        << logText();
    endViewer();
    joinAll();
}

TEST_F(ViewerProgramTest, CloseRequestDecidesWhatBecomesOfThePreviousValues)
{
    writeRecord();
    const fs::path previous = work / "QXImage_local.ini";
    struct Case {
        std::int64_t wParam;
        bool kept;
        bool rectReset;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, false}}) {
        SCOPED_TRACE(c.wParam);
        fs::create_directories(work);
        writeFile(previous, "[QXImage]\nRECT:MAIN=10,10,500,400\nMARK=1\n");
        clearLog();
        PeerResult viewer;
        startViewer({}, viewer);
        ASSERT_TRUE(waitLog(kReadyLine)) << logText();
        endViewer(c.wParam);
        joinAll();
        EXPECT_EQ(viewer.exitCode, 0) << viewer.error;
        ASSERT_EQ(fs::exists(previous), c.kept);
        if (!c.kept)
            continue;
        const std::string text = TempDir::read(previous);
        EXPECT_NE(text.find("MARK=1"), std::string::npos) << text;
        EXPECT_EQ(text.find("RECT:MAIN=10,10,500,400") == std::string::npos, c.rectReset) << text;
    }
}

// SIGTERM (a session's end) closes the viewer as a close request does: it
// ends with 0, keeps the previous values and leaves nothing in the runtime
// folder. Its process id is in its log lines.
TEST_F(ViewerProgramTest, TerminationSignalClosesTheViewerAndKeepsThePreviousValues)
{
    writeRecord();
    const fs::path previous = work / "QXImage_local.ini";
    fs::create_directories(work);
    writeFile(previous, "[QXImage]\nMARK=1\n");
    clearLog();
    // The hand-over record is this test's, as the launcher's would be.
    const std::set<std::string> before = listing(tmp / "rt");
    PeerResult viewer;
    startViewer({}, viewer);
    ASSERT_TRUE(waitLog(kReadyLine)) << logText();
    const std::string text = logText();
    const std::size_t at = text.find("PID[");
    ASSERT_NE(at, std::string::npos) << text;
    const pid_t pid = static_cast<pid_t>(std::atol(text.c_str() + at + std::strlen("PID[")));
    ASSERT_GT(pid, 1);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    joinAll();
    EXPECT_TRUE(viewer.finished);
    EXPECT_EQ(viewer.exitCode, 0) << viewer.error;
    const std::string kept = TempDir::read(previous);
    EXPECT_NE(kept.find("MARK=1"), std::string::npos) << kept;
    EXPECT_NE(kept.find("AUTORESEARCH="), std::string::npos) << "the close state was not saved\n" << kept;
    std::vector<std::string> left;
    for (const std::string& name : listing(tmp / "rt"))
        if (!fs::is_directory(name) && !before.count(name))
            left.push_back(name);
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
}

// A small DICOM file made with DCMTK.
void makeDicom(const TempDir& tmp, const fs::path& file, const std::string& instance)
{
    const fs::path dump = tmp.write("dump-" + instance + ".txt",
                                    "(0008,0016) UI =SecondaryCaptureImageStorage\n(0008,0018) UI [" + instance
                                        + "]\n(0010,0010) PN [Test^Plain]\n(0020,000d) UI [1.2.3.9]\n"
                                          "(0020,000e) UI [1.2.3.9.1]\n(0020,0013) IS [1]\n");
    fs::create_directories(file.parent_path());
    const PeerResult r = runPeerProcess("dump2dcm", {"+te", dump.string(), file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.error;
}

TEST_F(ViewerProgramTest, LauncherFileListOfAPlainFolderOpensItsFiles)
{
    makeDicom(tmp, tmp / "plain/a.dcm", "1.2.3.9.1.1");
    makeDicom(tmp, tmp / "plain/sub/b", "1.2.3.9.1.2");
    PeerResult launcher;
    running.emplace_back([this, &launcher] {
        launcher = runPeerProcess((tmp / "prog/QXClient").string(), {(tmp / "plain").string()}, {}, 60s);
    });
    ASSERT_TRUE(waitLog("opened: 1 studies, 1 series, 2 images")) << logText();
    EXPECT_NE(logText().find("kind 4 code 1046"), std::string::npos);
    endViewer();
    joinAll();
    EXPECT_EQ(launcher.exitCode, 0) << launcher.error;
}

TEST_F(ViewerProgramTest, LauncherStartOnADicomDirMediumLoadsItsStudies)
{
    const fs::path dump = tmp.write("dump.txt", "(0008,0016) UI =SecondaryCaptureImageStorage\n"
                                                "(0008,0018) UI [1.2.3.4.5]\n(0010,0010) PN [Test^Medium]\n"
                                                "(0010,0020) LO [P1]\n(0020,000d) UI [1.2.3.4]\n"
                                                "(0020,000e) UI [1.2.3.4.1]\n(0008,0060) CS [OT]\n"
                                                "(0020,0013) IS [1]\n(0008,0020) DA [20260101]\n");
    fs::create_directories(tmp / "medium/IMAGES");
    PeerResult made = runPeerProcess("dump2dcm", {"+te", dump.string(), (tmp / "medium/IMAGES/IM1").string()});
    ASSERT_EQ(made.exitCode, 0) << made.error;
    made = runPeerProcess("dcmmkdir", {"+I", "+D", (tmp / "medium/DICOMDIR").string(), "+id",
                                       (tmp / "medium").string(), "IMAGES/IM1"});
    ASSERT_EQ(made.exitCode, 0) << made.error << made.output;
    PeerResult launcher;
    running.emplace_back([this, &launcher] {
        launcher = runPeerProcess((tmp / "prog/QXClient").string(), {(tmp / "medium").string()}, {}, 60s);
    });
    ASSERT_TRUE(waitLog(kReadyLine)) << logText();
    EXPECT_NE(logText().find("opened: 1 studies, 1 series, 1 images"), std::string::npos) << logText();
    endViewer();
    joinAll();
    EXPECT_EQ(launcher.exitCode, 0) << launcher.error;
}

} // namespace
