#include "app/base/AppNames.h"
#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "dicom/CTagDic.h"
#include "settings/IniFile.h"
#include "util/Logger.h"
#include "util/SystemUtil.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Flavour {
    int standalone;
    int mediaViewer;
};
constexpr Flavour kMedia {1, 1};
constexpr Flavour kStandalone {1, 0};
constexpr Flavour kServer {0, 0};

// Each application object gets its own program folder and application-data
// folder below the test's temporary folder.
class QXAppFixture : public TempDirTest {
protected:
    void SetUp() override
    {
        data = (tmp / "data").string();
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        IniFile::setRetryPolicy(3, 1);
    }

    std::unique_ptr<QXApp> start(Flavour f, const std::string& ini, bool expectOk = true,
                                 const std::string& folder = "prog")
    {
        tmp.write(folder + "/QXLocal.ini", ini);
        auto app = std::make_unique<QXApp>(f.standalone, f.mediaViewer);
        app->setProgramFolder((tmp / folder).string());
        EXPECT_EQ(app->InitInstance("/File x"), expectOk);
        return app;
    }

    std::string data;
};

using QXAppStartTest = QXAppFixture;

TEST_F(QXAppStartTest, InstanceNamePerFlavourAndInstance)
{
    struct Case {
        Flavour flavour;
        const char* ini;
        const char* name;
    } cases[] = {
        {kMedia, "", "L"},
        {kMedia, "[GENERAL]\nINSTANCE=A\n", "AL"},
        {kStandalone, "", "S"},
        {kStandalone, "[GENERAL]\nINSTANCE=A\n", "AS"},
        {kServer, "", ""},
        {kServer, "[GENERAL]\nINSTANCE=A\n", "A"},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto app = start(c.flavour, c.ini, true, "prog" + std::to_string(n++));
        EXPECT_EQ(app->getInstanceName(), c.name) << c.ini;
    }
}

TEST(AppNamesTest, NameTableOfEveryFlavour)
{
    using util::AppFlavour;
    struct Case {
        AppFlavour flavour;
        const char* instance;
        const char* mainFrame;
        const char* clientFrame;
        const char* mutex;
        const char* readyMutex;
    } cases[] = {
        {AppFlavour::Server, "", "QXImage_MainFrame", "QXClient_MainFrame", "QXIMAGE_MT", "QXIMAGE_Ready_MT"},
        {AppFlavour::Server, "B", "B_QXIMAGE_WND", "B_QXCLIENT_WND", "B_QXIMAGE_MT", "B_QXIMAGE_Ready_MT"},
        {AppFlavour::MediaViewer, "", "QXImageL_MainFrame", "QXClientL_MainFrame", "QXIMAGE_LMT",
         "QXIMAGE_Ready_LMT"},
        {AppFlavour::MediaViewer, "L", "L_QXIMAGE_LWND", "L_QXCLIENT_LWND", "L_QXIMAGE_LMT", "L_QXIMAGE_Ready_LMT"},
        {AppFlavour::MediaViewer, "AL", "AL_QXIMAGE_LWND", "AL_QXCLIENT_LWND", "AL_QXIMAGE_LMT",
         "AL_QXIMAGE_Ready_LMT"},
        {AppFlavour::StandaloneWorkstation, "", "QXImageS_MainFrame", "QXClientS_MainFrame", "QXIMAGE_SMT",
         "QXIMAGE_Ready_SMT"},
        {AppFlavour::StandaloneWorkstation, "AS", "AS_QXIMAGE_SWND", "AS_QXCLIENT_SWND", "AS_QXIMAGE_SMT",
         "AS_QXIMAGE_Ready_SMT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        EXPECT_EQ(util::mainFrameClassName(c.flavour, c.instance), c.mainFrame);
        EXPECT_EQ(util::clientFrameClassName(c.flavour, c.instance), c.clientFrame);
        EXPECT_EQ(util::mutexName(c.flavour, c.instance, "QXIMAGE"), c.mutex);
        EXPECT_EQ(util::mutexName(c.flavour, c.instance, "QXIMAGE_Ready"), c.readyMutex);
    }
    EXPECT_EQ(util::appFlavour(0, 1), AppFlavour::Server);
    EXPECT_EQ(util::appFlavour(1, 2), AppFlavour::StandaloneWorkstation);
}

TEST_F(QXAppStartTest, ApplicationUsesTheNameTableWithItsInstanceName)
{
    auto media = start(kMedia, "");
    EXPECT_EQ(media->getMainFrameClassName(), "L_QXIMAGE_LWND");
    EXPECT_EQ(media->getClientFrameClassName(), "L_QXCLIENT_LWND");
    EXPECT_EQ(media->getMutexName("QXIMAGE"), "L_QXIMAGE_LMT");
    auto server = start(kServer, "[GENERAL]\nINSTANCE=B\n", true, "prog2");
    EXPECT_EQ(server->getMainFrameClassName(), "B_QXIMAGE_WND");
    EXPECT_EQ(server->getMutexName("QXIMAGE"), "B_QXIMAGE_MT");
}

TEST_F(QXAppStartTest, WorkFoldersOnLinuxPaths)
{
    const std::string work = (tmp / "work").string();
    const std::string abs = (tmp / "x").string();
    struct Case {
        Flavour flavour;
        std::string ini;
        std::string sub;
        std::string folder;
        std::string drag;
    } cases[] = {
        // PROFILEPATH with and without its "/"
        {kMedia, "[MODE]\nPROFILEPATH=" + work + "\n", "log", work + "/log/", work + "/DnDImage"},
        {kMedia, "[MODE]\nPROFILEPATH=" + work + "/\n", "", work + "/", work + "/DnDImage"},
        // the application-data folder of each flavour
        {kMedia, "", "log", data + "/JRV/QXtova/log/", data + "/JRV/QXtova/DnDImage"},
        {kStandalone, "", "", data + "/JRV/QXVindraS/", data + "/JRV/QXVindraS/DnDImage"},
        {kServer, "", "Temp", data + "/JRV/QXVindra/Temp/", data + "/JRV/QXVindra/DnDImage"},
        // the media-viewer folder wins whatever standalone holds
        {Flavour {0, 1}, "", "", data + "/JRV/QXtova/", data + "/JRV/QXtova/DnDImage"},
        // the instance is one more level
        {kMedia, "[GENERAL]\nINSTANCE=A\n", "log", data + "/JRV/QXtova/AL/log/", data + "/JRV/QXtova/AL/DnDImage"},
        {kServer, "[GENERAL]\nINSTANCE=B\n[MODE]\nPROFILEPATH=" + work + "\n", "", work + "/B/", work + "/B/DnDImage"},
        // a relative drag-out folder lies below the work folder, an absolute one stays
        {kMedia, "[DND_OUTPUT]\nDIR=out\n", "", data + "/JRV/QXtova/", data + "/JRV/QXtova/out/DnDImage"},
        {kMedia, "[DND_OUTPUT]\nDIR=" + abs + "/\n", "", data + "/JRV/QXtova/", abs + "/DnDImage"},
        {kMedia, "[DND_OUTPUT]\nDIR=" + abs + "\n", "", data + "/JRV/QXtova/", abs + "/DnDImage"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        auto app = start(c.flavour, c.ini, true, "p" + std::to_string(n++));
        EXPECT_EQ(app->getWorkFolder(c.sub), c.folder);
        EXPECT_EQ(app->getDragImageFolder(), c.drag);
    }
    // Asking makes no folder (the server flavour's log is the only thing there).
    EXPECT_FALSE(fs::exists(data + "/JRV/QXtova/DnDImage"));
    EXPECT_FALSE(fs::exists(data + "/JRV/QXVindra/Temp"));
    EXPECT_FALSE(fs::exists(data + "/JRV/QXVindraS"));
}

TEST_F(QXAppStartTest, UnsafeProfilePathIsRefusedForTheDefault)
{
    fs::create_directories(tmp / "real");
    fs::create_directory_symlink(tmp / "real", tmp / "link");
    auto app = start(kMedia, "[MODE]\nPROFILEPATH=" + (tmp / "link").string() + "\n");
    EXPECT_EQ(app->getWorkFolder(""), data + "/JRV/QXtova/");
    // A folder that is not a folder is refused the same way.
    tmp.write("afile", "x");
    auto other = start(kMedia, "[MODE]\nPROFILEPATH=" + (tmp / "afile").string() + "\n", true, "prog2");
    EXPECT_EQ(other->getWorkFolder("log"), data + "/JRV/QXtova/log/");
}

TEST_F(QXAppStartTest, WithoutDataFolderAPrivateTemporaryFolder)
{
    ::unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string keptHome = home ? home : "";
    ::unsetenv("HOME");
    auto app = start(kMedia, "");
    const std::string folder = app->getWorkFolder("");
    if (!keptHome.empty())
        ::setenv("HOME", keptHome.c_str(), 1);
    ASSERT_FALSE(folder.empty());
    const std::string expected = "/qxv-data-" + std::to_string(::geteuid()) + "/JRV/QXtova/";
    EXPECT_EQ(folder.substr(folder.size() - expected.size()), expected);
    struct stat st {};
    ASSERT_EQ(::lstat(folder.substr(0, folder.size() - std::string("JRV/QXtova/").size() - 1).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(QXAppStartTest, IniFileKindsAndSmallAccessors)
{
    auto app = start(kMedia, "[OPTION]\nHTTPS_ACCEPT_OWN_CERT=false\n");
    EXPECT_EQ(app->getIniFile(0), app->getIniFile(1));
    EXPECT_NE(app->getIniFile(1), nullptr);
    EXPECT_EQ(app->getIniFile(2), nullptr);
    EXPECT_EQ(app->getIniFile(3), nullptr);
    EXPECT_EQ(app->getIniFile(-1), nullptr);
    EXPECT_FALSE(app->hasPermission(0));
    EXPECT_FALSE(app->hasPermission(0xFFFFFFFF)) << "nobody logged in";
    EXPECT_EQ(app->getUserLevel(), -1);
    app->getLoginInfo()->permissions = 0xFFFFFFFF;
    EXPECT_FALSE(app->hasPermission(0));
    EXPECT_TRUE(app->hasPermission(0x8));
    EXPECT_FALSE(app->isWow64Process());
    EXPECT_EQ(app->getLoginInfo()->instanceKey.size(), 32u);
}

TEST(QXAppVersionTest, Version500)
{
    struct Case {
        const char* text;
        bool result;
    } cases[] = {{"1.2.500.3", true},    {"1.2.500", false}, {"1.2.500.3.4", false},
                 {"1.500.2.3", false},  {"", false},        {"1.2.5000.3", false}};
    for (const Case& c : cases)
        EXPECT_EQ(QXApp::isVersion500(c.text), c.result) << c.text;
}

TEST_F(QXAppStartTest, HttpsOptions)
{
    struct Case {
        std::string ini;
        int scheme;
        bool acceptOwnCert;
        bool isHttps;  // the caller passes false
    } cases[] = {
        {"", 2, true, false},
        {"[OPTION]\nHTTPS_ACCEPT_OWN_CERT=false\n", 2, false, false},
        {"[OPTION]\nHTTPS_ACCEPT_OWN_CERT=false\n[SERVER]\nHTTPS_ACCEPT_OWN_CERT=true\n", 4, true, true},
        {"[SERVER]\nHTTPS_ACCEPT_OWN_CERT=false\n", 4, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        auto app = start(kServer, c.ini, true, "p" + std::to_string(n++));
        app->serverScheme = c.scheme;
        bool isHttps = false;
        bool accept = !c.acceptOwnCert;
        EXPECT_TRUE(app->getHttpsOptions(isHttps, accept));
        EXPECT_EQ(accept, c.acceptOwnCert);
        EXPECT_EQ(isHttps, c.isHttps);
    }
    // Over HTTP the caller's value stays.
    auto app = start(kServer, "", true, "p9");
    bool isHttps = true;
    bool accept = false;
    EXPECT_TRUE(app->getHttpsOptions(isHttps, accept));
    EXPECT_TRUE(isHttps);
    // Without a start-up ini both stay.
    QXApp bare(1, 1);
    isHttps = false;
    accept = false;
    EXPECT_FALSE(bare.getHttpsOptions(isHttps, accept));
    EXPECT_FALSE(accept);
}

TEST_F(QXAppStartTest, UnreadableLocalIniTakesTheCommonIni)
{
    fs::create_directories(tmp / "prog" / "QXLocal.ini");  // a folder in its place
    tmp.write("prog/QXCommon.ini", "[GENERAL]\nINSTANCE=C\n");
    QXApp app(1, 1);
    app.setProgramFolder((tmp / "prog").string());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.getInstanceName(), "CL");
}

TEST_F(QXAppStartTest, NeitherStartupIniFails)
{
    fs::create_directories(tmp / "prog");
    QXApp app(1, 1);
    app.setProgramFolder((tmp / "prog").string());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.getStartupError(), "Failed to read INI file.");
    EXPECT_EQ(app.getLogger(), nullptr);
}

TEST_F(QXAppStartTest, StandaloneWithoutLogExistWritesNoLog)
{
    {
        auto app = start(kMedia, "[LOG]\nLOG_OUTPUT_LEVEL=0\n");
        EXPECT_EQ(app->getLogger(), nullptr);
        EXPECT_EQ(Logger::processLogger(), nullptr);
    }
    EXPECT_FALSE(fs::exists(data)) << "neither a log folder nor a closing line";
}

std::string dayFileName(const std::string& prefix)
{
    auto d = Logger::today();
    char text[64];
    std::snprintf(text, sizeof text, "%s_%04d%02u%02u.log", prefix.c_str(), static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

TEST_F(QXAppStartTest, LogBelowTheWorkFolder)
{
    const fs::path logFile = fs::path(data) / "JRV/QXtova/log" / dayFileName(util::getModuleName());
    {
        auto app = start(kMedia, "[LOG]\nEXIST=true\nWADOLOG=true\nLOG_OUTPUT_LEVEL=0\n");
        ASSERT_NE(app->getLogger(), nullptr);
        EXPECT_EQ(Logger::processLogger(), app->getLogger());
        ASSERT_TRUE(fs::exists(logFile));
        struct stat st {};
        ASSERT_EQ(::stat(logFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const std::string text = TempDir::read(logFile);
        const auto firstLine = text.substr(0, text.find('\n'));
        EXPECT_NE(firstLine.find("--------------- application ["), std::string::npos) << firstLine;
        EXPECT_NE(firstLine.find("] started"), std::string::npos);
        EXPECT_NE(text.find("Arg:/File x"), std::string::npos);
        // Only the WADO sub-log, below the log folder in a folder of the day.
        ASSERT_NE(app->getLogger()->wadoLogger, nullptr);
        EXPECT_EQ(app->getLogger()->qidoLogger, nullptr);
        EXPECT_EQ(app->getLogger()->wadoLogger->folder.rfind(data + "/JRV/QXtova/log/WadoLog/", 0), 0u);
    }
    EXPECT_EQ(Logger::processLogger(), nullptr);
    EXPECT_NE(TempDir::read(logFile).find("] finished"), std::string::npos);
}

TEST_F(QXAppStartTest, ServerFlavourLogsWithoutExist)
{
    auto app = start(kServer, "[LOG]\nEXIST=false\n");
    ASSERT_NE(app->getLogger(), nullptr);
    EXPECT_TRUE(fs::exists(fs::path(data) / "JRV/QXVindra/log" / dayFileName(util::getModuleName())));
}

TEST_F(QXAppStartTest, TagDicBesideTheProgramWins)
{
    auto app = start(kMedia, "");
    tmp.write("prog/TagDic.dic", "0010,0010 PN 1  Name of the patient\r\n");
    app->loadTagDic(CTagDic::kTextResourceId);
    ASSERT_NE(app->getTagDic(), nullptr);
    EXPECT_EQ(app->getTagDic()->findTag(0x0010, 0x0010)->name, "Name of the patient");

    fs::remove(tmp / "prog/TagDic.dic");
    fs::create_directory(tmp / "prog/TagDic.dic");  // there, but unreadable
    app->loadTagDic(CTagDic::kTextResourceId);
    ASSERT_NE(app->getTagDic(), nullptr);
    EXPECT_EQ(app->getTagDic()->findTag(0x0010, 0x0010)->name, "Patient's Name");

    app->loadTagDic(12345);  // neither loads
    EXPECT_EQ(app->getTagDic(), nullptr);
}

TEST_F(QXAppStartTest, RunningInstanceIsTheApplicationContext)
{
    auto app = start(kMedia, "");
    QXApp::setInstance(app.get());
    EXPECT_EQ(QXApp::instance(), app.get());
    EXPECT_EQ(util::appContext(), app.get());
    EXPECT_EQ(util::appContext()->getIniFile(1), app->getIniFile(1));
    app.reset();
    EXPECT_EQ(QXApp::instance(), nullptr);
    EXPECT_EQ(util::appContext(), nullptr);
}

} // namespace
