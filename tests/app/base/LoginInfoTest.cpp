#include "app/base/LoginInfo.h"
#include "settings/IniFileManager.h"
#include "util/Language.h"
#include "util/SystemUtil.h"
#include "util/VMkReadException.h"

#include "ScriptedServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::ScriptedServer;

TEST(LoginInfoTest, AuthorizationTexts)
{
    struct Case {
        const char* text;
        int level;
        std::uint32_t mask;
    } cases[] = {
        {"general,print,nopreset", 3, 0x30200},
        {"admin, image", 4, 0x30800},  // the blank makes " image" no word
        {"guest,admin", 4, 0x30800},
        {"", 1, 0x30800},
        {"image,info,hideMenu,fixedBar", 1, 0x9F1},
        {"engineer,non_list_output,Image", 5, 0x80030800},
        {"student,on_senddicom,off_senddicom,patient", 2, 0x60030808},
    };
    for (const Case& c : cases) {
        int level = 99;
        std::uint32_t mask = 7;
        LoginInfo::parseAuthorization(c.text, level, mask);
        EXPECT_EQ(level, c.level) << c.text;
        EXPECT_EQ(mask, c.mask) << c.text;
    }
}

TEST(LoginInfoTest, DicomSaveModes)
{
    EXPECT_EQ(LoginInfo::parseDicomSaveMode("mode0"), 1);
    EXPECT_EQ(LoginInfo::parseDicomSaveMode("mode15"), 16);
    EXPECT_EQ(LoginInfo::parseDicomSaveMode("advanced"), 17);
    EXPECT_EQ(LoginInfo::parseDicomSaveMode("mode16"), 0);
    EXPECT_EQ(LoginInfo::parseDicomSaveMode("Mode1"), 0);
    EXPECT_EQ(LoginInfo::parseDicomSaveMode(""), 0);
}

TEST(LoginInfoTest, LevelInList)
{
    LoginInfo user(nullptr, nullptr);
    struct Case {
        int level;
        bool inList;
    } cases[] = {{3, true}, {4, true}, {6, true}, {1, false}, {2, false}, {5, false}, {-1, false}, {0, false},
                 {7, false}};
    for (const Case& c : cases) {
        user.level = c.level;
        EXPECT_EQ(user.isLevelInList("general,admin"), c.inList) << c.level;
    }
    user.level = 3;
    EXPECT_FALSE(user.isLevelInList("General,admin"));
    // An empty list (the patient history's default) lets only level 6 pass.
    for (int level = -1; level <= 7; ++level) {
        user.level = level;
        EXPECT_EQ(user.isLevelInList(""), level == LoginInfo::kAdministrator) << level;
    }
}

TEST(LoginInfoTest, DefaultRightsAndUserName)
{
    struct Case {
        int level;
        bool search;
        bool config;
    } cases[] = {{-1, true, false}, {1, true, false}, {2, false, false}, {3, true, true}, {6, true, true},
                 {0, true, true}};
    for (const Case& c : cases) {
        bool search = !c.search;
        bool config = !c.config;
        LoginInfo::getDefaultRights(search, config, c.level);
        EXPECT_EQ(search, c.search) << c.level;
        EXPECT_EQ(config, c.config) << c.level;
    }
    LoginInfo user(nullptr, nullptr);
    std::string name = "x";
    user.getUserName(name, true);
    EXPECT_EQ(name, "dlluser");
    user.getUserName(name, false);
    EXPECT_EQ(name, "");
    user.userId = "u1";
    user.getUserName(name, true);
    EXPECT_EQ(name, "u1");
    EXPECT_EQ(user.level, -1);
    EXPECT_EQ(user.permissions, 0u);
    EXPECT_TRUE(user.instanceKey.empty());
}

TEST(LoginInfoTest, AdministratorNameFollowsTheLanguageWithoutServer)
{
    std::string name;
    util::selectMessageTable("ja");
    EXPECT_TRUE(LoginInfo::fetchUserInfo(nullptr, nullptr, name, "administrator"));
    EXPECT_EQ(name, "管理者");
    util::selectMessageTable("en");
    EXPECT_TRUE(LoginInfo::fetchUserInfo(nullptr, nullptr, name, "administrator"));
    EXPECT_EQ(name, "Administrator");
    EXPECT_FALSE(LoginInfo::fetchUserInfo(nullptr, nullptr, name, "Administrator"));
}

TEST(LoginInfoTest, FetchUserInfoFromTheServer)
{
    ScriptedServer server;
    server.users = {{"u 1", "secret", "Taro", "7"}};
    std::string name;
    EXPECT_TRUE(LoginInfo::fetchUserInfo(nullptr, &server, name, "u 1"));
    EXPECT_EQ(name, "Taro");
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls[0].command, "getUserInfo");
    EXPECT_EQ(server.calls[0].parameters, "USER=u+1");
    server.users.clear();
    EXPECT_FALSE(LoginInfo::fetchUserInfo(nullptr, &server, name, "nobody"));
    server.down = true;
    EXPECT_FALSE(LoginInfo::fetchUserInfo(nullptr, &server, name, "u 1"));
}

ScriptedServer userServer()
{
    ScriptedServer server;
    server.users = {{"u1", "pw1", "One", "0"}, {"administrator", "pwa", "Admin", "0"}, {"u2", "pw2", "Two", "0"},
                    {"u3", "pw3", "Three", "0"}};
    server.profiles["TYPE=DicomSave&NAME=def0.ini"] =
        "[DICOMSAVE]\nDEFAULT_MODE=5\nUSE_MODE_BUTTON=true\nSKIP_CALC_CAPACITY=false\n";
    server.profiles["TYPE=DicomSave&NAME=def2.ini"] = "[DICOMSAVE]\nDEFAULT_MODE=1\n";
    server.profiles["NAME=QXAuthorize.ini"] = "[Authorize]\nu1=general,print\nu2=student\n"
                                              "[DicomSave]\nu1=mode3\n[SENDTO]\nu1=PACS\n[REPORT]\nu2=r\n"
                                              "[UseSearch]\nu2=true\n[UseConfig]\nu1=false\n"
                                              "[UseShutterSave]\nu3=true\n"
                                              "[FILTER:SERVICE]\nCT=u1,u2\nMR=u3\n";
    return server;
}

TEST(LoginInfoTest, UserListWithRightsAndSlots)
{
    ScriptedServer server = userServer();
    std::vector<std::unique_ptr<LoginInfo>> list;
    ASSERT_TRUE(LoginInfo::loadUserList(&server, list, false));
    ASSERT_EQ(list.size(), 3u);  // the administrator left out
    const LoginInfo& u1 = *list[0];
    EXPECT_EQ(u1.userId, "u1");
    EXPECT_EQ(u1.userName, "One");
    EXPECT_EQ(u1.password, "") << "listed users keep no password";
    EXPECT_EQ(u1.level, 3);
    EXPECT_EQ(u1.permissions, 0x30A00u);
    EXPECT_EQ(u1.dicomSaveMode, 4);
    EXPECT_EQ(u1.sendTo, "PACS");
    EXPECT_TRUE(u1.useSearch);
    EXPECT_FALSE(u1.useConfig);
    EXPECT_FALSE(u1.modified);
    const int modes[4] = {5, 2, 1, 2};
    const int buttons[4] = {1, 0, 0, 0};
    const int skips[4] = {0, 1, 1, 1};  // slot 1 and 3 fail to download
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(u1.dicomSaveDefaultMode[i], modes[i]) << i;
        EXPECT_EQ(u1.dicomSaveUseModeButton[i], buttons[i]) << i;
        EXPECT_EQ(u1.dicomSaveSkipCalcCapacity[i], skips[i]) << i;
    }
    const LoginInfo& u2 = *list[1];
    EXPECT_EQ(u2.level, 2);
    EXPECT_TRUE(u2.useSearch) << "given";
    EXPECT_FALSE(u2.useConfig) << "student default";
    EXPECT_EQ(u2.report, "r");
    // Missing from [Authorize]: a guest with the starting mask.
    const LoginInfo& u3 = *list[2];
    EXPECT_EQ(u3.level, 1);
    EXPECT_EQ(u3.permissions, 0x30800u);
    EXPECT_TRUE(u3.useShutterSave);
    EXPECT_TRUE(u3.useAntAutoSave);
}

TEST(LoginInfoTest, UserListWithNameBeforePassword)
{
    util::setCommonDbOptions(true, true);
    ScriptedServer server;
    server.users = {{"u1", "One", "pw1", "0"}};
    std::vector<std::unique_ptr<LoginInfo>> list;
    const bool ok = LoginInfo::loadUserList(&server, list, true);
    util::setCommonDbOptions(false, false);
    ASSERT_TRUE(ok);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->userName, "One");
    EXPECT_EQ(list[0]->password, "");
    EXPECT_EQ(list[0]->level, -1) << "names only";
}

TEST(LoginInfoTest, UserListFailures)
{
    ScriptedServer server = userServer();
    server.profiles.erase("NAME=QXAuthorize.ini");
    std::vector<std::unique_ptr<LoginInfo>> list;
    EXPECT_FALSE(LoginInfo::loadUserList(&server, list, false));
    EXPECT_EQ(list.size(), 4u) << "the entries stay, without rights";
    server.down = true;
    list.clear();
    EXPECT_FALSE(LoginInfo::loadUserList(&server, list, false));
    EXPECT_FALSE(LoginInfo::loadUserList(nullptr, list, true));
}

TEST(LoginInfoTest, KeysWithoutUser)
{
    ScriptedServer server = userServer();
    LoginInfo user(nullptr, nullptr);
    user.userId = "u1";
    std::vector<std::string> keys = {"stale"};
    user.getKeysWithoutUser(&server, keys, "FILTER:SERVICE");
    EXPECT_EQ(keys, std::vector<std::string>({"MR"}));
    user.userId = "u3";
    user.getKeysWithoutUser(&server, keys, "FILTER:SERVICE");
    EXPECT_EQ(keys, std::vector<std::string>({"CT"}));
    user.getKeysWithoutUser(nullptr, keys, "FILTER:SERVICE");
    EXPECT_TRUE(keys.empty());
}

// Claims a huge column and has no bytes behind it.
class HugeClaimReader : public AppReplyReader {
public:
    void read(void*, std::size_t length) override { requested += length; }
    std::size_t requested = 0;
};

TEST(LoginInfoTest, ColumnClaimingGigabytesIsRefusedUnread)
{
    std::vector<std::unique_ptr<LoginInfo>> list;
    UserInfoResultHandler handler(&list);
    handler.onRow();
    HugeClaimReader reader;
    EXPECT_THROW(handler.onColumn(reader, 4ull << 30), VMkReadException);
    EXPECT_EQ(reader.requested, 0u);
    // The bound itself still reads.
    apptest::StringReader exact(std::string(LoginInfo::kMaxColumnLength, 'a'));
    handler.onColumn(exact, LoginInfo::kMaxColumnLength);
    EXPECT_EQ(list.at(0)->userId.size(), LoginInfo::kMaxColumnLength);
    EXPECT_THROW(handler.onColumn(reader, LoginInfo::kMaxColumnLength + 1), VMkReadException);
}

// Per-user settings files -----------------------------------------------------

TEST(UserSettingsTest, GuestDownloadsButNeverUploads)
{
    ScriptedServer server;
    server.profiles["TYPE=QXUser&SEGMENT=1&NAME=guest1.ini&DEF=QXUserDefault.ini"] = "[A]\nk=user\n";
    server.profiles["NAME=QXUserAll.ini"] = "";
    LoginInfo user(nullptr, nullptr);
    user.userId = "guest1";
    user.level = 1;
    auto ini = user.loadUserSettings(nullptr, &server, "QXUser", "1", "");
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->getString("A", "k", ""), "user");
    const auto before = server.calls.size();
    EXPECT_FALSE(user.saveUserSettings(nullptr, &server, ini.get(), "QXUser", "1", ""));
    EXPECT_EQ(server.calls.size(), before) << "no request";
    user.level = 2;
    EXPECT_TRUE(user.saveUserSettings(nullptr, &server, ini.get(), "QXUser", "1", ""));
    EXPECT_EQ(server.calls.back().command, "putProfile");
    EXPECT_EQ(server.calls.back().parameters, "TYPE=QXUser&SEGMENT=1&NAME=guest1.ini");
    EXPECT_NE(server.calls.back().body.find("k=user"), std::string::npos);
}

TEST(UserSettingsTest, AdministratorUsesTheDefaultUsersFile)
{
    ScriptedServer server;
    server.profiles["TYPE=FindUser&SEGMENT=&NAME=QXUserDefaultX.ini"] = "[A]\nk=default\n";
    server.profiles["NAME=FindUserAll.ini"] = "";
    LoginInfo user(nullptr, nullptr);
    user.userId = "administrator";
    user.level = 6;
    auto ini = user.loadUserSettings(nullptr, &server, "FindUser", "", "X");
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->getString("A", "k", ""), "default");
    EXPECT_EQ(server.calls.at(0).parameters.find("DEF="), std::string::npos);
    EXPECT_TRUE(user.saveUserSettings(nullptr, &server, ini.get(), "FindUser", "", "X"));
    EXPECT_EQ(server.calls.back().parameters, "TYPE=FindUser&SEGMENT=&NAME=QXUserDefaultX.ini");

    // Any user reads the default file the same way through the default load.
    LoginInfo general(nullptr, nullptr);
    general.userId = "u1";
    general.level = 3;
    EXPECT_NE(general.loadDefaultUserSettings(nullptr, &server, "FindUser", "", "X"), nullptr);
    EXPECT_EQ(general.level, 3);
}

TEST(UserSettingsTest, SharedFileOverridesWhenNewer)
{
    struct Case {
        const char* shared;
        const char* expectK;
        const char* expectMente;
    } cases[] = {
        {"[file]\nmente=3\n[A]\nk=shared\n", "shared", "3"},
        {"[file]\nmente=2\n[A]\nk=shared\n", "user", "2"},
        {"[A]\nk=shared\n", "user", "2"},
    };
    for (const Case& c : cases) {
        ScriptedServer server;
        server.profiles["TYPE=QXUser&SEGMENT=s&NAME=u1.ini&DEF=QXUserDefault.ini"] =
            "[file]\nmente=2\n[A]\nk=user\nonly=mine\n";
        server.profiles["NAME=QXUserAll.ini"] = c.shared;
        LoginInfo user(nullptr, nullptr);
        user.userId = "u1";
        user.level = 3;
        auto ini = user.loadUserSettings(nullptr, &server, "QXUser", "s", "");
        ASSERT_NE(ini, nullptr);
        EXPECT_EQ(ini->getString("A", "k", ""), c.expectK) << c.shared;
        EXPECT_EQ(ini->getString("file", "mente", ""), c.expectMente) << c.shared;
        EXPECT_EQ(ini->getString("A", "only", ""), "mine");
    }
}

TEST(UserSettingsTest, WithoutServerOrUserNothing)
{
    LoginInfo user(nullptr, nullptr);
    user.userId = "u1";
    user.level = 3;
    IniFileManager ini;
    EXPECT_EQ(user.loadUserSettings(nullptr, nullptr, "QXUser", "", ""), nullptr);
    EXPECT_FALSE(user.saveUserSettings(nullptr, nullptr, &ini, "QXUser", "", ""));
    ScriptedServer server;
    server.down = true;
    EXPECT_EQ(user.loadUserSettings(nullptr, &server, "QXUser", "", ""), nullptr);
    EXPECT_FALSE(user.saveUserSettings(nullptr, &server, &ini, "QXUser", "", ""));
    server.down = false;
    server.calls.clear();
    user.level = 0;
    EXPECT_EQ(user.loadUserSettings(nullptr, &server, "QXUser", "", ""), nullptr);
    user.level = -1;
    EXPECT_EQ(user.loadUserSettings(nullptr, &server, "QXUser", "", ""), nullptr);
    EXPECT_TRUE(server.calls.empty());
}

} // namespace
