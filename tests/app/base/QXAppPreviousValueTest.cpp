#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "settings/IniFile.h"

#include "FileSizeLimit.h"
#include "ScriptedServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

using apptest::ScriptedServer;

// Answers the Yes/No question of a failed load as the test says.
class AskedApp : public QXApp {
public:
    using QXApp::QXApp;
    bool answer = false;
    int asked = 0;

protected:
    bool askYesNo(const std::string&) override
    {
        ++asked;
        return answer;
    }
};

class PreviousValueTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        IniFile::setRetryPolicy(0, 1);
    }
    std::unique_ptr<AskedApp> start(int standalone, int mediaViewer, const std::string& ini, bool withServer = false)
    {
        tmp.write("prog/QXLocal.ini", "[LOG]\nEXIST=true\nLOG_OUTPUT_LEVEL=0\n" + ini);
        auto app = std::make_unique<AskedApp>(standalone, mediaViewer);
        app->setProgramFolder((tmp / "prog").string());
        EXPECT_TRUE(app->InitInstance());
        if (withServer) {
            auto s = std::make_unique<ScriptedServer>();
            server = s.get();
            app->setRequester(std::move(s));
        }
        return app;
    }
    // A server-flavour application whose previous-value folder is prev/.
    std::unique_ptr<AskedApp> serverApp(int level, const std::string& user, const std::string& computer,
                                        const std::string& more = {}, bool withServer = false)
    {
        auto app = start(0, 0, "[MODE]\nPREVINIPATH=" + (tmp / "prev").string() + "\n" + more, withServer);
        app->getLoginInfo()->level = level;
        app->getLoginInfo()->userId = user;
        app->getLoginInfo()->computerName = computer;
        return app;
    }
    std::string logOf(QXApp& app)
    {
        std::string all;
        const std::string folder = app.getWorkFolder("log");
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(folder, ec))
            if (e.is_regular_file())
                all += TempDir::read(e.path());
        return all;
    }
    std::string prev(const std::string& name) { return (tmp / "prev" / name).string(); }

    ScriptedServer* server = nullptr;
};

TEST_F(PreviousValueTest, MediaViewerKeepsItsFileInTheInstanceWorkFolder)
{
    auto app = start(1, 1, "[GENERAL]\nINSTANCE=I1\n");
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    const std::string expected = app->getWorkFolder("") + "QXImage_local.ini";
    EXPECT_EQ(app->getPreviousValueIniPath(), expected);
    EXPECT_NE(expected.find("/I1L/"), std::string::npos) << expected;
    ASSERT_NE(app->getIniFile(2), nullptr);
    EXPECT_FALSE(app->getIniFile(2)->hasSection("W"));
    app->getIniFile(2)->setString("W", "rect", "1,2,3,4");
    EXPECT_TRUE(app->uploadPreviousValueIni());
    EXPECT_EQ(TempDir::read(expected), "[W]\r\nrect=1,2,3,4\r\n");
    // The next run reads it back.
    auto again = start(1, 1, "[GENERAL]\nINSTANCE=I1\n");
    ASSERT_TRUE(again->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(again->getIniFile(2)->getString("W", "rect", ""), "1,2,3,4");
}

TEST_F(PreviousValueTest, StandaloneWorkstationFallsBackToTheWorkFolderNeverBesideTheProgram)
{
    tmp.write("blocker", "a file where a folder should be");
    auto app = start(1, 0, "[MODE]\nPREVINIPATH=" + (tmp / "blocker/sub").string() + "\n");
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(app->getPreviousValueIniPath(), app->getWorkFolder("") + "QXImage.ini");
    auto made = start(1, 0, "[MODE]\nPREVINIPATH=" + (tmp / "mine").string() + "\n");
    ASSERT_TRUE(made->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(made->getPreviousValueIniPath(), (tmp / "mine/QXImage.ini").string());
}

TEST_F(PreviousValueTest, HandOverLevelUsesTheSharedFileAndAsksOnlyWhenItIsUnreadable)
{
    auto app = serverApp(0, "u1", "PC1");
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(app->getPreviousValueIniPath(), prev("QXImage.ini"));
    EXPECT_EQ(app->asked, 0);
    // A folder where the file should be cannot be read.
    fs::create_directories(prev("QXImage.ini"));
    auto unreadable = serverApp(0, "u1", "PC1");
    unreadable->answer = false;
    EXPECT_FALSE(unreadable->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(unreadable->asked, 1);
    EXPECT_EQ(unreadable->getIniFile(2), nullptr);
    EXPECT_TRUE(fs::is_directory(prev("QXImage.ini")));
}

TEST_F(PreviousValueTest, PerUserFileFoundWithoutTheComputerIsCopiedToTheComputersName)
{
    tmp.write("prev/QXImage_u1_local.ini", "[A]\nk=v\n");
    auto app = serverApp(3, "u1", "PC1");
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(app->getIniFile(2)->getString("A", "k", ""), "v");
    EXPECT_EQ(app->getPreviousValueIniPath(), prev("PC1.QXImage_u1_local.ini"));
    EXPECT_EQ(TempDir::read(prev("PC1.QXImage_u1_local.ini")), "[A]\nk=v\n");
    app.reset();
    auto again = serverApp(3, "u1", "PC1");
    EXPECT_NE(logOf(*again).find("Reading the file without computer name"), std::string::npos);
}

TEST_F(PreviousValueTest, BackupOfAnInterruptedSaveWinsAndReplacesTheFile)
{
    tmp.write("prev/PC1.QXImage_u1_local.ini", "[A]\nk=old\n");
    tmp.write("prev/PC1.QXImage_u1_local.ini.tmp", "[A]\nk=backup\n");
    auto app = serverApp(3, "u1", "PC1");
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(app->getIniFile(2)->getString("A", "k", ""), "backup");
    EXPECT_EQ(TempDir::read(prev("PC1.QXImage_u1_local.ini")), "[A]\nk=backup\n");
}

TEST_F(PreviousValueTest, MissingFilesStartFromTheDefaultFile)
{
    tmp.write("prev/QXImage_local.ini", "[D]\nk=default\n");
    auto app = serverApp(3, "u 1/x ", "");
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(app->getIniFile(2)->getString("D", "k", ""), "default");
    EXPECT_EQ(app->getPreviousValueIniPath(), prev("QXImage_u 1_x_local.ini"));
    EXPECT_TRUE(fs::exists(prev("QXImage_u 1_x_local.ini")));
}

TEST_F(PreviousValueTest, ServerStoreLoadsWithoutLocalFilesAndExitUploads)
{
    auto app = serverApp(3, "u1", "PC1", "[SERVER]\nPREVINI_UPLOAD=true\n", true);
    server->profiles["TYPE=Local&SEGMENT=PC1&NAME=QXImage_u1_local.ini&DEF=QXImage_local.ini"] = "[S]\nk=server\n";
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(app->getIniFile(2)->getString("S", "k", ""), "server");
    EXPECT_EQ(app->getPreviousValueIniPath(), "");
    EXPECT_FALSE(fs::exists(tmp / "prev"));
    app->getIniFile(2)->setString("S", "k", "changed");
    EXPECT_TRUE(app->uploadPreviousValueIni());
    ASSERT_FALSE(server->calls.empty());
    EXPECT_EQ(server->calls.back().command, "putProfile");
    EXPECT_EQ(server->calls.back().parameters, "TYPE=Local&SEGMENT=PC1&NAME=QXImage_u1_local.ini");
    EXPECT_NE(server->calls.back().body.find("k=changed"), std::string::npos);
}

TEST_F(PreviousValueTest, FailedDownloadFallsBackToLocalFilesAndStillUploads)
{
    tmp.write("prev/QXImage.ini", "[L]\nk=local\n");
    auto app = serverApp(3, "u1", "PC1", "[SERVER]\nPREVINI_UPLOAD=true\n", true);
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", false));
    EXPECT_EQ(app->getIniFile(2)->getString("L", "k", ""), "local");
    EXPECT_TRUE(app->uploadPreviousValueIni());
    EXPECT_EQ(server->calls.back().command, "putProfile");
    EXPECT_EQ(server->calls.back().parameters, "TYPE=Local&NAME=QXImage_local.ini");
    // An upload that fails is logged; nothing else is tried.
    server->down = true;
    EXPECT_TRUE(app->uploadPreviousValueIni());
    EXPECT_EQ(TempDir::read(prev("QXImage.ini")), "[L]\nk=local\n");
    EXPECT_NE(logOf(*app).find("can't upload previous value file"), std::string::npos);
}

TEST_F(PreviousValueTest, PushedValuesMergeOnlyWhenNewer)
{
    for (const char* mente : {"3", "4"}) {
        tmp.write("prev/QXImage.ini", "[file]\nmente=3\n[A]\nk=local\n");
        auto app = serverApp(3, "u1", "", {}, true);
        server->profiles["NAME=QXImage_local_All.ini"] = std::string("[file]\nmente=") + mente + "\n[A]\nk=pushed\n";
        ASSERT_TRUE(app->loadPreviousValueIni("QXImage", false));
        EXPECT_EQ(app->getIniFile(2)->getString("A", "k", ""), std::string(mente) == "3" ? "local" : "pushed");
    }
}

TEST_F(PreviousValueTest, SaveInterruptedByAFullDiskLeavesTheOldFile)
{
    auto app = start(1, 1, "");
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    const std::string path = app->getPreviousValueIniPath();
    tmp.write("old", "[A]\nk=old\n");
    fs::copy_file(tmp / "old", path, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    app->getIniFile(2)->setString("A", "k", std::string(8192, 'x'));
    {
        FileSizeLimit limit(1024);
        app->uploadPreviousValueIni();
    }
    EXPECT_EQ(TempDir::read(path), "[A]\nk=old\n");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(PreviousValueTest, DeletedIniIsLoggedAndNotWrittenBack)
{
    auto app = start(1, 1, "");
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    const std::string path = app->getPreviousValueIniPath();
    app->getIniFile(2)->setString("A", "k", "v");
    ASSERT_TRUE(app->uploadPreviousValueIni());
    ASSERT_TRUE(fs::exists(path));
    app->getIniFile(2)->setString("A", "k2", "v2");
    app->deletePreviousValueIni();
    EXPECT_FALSE(fs::exists(path));
    const std::string logFolder = app->getWorkFolder("log");
    app.reset();
    EXPECT_FALSE(fs::exists(path));
    std::string log;
    for (const auto& e : fs::recursive_directory_iterator(logFolder))
        log += TempDir::read(e.path());
    EXPECT_NE(log.find("Deleted " + path + "."), std::string::npos) << log;
}

} // namespace
