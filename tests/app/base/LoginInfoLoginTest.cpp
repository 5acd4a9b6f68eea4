// Logging in against the loopback stand-in of the application server
// through the real requester: the built-in administrator, the user records
// with id padding and letter case, every password scheme (the DES-crypt
// and MD5 fixtures made by Python's crypt and hashlib), the rights of the
// authorisation ini, the send-DICOM completion, the standalone case and a
// published login read back by another process. No typed password may
// reach the log.
#include "app/base/LoginInfo.h"
#include "app/base/VMkAppRequester.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileMap.h"
#include "util/AppContext.h"
#include "util/Logger.h"

#include "LoopbackServer.h"
#include "ScriptedServer.h"
#include "PeerProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The fixtures of the password schemes, made by an independent tool.
struct LoginDigests {
    std::string desHash;       // crypt("Secret1", "xY")
    std::string md5Upper;      // MD5 of "Secret2", upper-case hexadecimal
    std::string adminMd5;      // MD5 of "ADMIN-PASS", lower-case hexadecimal
    bool ok = false;
};

const LoginDigests& loginDigests()
{
    static const LoginDigests digests = [] {
        LoginDigests d;
        const PeerResult r = runPeerProcess("/usr/bin/python3",
                                            {"-W", "ignore", "-c",
                                             "import crypt, hashlib\n"
                                             "print(crypt.crypt('Secret1', 'xY'))\n"
                                             "print(hashlib.md5(b'Secret2').hexdigest().upper())\n"
                                             "print(hashlib.md5('admin-pass'.upper().encode()).hexdigest())\n"});
        std::istringstream in(r.output);
        std::getline(in, d.desHash);
        std::getline(in, d.md5Upper);
        std::getline(in, d.adminMd5);
        d.ok = r.exitCode == 0 && d.desHash.size() == 13 && d.md5Upper.size() == 32 && d.adminMd5.size() == 32;
        return d;
    }();
    return digests;
}

class AdministratorSetting : public IAppContext {
public:
    IniFile* getIniFile(int kind) override { return kind == 0 ? &common : nullptr; }
    IniFileMap common;
};

constexpr const char* kAuthorizeIni = "[Authorize]\\r\\n000123=general,dicom\\r\\nABC=admin,on_senddicom\\r\\n"
                                      "des=student,senddicom\\r\\nfuj=general\\r\\n"
                                      "[UseSearch]\\r\\n000123=false\\r\\n[UseConfig]\\r\\n123=false\\r\\n"
                                      "[UseStudyComment]\\r\\n123=true\\r\\n"
                                      "[EnableExcludeSpecifiedStudies]\\r\\nabc=true\\r\\n";

class LoginTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        util::setAppContext(&context);
        logger = std::make_unique<Logger>(0, (tmp / "log").c_str(), "login", 1);
    }
    void TearDown() override { util::setAppContext(nullptr); }

    // The peer with the user records; authorize: the authorisation ini's
    // rule (status 500 when empty).
    std::unique_ptr<LoopbackServer> peer(const std::string& authorize = kAuthorizeIni)
    {
        const LoginDigests& d = loginDigests();
        std::string profile = authorize.empty() ? R"("status":500)" : R"("ini":")" + authorize + "\"";
        auto server = std::make_unique<LoopbackServer>(tmp.path(), R"({"rules":[
            {"command":"getUserInfo","params":{"USER":"000123"},"rows":[["000123","pw123","Number User","0"]]},
            {"command":"getUserInfo","params":{"USER":"abc"},"rows":[["ABC","abcpw","Abc Name","0"]]},
            {"command":"getUserInfo","params":{"USER":"Administrator"},"rows":[["Administrator","x","Adm","0"]]},
            {"command":"getUserInfo","params":{"USER":"des"},"rows":[["des",")" + d.desHash + R"(","Des","0"]]},
            {"command":"getUserInfo","params":{"USER":"md5"},"rows":[["md5",")" + d.md5Upper + R"(","Md","0"]]},
            {"command":"getUserInfo","params":{"USER":"fuj"},"rows":[["fuj","stored-elsewhere","Fu","0"]]},
            {"command":"getUserInfo","params":{"USER":"broken"},"status":500},
            {"command":"getUserInfo","rows":[]},
            {"command":"authentication","params":{"USERID":"fuj","PASSWD":"right & pass"},"rows":[["1"]]},
            {"command":"authentication","params":{"USERID":"fuj","PASSWD":"boom"},"status":500},
            {"command":"authentication","rows":[["0"]]},
            {"command":"getProfile","params":{"NAME":"QXAuthorize.ini"},)" + profile + R"(}]})");
        return server;
    }

    std::unique_ptr<VMkAppRequester> requesterFor(const LoopbackServer& server)
    {
        auto r = std::make_unique<VMkRequester>(logger.get());
        r->setUrl(server.url("/qx/REdAvadud.dll"));
        return std::make_unique<VMkAppRequester>(std::move(r));
    }

    // The log with the indentation of continued lines taken away, so a
    // message of several lines reads as written.
    std::string logText() const
    {
        std::istringstream in(TempDir::read(logger->dayFilePath(Logger::today())));
        std::string flat;
        for (std::string line; std::getline(in, line);)
            flat += line.substr(std::min(line.find_first_not_of(' '), line.size())) + "\n";
        return flat;
    }

    // Every password the tests type, none of which may be logged.
    void expectNoPasswordLogged() const
    {
        const std::string log = logText();
        for (const char* secret : {"pw123", "PW123", "abcpw", "Secret1", "Secret2", "admin-pass", "ADMIN-PASS",
                                   "right", "wrong-one", "Sekret"})
            EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
        if (loginDigests().ok) {
            EXPECT_EQ(log.find(loginDigests().adminMd5), std::string::npos);
        }
    }

    AdministratorSetting context;
    std::unique_ptr<Logger> logger;
};

std::uint32_t maskOf(const std::string& words)
{
    int level = 0;
    std::uint32_t mask = 0;
    LoginInfo::parseAuthorization(words, level, mask);
    return mask;
}

TEST(AuthorizeHandlerTest, TheFirstColumnDecides)
{
    struct Case {
        std::vector<std::string> columns;
        bool accepted;
    } cases[] = {
        {{"1"}, true},         {{"1", "0"}, true},  {{"0"}, false},          {{"1 "}, false},
        {{"11"}, false},       {{"", "1"}, false},  {{}, false},             {{"true"}, false},
        {{std::string(100000, '1'), "1"}, false},
    };
    for (const Case& c : cases) {
        AuthorizeHandler handler;
        handler.onBegin();
        handler.onRow();
        std::size_t consumed = 0;
        for (const std::string& column : c.columns) {
            apptest::StringReader reader(column);
            handler.onColumn(reader, column.size());
            consumed += reader.offset;
        }
        EXPECT_EQ(handler.accepted, c.accepted) << (c.columns.empty() ? "-" : c.columns[0].substr(0, 8));
        EXPECT_EQ(handler.columns, static_cast<int>(c.columns.size()));
        std::size_t total = 0;
        for (const std::string& column : c.columns)
            total += column.size();
        EXPECT_EQ(consumed, total) << "every column is read to its end";
    }
}

TEST_F(LoginTest, BuiltInAdministrator)
{
    const LoginDigests& d = loginDigests();
    ASSERT_TRUE(d.ok);
    struct Case {
        const char* name;
        const char* setting;  // null: missing
        const char* password; // null: none given
        bool ok;
        const char* logLine;
    } cases[] = {
        {"no password", "digest", nullptr, false, "failed to login. no password (administrator)"},
        {"wrong password", "digest", "Sekret", false, "failed to login. invalid userID or password (administrator)"},
        {"lower case", "digest", "admin-pass", true, "logined\nID:administrator\nLevel:6\nAuthor:FFFDFFFF"},
        {"upper case", "digest", "ADMIN-PASS", true, "logined"},
        {"setting missing", nullptr, "admin-pass", false,
         "failed to login. invalid userID or password (administrator)"},
        {"setting empty", "", "", false, "failed to login. invalid userID or password (administrator)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.common.removeSection("OPTION", false);
        if (c.setting)
            context.common.setValue("OPTION", "ADMINISTRATOR_PASSWORD_MD5",
                                    std::string(c.setting) == "digest" ? d.adminMd5 : c.setting);
        LoginInfo info(nullptr, nullptr);
        info.userId = "previous";
        const bool ok = info.login(logger.get(), nullptr, true, "administrator", 0, "MD5", c.password, "pc9", false,
                                   true, false);
        EXPECT_EQ(ok, c.ok);
        EXPECT_NE(logText().find(c.logLine), std::string::npos) << logText();
        if (!c.ok) {
            EXPECT_EQ(info.userId, "previous") << "a failed login changes nothing";
            continue;
        }
        EXPECT_EQ(info.userId, "administrator");
        EXPECT_EQ(info.userName, LoginInfo::administratorName());
        EXPECT_EQ(info.level, LoginInfo::kAdministrator);
        EXPECT_EQ(info.permissions, 0xFFFDFFFFu);
        EXPECT_TRUE(info.useSearch && info.useConfig && info.enableExcludeSpecifiedStudies && info.useStudyComment);
        EXPECT_EQ(info.computerName, "pc9");
    }
    expectNoPasswordLogged();
}

TEST_F(LoginTest, UsersOfTheServer)
{
    const LoginDigests& d = loginDigests();
    ASSERT_TRUE(d.ok);
    auto server = peer();
    ASSERT_TRUE(server->started());
    auto requester = requesterFor(*server);
    struct Case {
        const char* name;
        const char* id;
        int digits;
        const char* scheme;
        const char* password;
        bool caseSensitive;
        bool allowUnknown;
        bool ok;
        const char* userId;
        int level;
        std::uint32_t mask;
    } cases[] = {
        {"padding 6", "123", 6, "", "PW123", true, false, true, "000123", 3, maskOf("general,dicom")},
        {"no padding", "123", 0, "", "pw123", true, false, false, "", 0, 0},
        {"padding shorter than the id", "000123", 3, "", "pw123", true, false, true, "000123", 3,
         maskOf("general,dicom")},
        {"server's spelling", "abc", 0, "", "ABCPW", false, false, true, "ABC", 4, maskOf("admin,on_senddicom")},
        {"case-sensitive id", "abc", 0, "", "abcpw", true, false, false, "", 0, 0},
        {"plain wrong", "abc", 0, "", "wrong-one", false, false, false, "", 0, 0},
        {"Administrator is a server user", "Administrator", 0, "", "x", true, false, true, "Administrator", 1,
         maskOf("image")},
        {"DES crypt", "des", 0, "QXReport", "Secret1", true, false, true, "des", 2, maskOf("student,senddicom")},
        {"DES crypt wrong", "des", 0, "QXReport", "Secret2", true, false, false, "", 0, 0},
        {"DES crypt needs its case", "des", 0, "QXReport", "SECRET1", true, false, false, "", 0, 0},
        {"MD5", "md5", 0, "MD5", "Secret2", true, false, true, "md5", 1, maskOf("image")},
        {"MD5 wrong", "md5", 0, "MD5", "Secret1", true, false, false, "", 0, 0},
        {"MD5 is not the stored text", "md5", 0, "MD5", d.md5Upper.c_str(), true, false, false, "", 0, 0},
        {"server decides yes", "fuj", 0, "FUJITSU", "right & pass", true, false, true, "fuj", 3, maskOf("general")},
        {"server decides no", "fuj", 0, "FUJITSU", "stored-elsewhere", true, false, false, "", 0, 0},
        {"unknown user refused", "nobody", 0, "", "x", true, false, false, "", 0, 0},
        {"unknown user as guest", "nobody", 0, "", "wrong-one", true, true, true, "nobody", 1, 0x30800},
        {"unknown user padded", "77", 4, "", "x", true, true, true, "0077", 1, 0x30800},
        {"empty password checked", "abc", 0, "", "", false, false, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginInfo info(nullptr, nullptr);
        info.userId = "previous";
        const bool ok = info.login(logger.get(), requester.get(), true, c.id, c.digits, c.scheme, c.password, nullptr,
                                   false, c.caseSensitive, c.allowUnknown);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(info.userId, "previous");
            continue;
        }
        EXPECT_EQ(info.userId, c.userId);
        EXPECT_EQ(info.level, c.level);
        EXPECT_EQ(info.permissions, c.mask);
        if (c.allowUnknown) {
            EXPECT_EQ(info.userName, c.userId);
            EXPECT_TRUE(info.password.empty()) << "nothing typed is kept for an unknown user";
            EXPECT_TRUE(info.useSearch);
            EXPECT_FALSE(info.useConfig || info.enableExcludeSpecifiedStudies || info.useStudyComment);
        }
    }
    const std::string log = logText();
    EXPECT_NE(log.find("failed to login. invalid userID or password"), std::string::npos);
    EXPECT_NE(log.find("logined\nID:000123\nLevel:3"), std::string::npos) << log;
    expectNoPasswordLogged();

    // The server-decided check sends the id as typed and the password in the
    // body of "authentication", with the vendor type and the case switch.
    std::vector<RecordedRequest> auth;
    for (const RecordedRequest& r : server->requests())
        if (r.param("MfcISAPICommand") == "authentication")
            auth.push_back(r);
    ASSERT_EQ(auth.size(), 2u);
    EXPECT_EQ(auth[0].param("USERID"), "fuj");
    EXPECT_EQ(auth[0].param("PASSWD"), "right & pass");
    EXPECT_EQ(auth[0].param("CONTEXT"), "PLAIN");
    EXPECT_EQ(auth[0].param("TYPE"), "FUJITSU");
    EXPECT_EQ(auth[0].param("IGNORECASE"), "0");
}

TEST_F(LoginTest, ServerDecidedCheckWithoutVendorTypeIgnoringCase)
{
    auto server = peer();
    ASSERT_TRUE(server->started());
    auto requester = requesterFor(*server);
    LoginInfo info(nullptr, nullptr);
    EXPECT_TRUE(info.login(logger.get(), requester.get(), false, "fuj", 0, "FUJITSU", "right & pass", nullptr, false,
                           false, false));
    EXPECT_FALSE(info.login(logger.get(), requester.get(), false, "fuj", 0, "FUJITSU", "boom", nullptr, false, false,
                            false));
    EXPECT_NE(logText().find("failed to login. getEncryption error["), std::string::npos) << logText();
    std::vector<RecordedRequest> auth;
    for (const RecordedRequest& r : server->requests())
        if (r.param("MfcISAPICommand") == "authentication")
            auth.push_back(r);
    ASSERT_EQ(auth.size(), 2u);
    EXPECT_EQ(auth[0].param("TYPE"), "");
    EXPECT_EQ(auth[0].param("IGNORECASE"), "1");
    EXPECT_NE(auth[0].body.find("TYPE=&"), std::string::npos) << auth[0].body;
    // The requester's own log line masks the password.
    EXPECT_NE(logText().find("PASSWD=********"), std::string::npos);
    EXPECT_EQ(logText().find("boom"), std::string::npos);
}

TEST_F(LoginTest, SwitchesAreLookedUpUnderTheTypedId)
{
    auto server = peer();
    ASSERT_TRUE(server->started());
    auto requester = requesterFor(*server);
    LoginInfo info(nullptr, nullptr);
    ASSERT_TRUE(info.login(logger.get(), requester.get(), true, "123", 6, "", "pw123", nullptr, false, true, false));
    EXPECT_TRUE(info.useSearch) << "[UseSearch] names 000123 only: the level's default";
    EXPECT_FALSE(info.useConfig) << "[UseConfig] names the typed 123";
    EXPECT_TRUE(info.useStudyComment);
    EXPECT_FALSE(info.enableExcludeSpecifiedStudies);
    EXPECT_EQ(info.userName, "Number User");
    EXPECT_EQ(info.password, "pw123") << "the stored password, in memory only";

    ASSERT_TRUE(info.login(logger.get(), requester.get(), true, "abc", 0, "", "abcpw", nullptr, false, false, false));
    EXPECT_TRUE(info.enableExcludeSpecifiedStudies) << "typed abc, although the server spells ABC";
    EXPECT_TRUE(info.useSearch && info.useConfig) << "admin defaults";
}

TEST_F(LoginTest, FailuresOfTheServer)
{
    // No authorisation ini: the login goes on with the guest level.
    auto server = peer("");
    ASSERT_TRUE(server->started());
    auto requester = requesterFor(*server);
    LoginInfo info(nullptr, nullptr);
    ASSERT_TRUE(info.login(logger.get(), requester.get(), true, "abc", 0, "", "abcpw", nullptr, false, false, false));
    EXPECT_EQ(info.level, 1);
    EXPECT_EQ(info.permissions, maskOf("image"));
    EXPECT_NE(logText().find("getAuthorizeIni was failed"), std::string::npos);

    EXPECT_FALSE(info.login(logger.get(), requester.get(), true, "broken", 0, "", "x", nullptr, false, true, true));
    EXPECT_NE(logText().find("failed to get user information (user=broken)\n("), std::string::npos) << logText();

    // Over-long ids and passwords never reach the server.
    const std::size_t before = server->requests().size();
    EXPECT_FALSE(info.login(logger.get(), requester.get(), true, std::string(33, 'a'), 0, "", "x", nullptr, false,
                            true, true));
    EXPECT_FALSE(info.login(logger.get(), requester.get(), true, "abc", 0, "", std::string(129, 'p').c_str(), nullptr,
                            false, false, false));
    EXPECT_EQ(server->requests().size(), before);
    EXPECT_EQ(info.userId, "ABC") << "unchanged by the refused ones";
    EXPECT_TRUE(info.login(logger.get(), requester.get(), true, std::string(32, 'a'), 0, "", "x", nullptr, false, true,
                           true));
    EXPECT_EQ(server->requests().size(), before + 1) << "a 32-byte id is looked up";
}

TEST_F(LoginTest, StandaloneNonAdministratorFails)
{
    LoginInfo info(nullptr, nullptr);
    for (const char* id : {"abc", "Administrator", "ADMINISTRATOR", ""}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(info.login(logger.get(), nullptr, true, id, 0, "", "x", nullptr, true, true, true));
    }
    EXPECT_NE(logText().find("failed to login. not connected web server"), std::string::npos);
    EXPECT_NE(logText().find("  ERROR :"), std::string::npos);
    // Without a logger nothing is written and nothing fails.
    EXPECT_FALSE(info.login(nullptr, nullptr, true, "abc", 0, "", "x", nullptr, false, true, true));
}

TEST_F(LoginTest, SendDicomCompletion)
{
    auto requester = std::make_unique<VMkAppRequester>(std::make_unique<VMkRequester>());
    struct Case {
        const char* words;
        const char* authority;  // [OPTION] SENDDICOM_AUTHORITY, null: missing
        std::uint32_t added;
    } cases[] = {
        {"general,on_senddicom", nullptr, 0},
        {"general,off_senddicom", "true", 0},
        {"general,dicom", nullptr, LoginInfo::kOnSendDicomBit},
        {"general", nullptr, LoginInfo::kOffSendDicomBit},
        {"general,dicom", "true", LoginInfo::kOffSendDicomBit},
        {"general,senddicom", "true", LoginInfo::kOnSendDicomBit},
        {"general,senddicom", "beta", LoginInfo::kOnSendDicomBit},
        {"general,senddicom", "false", LoginInfo::kOffSendDicomBit},
        {"general,dicom", "false", LoginInfo::kOnSendDicomBit},
        {"general,on_senddicom,off_senddicom,dicom", nullptr, LoginInfo::kOnSendDicomBit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " " << (c.authority ? c.authority : "-"));
        const std::string ini = std::string("[Authorize]\\r\\nABC=") + c.words + "\\r\\n";
        auto server = peer(ini);
        ASSERT_TRUE(server->started());
        auto r = requesterFor(*server);
        IniFileMap settings;
        if (c.authority)
            settings.setValue("OPTION", "SENDDICOM_AUTHORITY", c.authority);
        LoginInfo info(nullptr, nullptr);
        ASSERT_TRUE(info.loginWithSettings(logger.get(), r.get(), true, "abc", 0, "", "abcpw", nullptr, false, false,
                                           &settings, false));
        EXPECT_EQ(info.permissions, maskOf(c.words) | c.added);
        LoginInfo noSettings(nullptr, nullptr);
        EXPECT_FALSE(noSettings.loginWithSettings(logger.get(), r.get(), true, "abc", 0, "", "abcpw", nullptr, false,
                                                  false, nullptr, false));
    }
    // A failed login is a failure of the wrapper.
    IniFileMap settings;
    LoginInfo info(nullptr, nullptr);
    EXPECT_FALSE(info.loginWithSettings(logger.get(), nullptr, true, "abc", 0, "", "x", nullptr, false, false,
                                        &settings, false));
}

TEST_F(LoginTest, PublishedLoginIsReadByAnotherProcessWithoutPassword)
{
    auto server = peer();
    ASSERT_TRUE(server->started());
    auto requester = requesterFor(*server);
    IniFileMap settings;
    LoginInfo info(nullptr, nullptr);
    ASSERT_TRUE(info.loginWithSettings(logger.get(), requester.get(), true, "abc", 0, "", "abcpw", "ws-7", true, false,
                                       &settings, false));
    const std::uint32_t mask = info.permissions;
    const std::string record = TempDir::read(tmp / "qxv" / "QXClient_LoginUser_Information");
    if (!record.empty()) {
        EXPECT_EQ(record.find("abcpw"), std::string::npos);
        EXPECT_EQ(record.find("ABCPW"), std::string::npos);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        LoginInfo reader(nullptr, nullptr);
        reader.password = "stale";
        const bool ok = reader.openSharedMem(LoginInfo::kClientRecordName) && reader.userId == "ABC" &&
                        reader.userName == "Abc Name" && reader.level == 4 && reader.permissions == mask &&
                        reader.computerName == "ws-7" && reader.password.empty();
        ::_exit(ok ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expectNoPasswordLogged();
}

} // namespace
