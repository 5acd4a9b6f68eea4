#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "app/base/VMkAppRequester.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFile.h"
#include "settings/IniFileManager.h"

#include "LoopbackServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The application object and the login information against the loopback
// stand-in of the application server, through the real requester.
class LoopbackAppTest : public TempDirTest {
protected:
    void SetUp() override
    {
        data = (tmp / "data").string();
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    }

    static std::unique_ptr<VMkAppRequester> requesterFor(const LoopbackServer& server)
    {
        auto r = std::make_unique<VMkRequester>();
        r->setUrl(server.url("/qx/REdAvadud.dll?MfcISAPICommand"));
        r->setSendCharset("\\ISO 2022 IR 87");  // a Japanese server: texts in CP932
        return std::make_unique<VMkAppRequester>(std::move(r));
    }

    std::unique_ptr<QXApp> serverApp(const LoopbackServer& server, const std::string& ini)
    {
        tmp.write("prog/QXLocal.ini", ini);
        auto app = std::make_unique<QXApp>(0, 0);
        app->setProgramFolder((tmp / "prog").string());
        EXPECT_TRUE(app->InitInstance());
        app->setRequester(requesterFor(server));
        return app;
    }

    std::string data;
};

TEST_F(LoopbackAppTest, CommonIniAndPushedValues)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"getProfile","params":{"NAME":"QXCommon.ini"},"ini":"[OPTION]\r\nX=common\r\n"},
        {"command":"getProfile","params":{"NAME":"QXLocalAll.ini"},"ini":"[file]\r\nmente=6\r\n[A]\r\nk=pushed\r\n"}]})");
    ASSERT_TRUE(server.started());
    const std::string startup = "[file]\nmente=5\n[A]\nk=local\n";
    auto app = serverApp(server, startup);
    ASSERT_TRUE(app->loadServerProfiles());
    EXPECT_EQ(app->getIniFile(0)->getString("OPTION", "X", ""), "common");
    EXPECT_EQ(app->getIniFile(1)->getString("A", "k", ""), "pushed");
    EXPECT_EQ(TempDir::read(tmp / "prog/QXLocal.ini"), startup);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].param("NAME"), "QXCommon.ini");
    EXPECT_EQ(requests[1].param("NAME"), "QXLocalAll.ini");
}

TEST_F(LoopbackAppTest, AnyFileFoundAndNotFound)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"getProfile","params":{"NAME":"i18n.ini"},"lines":["[ja]","A=1"]},
        {"command":"getProfile","params":{"NAME":"none.ini"},"lines":["[x]","file not found : none.ini"]}]})");
    ASSERT_TRUE(server.started());
    auto app = serverApp(server, "");
    const std::string path = app->getAnyFile("i18n.ini", "");
    EXPECT_EQ(path, data + "/JRV/QXVindra/Temp/i18n.ini");
    EXPECT_EQ(TempDir::read(path), "[ja]\nA=1\n");
    EXPECT_EQ(app->getAnyFile("none.ini", ""), "");
    EXPECT_EQ(TempDir::read(data + "/JRV/QXVindra/Temp/none.ini"), "[x]\nfile not found : none.ini\n");
    EXPECT_EQ(app->getAnyFile("other.ini", ""), "") << "no rule: status 404";
}

TEST_F(LoopbackAppTest, UserRecordsAndRights)
{
    LoopbackServer server(tmp.path(), R"({"charset":"cp932","rules":[
        {"command":"getUserInfo","params":{"USER":"u1"},"rows":[["u1","pw1","山田","0"]]},
        {"command":"getUserInfo","params":{"USER":""},"rows":[["u1","pw1","山田","0"],["administrator","x","A","0"],["u2","pw2","Two","0"]]},
        {"command":"getProfile","params":{"NAME":"QXAuthorize.ini"},"ini":"[Authorize]\r\nu1=admin,edit\r\n[FILTER:SERVICE]\r\nCT=u1\r\nMR=u2\r\n"},
        {"command":"getProfile","params":{"NAME":"def0.ini"},"ini":"[DICOMSAVE]\r\nDEFAULT_MODE=4\r\n"}]})");
    ASSERT_TRUE(server.started());
    auto requester = requesterFor(server);
    std::string name;
    EXPECT_TRUE(LoginInfo::fetchUserInfo(nullptr, requester.get(), name, "u1"));
    EXPECT_EQ(name, "山田");

    std::vector<std::unique_ptr<LoginInfo>> list;
    ASSERT_TRUE(LoginInfo::loadUserList(requester.get(), list, false));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->userName, "山田");
    EXPECT_EQ(list[0]->password, "");
    EXPECT_EQ(list[0]->level, 4);
    EXPECT_EQ(list[0]->permissions, 0x30900u);
    EXPECT_EQ(list[0]->dicomSaveDefaultMode[0], 4);
    EXPECT_EQ(list[0]->dicomSaveDefaultMode[1], 2) << "a slot the server lacks";
    EXPECT_EQ(list[1]->level, 1);

    LoginInfo user(nullptr, nullptr);
    user.userId = "u1";
    std::vector<std::string> keys;
    user.getKeysWithoutUser(requester.get(), keys, "FILTER:SERVICE");
    EXPECT_EQ(keys, std::vector<std::string>({"MR"}));
}

TEST_F(LoopbackAppTest, ColumnClaimingGigabytesIsARefusedReply)
{
    // begin, row, a column claiming 0xFFFFFFFF bytes with three behind it
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"getUserInfo","hex":"01000300058fffffff7f616263"}]})");
    ASSERT_TRUE(server.started());
    auto requester = requesterFor(server);
    std::string name = "kept";
    EXPECT_FALSE(LoginInfo::fetchUserInfo(nullptr, requester.get(), name, "u1"));
    EXPECT_EQ(name, "kept");
    std::vector<std::unique_ptr<LoginInfo>> list;
    EXPECT_FALSE(LoginInfo::loadUserList(requester.get(), list, true));
}

TEST_F(LoopbackAppTest, PerUserSettingsDownAndUp)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"getProfile","params":{"NAME":"u1.ini","DEF":"QXUserDefault.ini"},"ini":"[file]\r\nmente=2\r\n[A]\r\nk=user\r\n"},
        {"command":"getProfile","params":{"NAME":"QXUserAll.ini"},"ini":"[file]\r\nmente=3\r\n[A]\r\nk=shared\r\n"},
        {"command":"putProfile","lines":["ok"]}]})");
    ASSERT_TRUE(server.started());
    auto requester = requesterFor(server);
    LoginInfo user(nullptr, nullptr);
    user.userId = "u1";
    user.level = 3;
    auto ini = user.loadUserSettings(nullptr, requester.get(), "QXUser", "2", "");
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->getString("A", "k", ""), "shared");
    EXPECT_TRUE(user.saveUserSettings(nullptr, requester.get(), ini.get(), "QXUser", "2", ""));
    const auto requests = server.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].param("TYPE"), "QXUser");
    EXPECT_EQ(requests[0].param("SEGMENT"), "2");
    bool uploaded = false;
    for (const auto& r : requests)
        if (r.param("MfcISAPICommand") == "putProfile" && r.param("NAME") == "u1.ini")
            uploaded = r.body.find("k=shared") != std::string::npos || r.body.find("k%3Dshared") != std::string::npos;
    EXPECT_TRUE(uploaded);
}

} // namespace
