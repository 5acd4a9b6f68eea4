#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "launcher/LaunchRequest.h"
#include "platform/NamedSharedMemory.h"
#include "platform/PathKey.h"
#include "platform/RuntimeFolder.h"
#include "platform/WindowMessage.h"
#include "util/SystemUtil.h"

#include "PeerProcess.h"
#include "StandInViewer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <signal.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class LauncherTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        ::setenv("QX_VIEWER_LOG", (tmp / "viewer.log").c_str(), 1);
        ASSERT_FALSE(util::runtimeFolder().empty());
        fs::create_directories(tmp / "prog");
        fs::copy_file(util::getModuleFolder("QXClient"), tmp / "prog/QXClient");
        const fs::path viewer = tmp.write("prog/QXImage", kStandInViewer);
        fs::permissions(viewer, fs::perms::owner_all);
        tmp.write("prog/QXLocal.ini", "[GENERAL]\n");
    }
    void TearDown() override
    {
        // Whatever still runs is asked to end.
        MFCUtil::sendToWindow("L_QXIMAGE_LWND", 0x408, 0, 0, false, 0, nullptr);
        for (auto& t : running)
            t.join();
    }

    // Starts the launcher on a thread; its result lands in result.
    void startLauncher(const std::vector<std::string>& arguments, PeerResult& result)
    {
        running.emplace_back(
            [this, arguments, &result] { result = runPeerProcess((tmp / "prog/QXClient").string(), arguments, {}, 60s); });
    }
    PeerResult runLauncher(const std::vector<std::string>& arguments)
    {
        return runPeerProcess((tmp / "prog/QXClient").string(), arguments, {}, 60s);
    }
    std::vector<QJsonObject> events()
    {
        std::vector<QJsonObject> out;
        std::istringstream in(TempDir::read(tmp / "viewer.log"));
        for (std::string line; std::getline(in, line);)
            out.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
        return out;
    }
    // The first event of the kind, waiting for it (bounded).
    QJsonObject waitEvent(const std::string& kind, std::chrono::milliseconds limit = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const QJsonObject& e : events())
                if (e["event"].toString().toStdString() == kind)
                    return e;
            std::this_thread::sleep_for(20ms);
        }
        return {};
    }
    void endViewer() { MFCUtil::sendToWindow("L_QXIMAGE_LWND", 0x408, 0, 0, false, 0, nullptr); }
    void joinAll()
    {
        for (auto& t : running)
            t.join();
        running.clear();
    }
    static std::vector<std::string> strings(const QJsonArray& a)
    {
        std::vector<std::string> out;
        for (const auto& v : a)
            out.push_back(v.toString().toStdString());
        return out;
    }
    // A small DICOM file made with DCMTK.
    void makeDicom(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        const fs::path dump = tmp.write("dump.txt", "(0008,0016) UI =SecondaryCaptureImageStorage\n"
                                                    "(0008,0018) UI [1.2.3.4]\n(0010,0010) PN [Test]\n");
        PeerResult r = runPeerProcess("dump2dcm", {dump.string(), file.string()});
        ASSERT_EQ(r.exitCode, 0) << r.error;
    }
    bool runtimeHas(const std::string& prefix)
    {
        for (const auto& e : fs::directory_iterator(util::runtimeFolder()))
            if (e.path().filename().string().rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    // The close request of a viewer-like application object of the same
    // instance, as the viewer's main frame sends it when it goes.
    int viewerCloseRequest()
    {
        tmp.write("viewerprog/QXLocal.ini", "[GENERAL]\n");
        QXApp viewer(1, 1);
        viewer.setProgramFolder((tmp / "viewerprog").string());
        if (!viewer.InitInstance())
            return -2;
        return viewer.sendCloseRequest(viewer.getClientFrameClassName(), false, 0, &LoginInfo::isTovaGoingToExit,
                                       &LoginInfo::setExitOnTova);
    }

    std::vector<std::thread> running;
};

TEST_F(LauncherTest, StudyFolderOrNothingGoesOnTheViewersCommandLine)
{
    fs::create_directories(tmp / "media1/dicom");
    tmp.write("media2/DICOMDIR", "x");
    tmp.write("media3/OTHER/index.qxx", "x");
    tmp.write("media4/index.qxx", "x");
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> argv;
    };
    auto folderCase = [&](const std::string& name, const std::string& given) {
        const std::string folder = (tmp / name).string();
        return Case{{given}, {"/File", folder, "/PathKey", util::makePathKey(folder)}};
    };
    const Case cases[] = {
        {{}, {}},
        folderCase("media1", (tmp / "media1").string()),
        folderCase("media2", (tmp / "media2/").string()),
        folderCase("media3", (tmp / "media3").string()),
        folderCase("media4", (tmp / "media4").string()),
    };
    for (const Case& c : cases) {
        fs::remove(tmp / "viewer.log");
        PeerResult launcher;
        startLauncher(c.arguments, launcher);
        const QJsonObject ready = waitEvent("ready-reply");
        EXPECT_EQ(ready["result"].toInt(), 1);
        EXPECT_EQ(strings(waitEvent("argv")["argv"].toArray()), c.argv);
        const QJsonObject record = waitEvent("record");
        EXPECT_EQ(record["size"].toInt(), 860);
        EXPECT_EQ(record["level"].toInt(), 0);
        EXPECT_EQ(record["mask"].toInt(), 0x30801);
        EXPECT_TRUE(record["password_zero"].toBool());
        EXPECT_EQ(record["mark"].toInt(), 0);
        EXPECT_FALSE(record["computer"].toString().isEmpty());
        endViewer();
        joinAll();
        EXPECT_EQ(launcher.exitCode, 0) << launcher.error;
        EXPECT_FALSE(runtimeHas("QXTova_LoginUser_Information")) << "the record goes with the launcher";
    }
}

TEST_F(LauncherTest, PlainFolderListsExactlyItsDicomFilesAndTheListGoesAtTheEnd)
{
    makeDicom(tmp / "plain/a.dcm");
    makeDicom(tmp / "plain/sub/deeper/b");
    tmp.write("plain/photo.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(200, '\0'));
    tmp.write("plain/notes.txt", std::string(300, 'n'));
    makeDicom(tmp / "outside/c.dcm");
    fs::create_directory_symlink(tmp / "outside", tmp / "plain/link");
    PeerResult launcher;
    startLauncher({(tmp / "plain").string()}, launcher);
    const QJsonObject list = waitEvent("list");
    std::vector<std::string> lines = strings(list["lines"].toArray());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{(tmp / "plain/a.dcm").string(), (tmp / "plain/sub/deeper/b").string()}));
    const fs::path listFile = list["path"].toString().toStdString();
    EXPECT_EQ(fs::status(listFile).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::exists(listFile));
    endViewer();
    joinAll();
    EXPECT_EQ(launcher.exitCode, 0) << launcher.error;
    EXPECT_FALSE(fs::exists(listFile.parent_path()));
    EXPECT_FALSE(runtimeHas("launch-"));
    EXPECT_FALSE(runtimeHas("QXTova_LoginUser_Information"));
}

TEST_F(LauncherTest, SecondLaunchForwardsItsRequestAndPosts1042)
{
    tmp.write("media/DICOMDIR", "x");
    tmp.write("other/DICOMDIR", "x");
    PeerResult first;
    startLauncher({(tmp / "media").string()}, first);
    ASSERT_FALSE(waitEvent("ready-reply").isEmpty());
    PeerResult second = runLauncher({(tmp / "other").string()});
    EXPECT_EQ(second.exitCode, 1) << second.error;  // the viewer's result
    const std::string folder = (tmp / "other").string();
    const QJsonObject request = waitEvent("copydata");
    EXPECT_EQ(request["code"].toInt(), 1038);
    EXPECT_EQ(request["text"].toString().toStdString(),
              "/File \"" + folder + "\" /PathKey " + util::makePathKey(folder));
    EXPECT_EQ(waitEvent("post")["code"].toInt(), 1042);

    // Files forwarded as a list, which is gone when the second launch ends.
    makeDicom(tmp / "plain/x.dcm");
    PeerResult third = runLauncher({(tmp / "plain").string()});
    EXPECT_EQ(third.exitCode, 100) << third.error;
    const QJsonObject list = waitEvent("list");
    EXPECT_EQ(strings(list["lines"].toArray()), std::vector<std::string>{(tmp / "plain/x.dcm").string()});
    EXPECT_FALSE(fs::exists(list["path"].toString().toStdString()));
    endViewer();
    joinAll();
}

TEST_F(LauncherTest, QuoteInAFolderNameIsRefused)
{
    fs::create_directories(tmp / "bad\"name/dicom");
    PeerResult r = runLauncher({(tmp / "bad\"name").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.error.find("cannot be opened"), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(tmp / "viewer.log"));
}

TEST_F(LauncherTest, ViewersCloseRequestEndsTheLauncher)
{
    PeerResult launcher;
    startLauncher({}, launcher);
    ASSERT_FALSE(waitEvent("ready-reply").isEmpty());
    EXPECT_EQ(viewerCloseRequest(),
              100);
    // The launcher ends at once; the stand-in (which shares its output) then.
    for (int i = 0; i < 500 && runtimeHas("L_QXCLIENT_LWND"); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(runtimeHas("L_QXCLIENT_LWND"));
    endViewer();
    joinAll();
    EXPECT_EQ(launcher.exitCode, 0) << launcher.error;
}

TEST_F(LauncherTest, LauncherStoppedFirstClosesTheViewerWhichDoesNotAskBack)
{
    PeerResult launcher;
    startLauncher({}, launcher);
    const QJsonObject client = waitEvent("client");
    ASSERT_FALSE(waitEvent("ready-reply").isEmpty());
    const int pid = client["pid"].toInt();
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitEvent("send")["code"].toInt(), 0x408);
    EXPECT_EQ(viewerCloseRequest(),
              -1);
    joinAll();
    EXPECT_EQ(launcher.exitCode, 0) << launcher.error;
    EXPECT_FALSE(waitEvent("end", 5s).isEmpty());
}

TEST(LaunchRequestTest, ArgumentsThatCannotBePassedOn)
{
    LaunchRequest r;
    std::string error;
    EXPECT_FALSE(LaunchRequest::fromArguments({"/no/such/path/anywhere"}, r, error));
    EXPECT_FALSE(LaunchRequest::fromArguments({"a\nb"}, r, error));
    EXPECT_TRUE(LaunchRequest::fromArguments({}, r, error));
    EXPECT_EQ(r.kind, LaunchRequest::Kind::Empty);
    EXPECT_TRUE(r.viewerArguments().empty());
}

} // namespace
