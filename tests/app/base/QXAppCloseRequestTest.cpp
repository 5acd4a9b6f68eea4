#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "model/StudyInfo.h"
#include "platform/MessageEndpoint.h"
#include "platform/NamedMutex.h"
#include "platform/RuntimeFolder.h"
#include "platform/WindowMessage.h"
#include "util/Messages.h"
#include "util/SystemUtil.h"

#include "ScriptedServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using apptest::ScriptedServer;

class CloseRequestTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        ASSERT_FALSE(util::runtimeFolder().empty());
        tmp.write("prog/QXLocal.ini", "[LOG]\nEXIST=true\nLOG_OUTPUT_LEVEL=0\n");
        app = std::make_unique<QXApp>(1, 1);
        app->setProgramFolder((tmp / "prog").string());
        ASSERT_TRUE(app->InitInstance());
        app->closeRequestLimits = {1000ms, 1000ms};
        // The client program of this instance names its record with the
        // instance key, as the viewer's own operations do.
        client.instanceKey = app->getLoginInfo()->instanceKey;
        ASSERT_EQ(client.instanceKey.size(), 32u);
        client.level = 0;
        client.userId = "u";
    }
    // The close request from a thread while this one serves the client's
    // window.
    int closeServed(const std::function<int()>& call)
    {
        std::atomic<bool> done{false};
        int result = 0;
        std::thread t([&] {
            result = call();
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        t.join();
        return result;
    }

    std::unique_ptr<QXApp> app;
    LoginInfo client{nullptr, nullptr};
    std::vector<std::uint32_t> got;
    MessageEndpoint window{[this](const util::WindowMessage& m) -> std::int64_t {
        got.push_back(m.code);
        return 5;
    }};
};

TEST_F(CloseRequestTest, ClientIsAskedOnceAndItsRecordMarked)
{
    ASSERT_TRUE(client.writeSharedMem(nullptr, LoginInfo::kClientRecordName));
    const std::string clientClass = app->getClientFrameClassName();
    ASSERT_TRUE(window.listen(clientClass));
    EXPECT_EQ(closeServed([&] { return app->sendCloseRequest(clientClass, false, 0, nullptr, nullptr); }), 5);
    EXPECT_EQ(got, std::vector<std::uint32_t>{0x408});
    LoginInfo check(app.get(), nullptr);
    EXPECT_TRUE(check.isClientGoingToExit());
    // The mark is set: a second request sends nothing.
    EXPECT_EQ(closeServed([&] { return app->sendCloseRequest(clientClass, false, 0, nullptr, nullptr); }), -1);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(CloseRequestTest, NothingIsSentWithoutARecordWhileAnotherRequestRunsOrWithoutAWindow)
{
    const std::string clientClass = app->getClientFrameClassName();
    ASSERT_TRUE(window.listen(clientClass));
    // No record: the client counts as going.
    EXPECT_EQ(closeServed([&] { return app->sendCloseRequest(clientClass, false, 0, nullptr, nullptr); }), -1);
    ASSERT_TRUE(client.writeSharedMem(nullptr, LoginInfo::kClientRecordName));
    {
        NamedMutex other;
        ASSERT_EQ(other.create("QXVINDRA_SHAREDMEM_MT"), NamedMutex::Result::Acquired);
        EXPECT_EQ(closeServed([&] { return app->sendCloseRequest(clientClass, false, 0, nullptr, nullptr); }), -1);
    }
    EXPECT_TRUE(got.empty());
    LoginInfo check(app.get(), nullptr);
    EXPECT_FALSE(check.isClientGoingToExit()) << "untouched while another request ran";
    window.close();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(app->sendCloseRequest(clientClass, true, 0, nullptr, nullptr), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(CloseRequestTest, TheGivenMarksNameTheTargetsRecord)
{
    ASSERT_TRUE(client.writeSharedMem(nullptr, LoginInfo::kTovaRecordName));
    ASSERT_TRUE(window.listen("L_QXIMAGE_LWND"));
    EXPECT_EQ(closeServed([&] {
                  return app->sendCloseRequest("L_QXIMAGE_LWND", false, 0, &LoginInfo::isTovaGoingToExit,
                                               &LoginInfo::setExitOnTova);
              }),
              5);
    LoginInfo check(app.get(), nullptr);
    EXPECT_TRUE(check.isTovaGoingToExit());
}

TEST_F(CloseRequestTest, ActionLogGoesToTheServerOnlyWithTheOptionOn)
{
    StudyInfo study(0);
    study.setValueString(1, "P001");
    study.setValueString(4, "Doe^Jane");
    study.setValueString(13, "2024/01/02");
    study.setValueString(27, "CT MR");
    EXPECT_TRUE(app->writeActionLog(&study, "e", "a", "n", nullptr)) << "no requester";
    auto s = std::make_unique<ScriptedServer>();
    ScriptedServer* server = s.get();
    app->setRequester(std::move(s));
    app->getLoginInfo()->userId = "u&1";
    EXPECT_TRUE(app->writeActionLog(&study, "e", "a", "n", nullptr));
    EXPECT_TRUE(server->calls.empty()) << "ACTIONLOG off";

    app->actionLogOption = true;
    app->actionLogMaskFlags = 1;
    EXPECT_FALSE(app->writeActionLog(&study, "ex am", "open", "n=1", nullptr)) << "the scripted server refuses";
    ASSERT_EQ(server->calls.size(), 1u);
    EXPECT_EQ(server->calls[0].command, "QXputLog");
    EXPECT_EQ(server->calls[0].parameters, "USER=u%261&EXAM=ex+am&ACTION=open&NOTE=n%3D1&PATIENTID=***"
                                           "&NAME=***&STUDYDATE=2024%2F01%2F02&MODALITY=CT+MR");
    ScriptedServer other;
    app->actionLogMaskFlags = 0;
    app->writeActionLog("a", "n");
    app->writeActionLog("x", "a", "n", &other);
    ASSERT_EQ(other.calls.size(), 1u);
    EXPECT_EQ(other.calls[0].parameters, "USER=u%261&EXAM=x&ACTION=a&NOTE=n&PATIENTID=&NAME=&STUDYDATE=&MODALITY=");
    EXPECT_EQ(server->calls.size(), 2u);
}

TEST_F(CloseRequestTest, VersionDialogLoadsOnlyThePluginOfTheProgramFolder)
{
    const std::string out = (tmp / "kvt.out").string();
    ::setenv("QX_KVT_OUT", out.c_str(), 1);
    // In the current folder only: not loaded.
    fs::create_directories(tmp / "cwd/KVT");
    fs::copy_file(util::getModuleFolder("libqx_kvt_stub.so"), tmp / "cwd/KVT/QXKVT.dll");
    const fs::path previous = fs::current_path();
    fs::current_path(tmp / "cwd");
    app->showKvtAboutDialog();
    fs::current_path(previous);
    EXPECT_FALSE(fs::exists(out));

    fs::create_directories(tmp / "prog/KVT");
    fs::copy_file(util::getModuleFolder("libqx_kvt_noexport.so"), tmp / "prog/KVT/QXKVT.dll");
    app->showKvtAboutDialog();
    EXPECT_FALSE(fs::exists(out));
    fs::copy_file(util::getModuleFolder("libqx_kvt_stub.so"), tmp / "prog/KVT/QXKVT.dll",
                  fs::copy_options::overwrite_existing);
    app->showKvtAboutDialog();
    EXPECT_EQ(TempDir::read(out), "0, 1, 0, 0|QXMV|" + util::getLanguageCode() + "|0|0");
    ::unsetenv("QX_KVT_OUT");
}

} // namespace
