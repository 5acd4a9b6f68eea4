#include "app/base/QXApp.h"
#include "app/base/LoginInfo.h"
#include "settings/IniFile.h"
#include "settings/IniFileMap.h"
#include "util/Logger.h"

#include "ScriptedServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using apptest::ScriptedServer;

// The server flavour with a scripted server behind its requester.
class QXAppServerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        data = (tmp / "data").string();
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    }

    std::unique_ptr<QXApp> start(const std::string& ini, int standalone = 0)
    {
        tmp.write("prog/QXLocal.ini", ini);
        auto app = std::make_unique<QXApp>(standalone, 0);
        app->setProgramFolder((tmp / "prog").string());
        EXPECT_TRUE(app->InitInstance());
        if (standalone != 1) {
            auto s = std::make_unique<ScriptedServer>();
            server = s.get();
            app->setRequester(std::move(s));
        }
        return app;
    }

    std::string data;
    ScriptedServer* server = nullptr;
};

TEST_F(QXAppServerTest, PushedValuesMergeInMemoryWhenNewer)
{
    const std::string startup = "[file]\nmente=5\n[A]\nk=local\nkeep=1\n";
    struct Case {
        const char* pushedMente;
        const char* k;
        const char* mente;
    } cases[] = {{"5", "local", "5"}, {"6", "pushed", "6"}, {"4", "local", "5"}};
    for (const Case& c : cases) {
        auto app = start(startup);
        server->profiles["NAME=QXCommon.ini"] = "[OPTION]\nX=common\n";
        server->profiles["NAME=QXLocalAll.ini"] = std::string("[file]\nmente=") + c.pushedMente + "\n[A]\nk=pushed\n";
        ASSERT_TRUE(app->loadServerProfiles());
        EXPECT_EQ(app->getIniFile(0)->getString("OPTION", "X", ""), "common");
        EXPECT_NE(app->getIniFile(0), app->getIniFile(1));
        EXPECT_EQ(app->getIniFile(1)->getString("A", "k", ""), c.k) << c.pushedMente;
        EXPECT_EQ(app->getIniFile(1)->getString("file", "mente", ""), c.mente);
        EXPECT_EQ(app->getIniFile(1)->getString("A", "keep", ""), "1");
        EXPECT_EQ(TempDir::read(tmp / "prog/QXLocal.ini"), startup) << "the start-up file is never rewritten";
    }
}

TEST_F(QXAppServerTest, MissingCommonIniLeavesTheStartupIni)
{
    auto app = start("[LOG]\nLOG_OUTPUT_LEVEL=0\n");
    EXPECT_FALSE(app->loadServerProfiles());
    EXPECT_EQ(app->getIniFile(0), app->getIniFile(1));
    QXApp standalone(1, 1);
    EXPECT_FALSE(standalone.loadServerProfiles());
}

TEST_F(QXAppServerTest, AnyFileFromTheServer)
{
    auto app = start("[LOG]\nLOG_OUTPUT_LEVEL=0\n");
    server->profiles["NAME=i18n.ini"] = "[ja]\nA=1\n[en]\nA=2\n";
    const std::string path = app->getAnyFile("i18n.ini", "");
    EXPECT_EQ(path, data + "/JRV/QXVindra/Temp/i18n.ini");
    EXPECT_EQ(TempDir::read(path), "[ja]\nA=1\n[en]\nA=2\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // The not-found line: empty, message 3837 logged, the partial file kept.
    server->profiles["NAME=nofile.ini"] = "[x]\nfile not found : nofile.ini\n";
    EXPECT_EQ(app->getAnyFile("nofile.ini", ""), "");
    EXPECT_EQ(TempDir::read(data + "/JRV/QXVindra/Temp/nofile.ini"), "[x]\nfile not found : nofile.ini\n");
    // A failing request the same way; another folder is used as given.
    fs::create_directories(tmp / "other");
    EXPECT_EQ(app->getAnyFile("absent.ini", (tmp / "other").string()), "");
    EXPECT_TRUE(fs::exists(tmp / "other/absent.ini"));
    // An empty reply is not found either.
    server->profiles["NAME=empty.ini"] = "";
    EXPECT_EQ(app->getAnyFile("empty.ini", ""), "");
    app.reset();
    std::string log;
    for (const auto& e : fs::directory_iterator(data + "/JRV/QXVindra/log"))
        log += TempDir::read(e.path());
    EXPECT_NE(log.find("Could not acquire the nofile.ini from server"), std::string::npos);
    EXPECT_NE(log.find("Could not acquire the absent.ini from server"), std::string::npos);
}

TEST_F(QXAppServerTest, AnyFileBesideTheStandaloneProgram)
{
    auto app = start("[LOG]\nEXIST=true\nLOG_OUTPUT_LEVEL=0\n", 1);
    EXPECT_EQ(app->getAnyFile("i18n.ini", ""), "");
    tmp.write("prog/i18n.ini", "[ja]\n");
    EXPECT_EQ(app->getAnyFile("i18n.ini", ""), (tmp / "prog/i18n.ini").string());
    tmp.write("elsewhere/i18n.ini", "[ja]\n");
    EXPECT_EQ(app->getAnyFile("i18n.ini", (tmp / "elsewhere").string()), (tmp / "elsewhere/i18n.ini").string());
}

std::unique_ptr<IniFileMap> terminals(const std::string& text)
{
    auto ini = std::make_unique<IniFileMap>();
    std::istringstream in("[ANNONYM]\n" + text);
    ini->parseFile(in);
    return ini;
}

TEST(TerminalListTest, LongestPatternFirst)
{
    struct Case {
        const char* keys;
        bool hidden;
    } cases[] = {
        {"10.1.*=true\n10.1.2.*=false\n", false},
        {"10.*=true\n", true},
        {"10.1.2.3=false\n10.*=true\n", false},
        {"10.1.2.3=true\n", true},
        {"10.1.*=true\n", true},
        {"10.2.*=true\n11.*=true\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXApp::isAnonymousAddress(*terminals(c.keys), "10.1.2.3"), c.hidden) << c.keys;
}

TEST_F(QXAppServerTest, AnonymousTerminalByPermissionAndSetting)
{
    auto hidden = start("[OPTION]\nPATIENTINFOSAVE=false\n");
    EXPECT_TRUE(hidden->isAnonymousTerminal());
    auto app = start("");
    EXPECT_FALSE(app->isAnonymousTerminal()) << "PATIENTINFOSAVE missing";
    // With user login the patient permission decides first.
    app->userLoginOption = true;
    EXPECT_TRUE(app->isAnonymousTerminal());
    app->getLoginInfo()->permissions = 0x8;
    EXPECT_FALSE(app->isAnonymousTerminal()) << "no terminal list on the server";
    ASSERT_FALSE(server->calls.empty());
    EXPECT_EQ(server->calls.back().parameters, "NAME=QXTerminal.ini");
    // A terminal list that holds no key for this computer hides nothing.
    server->profiles["NAME=QXTerminal.ini"] = "[ANNONYM]\n999.*=true\n";
    EXPECT_FALSE(app->isAnonymousTerminal());
}

TEST_F(QXAppServerTest, StatusFileOfTheSubServers)
{
    auto app = start("");
    auto first = std::make_unique<ScriptedServer>("sub1");
    auto second = std::make_unique<ScriptedServer>("sub2");
    second->setUnavailable(true);
    ScriptedServer* s1 = first.get();
    ScriptedServer* s2 = second.get();
    app->addSubServer(std::move(first));
    app->addSubServer(std::move(second));
    EXPECT_TRUE(app->readServerStatus()) << "no status file yet: every server up";
    EXPECT_TRUE(app->saveServerStatus());
    EXPECT_TRUE(app->isAnySubServerDown());
    EXPECT_FALSE(app->readServerStatus()) << "the file marks sub2 unavailable";
    const fs::path file = data + "/JRV/QXVindra/REdAvadudStatus.ini";
    IniFileMap status;
    ASSERT_TRUE(status.openFile(file.c_str(), 0));
    std::vector<std::string> keys;
    status.getKeyNames(keys, "STATUS", "");
    EXPECT_EQ(keys, std::vector<std::string>({"sub2"}));
    EXPECT_EQ(status.getString("STATUS", "sub2", ""), "false");
    EXPECT_FALSE(fs::exists(tmp / "prog/REdAvadudStatus.ini")) << "nothing beside the program";

    // Another program reads it back.
    s2->setUnavailable(false);
    s1->setUnavailable(true);
    EXPECT_TRUE(app->loadServerStatus());
    EXPECT_FALSE(s1->isUnavailable());
    EXPECT_TRUE(s2->isUnavailable());
    // Reading the status leaves the flags alone.
    s1->setUnavailable(true);
    EXPECT_FALSE(app->readServerStatus());
    EXPECT_TRUE(s1->isUnavailable());
    s1->setUnavailable(false);

    // None unavailable: nothing written by the operation, the section gone.
    s2->setUnavailable(false);
    EXPECT_FALSE(app->saveServerStatus());
    EXPECT_FALSE(app->isAnySubServerDown());
    IniFileMap after;
    after.openFile(file.c_str(), 0);
    EXPECT_FALSE(after.hasSection("STATUS"));
    EXPECT_TRUE(app->readServerStatus());
    s2->setUnavailable(true);
    EXPECT_TRUE(app->loadServerStatus());
    EXPECT_FALSE(s2->isUnavailable());

    // Only a key that says false marks a server down.
    {
        std::ofstream out(file);
        out << "[STATUS]\nsub1=true\n";
    }
    EXPECT_TRUE(app->readServerStatus());
    {
        std::ofstream out(file);
        out << "[STATUS]\nsub1=true\nother=false\n";
    }
    EXPECT_FALSE(app->readServerStatus()) << "a server of another program of the family";
}

} // namespace
