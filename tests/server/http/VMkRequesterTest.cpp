#include "LoopbackServer.h"
#include "TempDir.h"

#include "server/http/ExecSQLHandler.h"
#include "server/http/GetVMkInformation.h"
#include "server/http/VMkHandler.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFile.h"
#include "settings/IniFileManager.h"
#include "util/Logger.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"
#include "util/VMkStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Collects the column texts of a row reply.
class RowCollector : public VMkHandler {
public:
    std::vector<std::vector<std::string>> rows;
    void onRowBegin() override { rows.emplace_back(); }
    void onColumn(VMkStream& stream, std::uint32_t length) override
    {
        rows.back().push_back(readString(stream, length));
    }
};

std::string readLog(const std::filesystem::path& folder)
{
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        all += TempDir::read(entry.path());
    return all;
}

class VMkRequesterTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
    }

    // A requester of the main server at the loopback server.
    std::unique_ptr<VMkRequester> requesterFor(const LoopbackServer& server, Logger* logger = nullptr)
    {
        auto r = std::make_unique<VMkRequester>(logger);
        r->setUrl(server.url("/qx/REdAvadud.dll?MfcISAPICommand"));
        return r;
    }

    // A port nothing listens on.
    int closedPort()
    {
        TempDir dir;
        LoopbackServer server(dir.path(), R"({"rules":[]})");
        return server.port();
    }

    std::string dead() { return "http://127.0.0.1:" + std::to_string(closedPort()) + "/qx"; }
};

TEST_F(VMkRequesterTest, UrlsSplitIntoSchemeHostPathAndPort)
{
    struct Case {
        const char* url;
        int scheme;
        const char* host;
        const char* path;
        int port;
    } cases[] = {
        {"https://srv.example:8443/qx/a.dll?x=1", VMkRequester::kSchemeHttps, "srv.example", "/qx/a.dll?x=1", 8443},
        {"https://srv.example/qx", VMkRequester::kSchemeHttps, "srv.example", "/qx", 443},
        {"http://10.0.0.1/qx", VMkRequester::kSchemeHttp, "10.0.0.1", "/qx", 80},
        {"ftp://srv.example/qx", VMkRequester::kSchemeFtp, "", "", 0},
        {"gopher://srv.example/qx", VMkRequester::kSchemeGopher, "", "", 0},
        {"no url at all", VMkRequester::kSchemeUnknown, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        VMkRequester r;
        r.parseUrl(c.url);
        EXPECT_EQ(r.getScheme(), c.scheme);
        EXPECT_EQ(r.getHost(), c.host);
        EXPECT_EQ(r.getObjectPath(), c.path);
        EXPECT_EQ(r.getPort(), c.port);
        EXPECT_EQ(r.getUrl(), c.url);
    }
}

TEST_F(VMkRequesterTest, ChainAndSubServerConfiguration)
{
    VMkRequester r;
    r.configureSubServer("Sub 1", "http://127.0.0.1/a", "H1", "http://127.0.0.1/thin");
    r.setBufferSizes(4096, 1024);
    r.setUseXJpegForThumbnail(true);
    EXPECT_TRUE(r.isSubServer());
    EXPECT_FALSE(r.isMainServer());
    EXPECT_EQ(r.getLabel(), "Sub 1");
    EXPECT_EQ(r.getHid(), "H1");
    ASSERT_NE(r.getNext(), nullptr);
    EXPECT_TRUE(r.getNext()->isThinSlice());
    EXPECT_EQ(r.getNext()->getSendBufferSize(), 1024);
    EXPECT_TRUE(r.getNext()->isUseXJpegForThumbnail());
    r.setUrl("http://127.0.0.1/main");
    EXPECT_TRUE(r.isMainServer());
    EXPECT_EQ(r.getHid(), "");
    EXPECT_EQ(r.getNext(), nullptr);
}

TEST_F(VMkRequesterTest, PasswordsAreMaskedWhereverTheyStand)
{
    EXPECT_EQ(VMkRequester::maskPassword("USERID=a&PASSWD=secret&CONTEXT=PLAIN"), "USERID=a&PASSWD=********&CONTEXT=PLAIN");
    EXPECT_EQ(VMkRequester::maskPassword("PASSWD=x"), "PASSWD=********");
    EXPECT_EQ(VMkRequester::maskPassword("passwd=x&PASSWD=y"), "passwd=********&PASSWD=********");
    EXPECT_EQ(VMkRequester::maskPassword("MYPASSWD=x&A=PASSWD=1"), "MYPASSWD=x&A=PASSWD=1");
}

TEST_F(VMkRequesterTest, RequestBodiesAreByteExact)
{
    LoopbackServer server(tmp.path(), R"({"charset":"cp932","rules":[
        {"command":"version","lines":["5.1.0.2"]},
        {"command":"QXputLog","lines":["y"]},
        {"command":"getProfileList","lines":["a","","b"]}]})");
    ASSERT_TRUE(server.started());
    auto r = requesterFor(server);
    r->setSendCharset("\\ISO 2022 IR 87");
    EXPECT_EQ(r->getVersion(), "5.1.0.2");
    EXPECT_TRUE(r->putLog("user1", "E1", "OPEN", "P 1", "山田 太郎", "20240102", "CT", "a&b=c"));
    std::vector<std::string> lines;
    r->requestLines("getProfileList", "TYPE=" + r->encodeValue("x") + "&TYPE=" + r->encodeValue("y"), lines, true);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body, "MfcISAPICommand=version&\r\n");
    EXPECT_EQ(requests[0].path, "/qx/REdAvadud.dll?MfcISAPICommand");
    EXPECT_EQ(requests[0].header("Accept"), "User-Agent: HttpRequester");
    EXPECT_EQ(requests[0].header("Expect"), "");
    EXPECT_EQ(requests[1].body,
              "MfcISAPICommand=QXputLog&USER=user1&EXAM=E1&ACTION=OPEN&NOTE=a%26b%3Dc&PATIENTID=P+1&"
              "NAME=%8ER%93c+%91%BE%98Y&STUDYDATE=20240102&MODALITY=CT\r\n");
    EXPECT_EQ(requests[1].param("NAME"), "山田 太郎");
    const std::vector<std::pair<std::string, std::string>> repeated{
        {"MfcISAPICommand", "getProfileList"}, {"TYPE", "x"}, {"TYPE", "y"}};
    EXPECT_EQ(requests[2].params, repeated);
    // One connection per call.
    EXPECT_NE(requests[0].connection, requests[1].connection);
}

TEST_F(VMkRequesterTest, TheRequestLogLineMasksThePassword)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"authentication","rows":[["ok"]]}]})");
    ASSERT_TRUE(server.started());
    const auto logFolder = tmp / "log";
    Logger logger(Logger::kDebug, logFolder.c_str(), "qx", 1);
    auto r = requesterFor(server, &logger);
    RowCollector rows;
    r->request("authentication", "USERID=u&PASSWD=" + r->encodeValue("s3cr3t!") + "&CONTEXT=PLAIN&TYPE=&IGNORECASE=1",
               rows);
    EXPECT_EQ(rows.rows, (std::vector<std::vector<std::string>>{{"ok"}}));
    const std::string log = readLog(logFolder);
    EXPECT_NE(log.find("FUNCTION  : authentication"), std::string::npos) << log;
    EXPECT_NE(log.find("PASSWD=********&CONTEXT=PLAIN"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cr3t"), std::string::npos) << log;
    EXPECT_NE(server.requests().at(0).body.find("PASSWD=s3cr3t%21"), std::string::npos);
}

TEST_F(VMkRequesterTest, ItemStreamRepliesAndServerErrors)
{
    LoopbackServer server(tmp.path(), R"({"charset":"cp932","rules":[
        {"file":"Rows.sql","rows":[["1","名前"],["2",""]]},
        {"file":"Fail.sql","error":"table is locked"},
        {"file":"Save.sql","code":255,"error":"dup key"},
        {"file":"Cut.sql","items":[[1,""],[3,""]],"end":false},
        {"file":"Cond.sql","condition_param":"option","rows":[["x"]]}]})");
    ASSERT_TRUE(server.started());
    const auto logFolder = tmp / "log";
    Logger logger(Logger::kDebug, logFolder.c_str(), "qx", 1);
    auto r = requesterFor(server, &logger);
    RowCollector rows;
    r->request("redevodi", "file=Rows.sql&pid=P1", rows);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(r->toLocalText(rows.rows[0][1]), "名前");
    EXPECT_EQ(rows.rows[1][1], "");

    RowCollector failing;
    try {
        r->request("redevodi", "file=Fail.sql", failing);
        ADD_FAILURE();
    } catch (const VMkReadException& e) {
        EXPECT_STREQ(e.what(), "table is locked");
    }
    ExecSQLHandler exec;
    try {
        r->request("redevodi", "file=Save.sql&pid=P9&x=1&mode=Save", exec);
        ADD_FAILURE();
    } catch (const VMkReadException& e) {
        EXPECT_STREQ(e.what(), "dup key");
    }
    EXPECT_NE(readLog(logFolder).find("Failed to save association with dup key[P9]"), std::string::npos);
    RowCollector cut;
    EXPECT_THROW(r->request("redevodi", "file=Cut.sql", cut), VMkReadException);

    RowCollector cond;
    r->request("redevodi", "file=Cond.sql&option=" + r->encodeValue(" AND Modality = 'CT' AND No IN (1,2)"), cond);
    EXPECT_EQ(cond.rows.size(), 1u);
    RowCollector bad;
    EXPECT_THROW(r->request("redevodi", "file=Cond.sql&option=" + r->encodeValue(" AND 1=1; DROP TABLE x"), bad),
                 VMkReadException);
    const auto requests = server.requests();
    EXPECT_EQ(requests.at(requests.size() - 2).condition, R"([["Modality","=","CT"],["No","IN",["1","2"]]])");
    EXPECT_FALSE(requests.back().conditionError.empty());
}

TEST_F(VMkRequesterTest, BadStatusesFailWith952AndAWarningExceptFor999)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"s404","status":404,"text":"x"},
        {"command":"s500","status":500,"text":"x"},
        {"command":"s999","status":999,"text":"x"},
        {"command":"s302","status":302,"text":"x"}]})");
    ASSERT_TRUE(server.started());
    for (int status : {404, 500, 999, 302}) {
        SCOPED_TRACE(status);
        TempDir logDir;
        Logger logger(Logger::kDebug, logDir.path().c_str(), "qx", 1);
        auto r = requesterFor(server, &logger);
        try {
            r->requestString("s" + std::to_string(status), "");
            ADD_FAILURE();
        } catch (const VMkReadException& e) {
            EXPECT_EQ(std::string(e.what()), "bad http status(" + std::to_string(status) + ")");
        }
        const bool warned = readLog(logDir.path()).find("HTTP Responce : " + std::to_string(status)) != std::string::npos;
        EXPECT_EQ(warned, status != 999);
    }
}

TEST_F(VMkRequesterTest, ASubServerThatFailedOnceFailsAtOnceAfterwards)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"getProfileList","lines":["a"]}]})");
    ASSERT_TRUE(server.started());
    VMkRequester sub;
    sub.configureSubServer("Sub", dead(), "H", "");
    std::vector<std::string> lines;
    EXPECT_THROW(sub.requestLines("getProfileList", "", lines, false), VMkReadException);
    EXPECT_TRUE(sub.isFailed());
    sub.configureSubServer("Sub", server.url(), "H", "");
    try {
        sub.requestLines("getProfileList", "", lines, false);
        ADD_FAILURE();
    } catch (const VMkReadException& e) {
        EXPECT_STREQ(e.what(), "not connected");
    }
    EXPECT_EQ(sub.requestString("getProfileList", ""), "");
    EXPECT_FALSE(sub.requestBool("getProfileList", ""));
    EXPECT_TRUE(server.connections(0).empty());

    // The main server is never marked.
    VMkRequester main;
    main.setUrl(dead());
    EXPECT_THROW(main.requestLines("getProfileList", "", lines, false), VMkReadException);
    EXPECT_FALSE(main.isFailed());
}

TEST_F(VMkRequesterTest, TypedReaders)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"B1","lines":["True"]},
        {"command":"B2","lines":["true","more"]},
        {"command":"T","lines":["ab","","cd"]},
        {"command":"E","text":""},
        {"command":"I","ini":"[S]\r\nK=V\r\n"}]})");
    ASSERT_TRUE(server.started());
    auto r = requesterFor(server);
    EXPECT_FALSE(r->requestBool("B1", ""));
    EXPECT_TRUE(r->requestBool("B2", ""));
    std::string text = "x";
    EXPECT_TRUE(r->requestText("T", "", text));
    EXPECT_EQ(text, "xabcd");
    EXPECT_EQ(r->requestString("E", ""), "");
    std::vector<std::string> lines{"old"};
    r->requestLines("T", "", lines, false);
    EXPECT_EQ(lines, (std::vector<std::string>{"ab", "", "cd"}));
}

TEST_F(VMkRequesterTest, ChunkedSendsCutTheTextAndMarkFirstAndLast)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"putProfile","lines":["ok"]}]})");
    ASSERT_TRUE(server.started());
    auto r = requesterFor(server);
    r->setBufferSizes(131072, 2048);
    // "MfcISAPICommand=putProfile&" is 27 bytes; the head is 1900.
    const std::string params = "TYPE=t&NAME=" + std::string(1900 - 27 - 12, 'n');
    ASSERT_EQ(std::string("MfcISAPICommand=putProfile&" + params).size(), 1900u);
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += static_cast<char>('a' + i % 26);
    r->postLarge("putProfile", params, text);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string head = "MfcISAPICommand=putProfile&" + params;
    EXPECT_EQ(requests[0].body, head + "&data=" + text.substr(0, 256));
    EXPECT_EQ(requests[1].body, head + "&notranc=1&data=" + text.substr(256, 256));
    EXPECT_EQ(requests[2].body, head + "&notranc=1&last=1&data=" + text.substr(512));
    EXPECT_EQ(requests[0].connection, requests[2].connection);

    TempDir second;
    LoopbackServer one(second.path(), R"({"rules":[{"command":"putProfile","lines":["ok"]}]})");
    auto q = requesterFor(one);
    q->postLarge("putProfile", "TYPE=t", "small text");
    q->postLarge("putProfile", "TYPE=t", "");
    const auto sent = one.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "MfcISAPICommand=putProfile&TYPE=t&last=1&data=small+text");

    const auto file = tmp.write("four.bin", std::string("\x00\x01\x02\x03", 4));
    EXPECT_TRUE(q->postFile("putProfile", "TYPE=f", file));
    EXPECT_EQ(one.requests().back().body, "MfcISAPICommand=putProfile&TYPE=f&last=1&data=AAECAw%3D%3D");
    try {
        q->postFile("putProfile", "TYPE=f", tmp / "missing.bin");
        ADD_FAILURE();
    } catch (const VMkReadException& e) {
        EXPECT_STREQ(e.what(), "can't open file");
    }
}

TEST_F(VMkRequesterTest, LockedChunksAreTriedTenTimes)
{
    for (int locked : {9, 10}) {
        SCOPED_TRACE(locked);
        TempDir dir;
        LoopbackServer server(dir.path(), R"({"rules":[{"command":"putProfile","locked":)" + std::to_string(locked) +
                                              R"(,"lines":["ok"]}]})");
        ASSERT_TRUE(server.started());
        auto r = requesterFor(server);
        if (locked == 9) {
            EXPECT_NO_THROW(r->postLarge("putProfile", "TYPE=t", "abc"));
        } else {
            try {
                r->postLarge("putProfile", "TYPE=t", "abc");
                ADD_FAILURE();
            } catch (const VMkReadException& e) {
                EXPECT_STREQ(e.what(), "held in the other terminals");
            }
        }
        EXPECT_EQ(server.requests().size(), 10u);
    }
}

TEST_F(VMkRequesterTest, StalledAndDroppedRepliesFail)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"stall","lines":["x"],"stall":30},
        {"command":"drop","repeat":[65,5000],"drop_after":100}]})");
    ASSERT_TRUE(server.started());
    auto r = requesterFor(server);
    r->setTimeouts(30, 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(r->requestString("stall", ""), VMkReadException);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    RowCollector rows;
    EXPECT_THROW(r->request("drop", "", rows), VMkReadException);
}

TEST_F(VMkRequesterTest, ReplyBeyondTheBoundFails)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"big","repeat":[65,2097152]}]})");
    ASSERT_TRUE(server.started());
    auto r = requesterFor(server);
    r->setMaxReplyMB(1);
    EXPECT_THROW(r->requestString("big", ""), VMkReadException);
}

TEST_F(VMkRequesterTest, HttpsTrustsTheConfiguredAuthorityOnly)
{
    TestCa ca(tmp.path());
    ASSERT_TRUE(ca.ok);
    LoopbackServer server(tmp.path(), R"({"tls":{"cert":")" + ca.file("server.pem").string() + R"(","key":")" +
                                          ca.file("server.key").string() +
                                          R"("},"rules":[{"command":"version","lines":["6.0"]}]})");
    ASSERT_TRUE(server.started());
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        IniFileManager ini;
        ini.setValue("SERVER", "HTTPS_ACCEPT_OWN_CERT", accept ? "true" : "false");
        ini.setValue("SERVER", "HTTPS_CA_FILE", ca.file("ca.pem").string());
        ini.setValue("SERVER", "RECV_TIMEOUT", "5");
        VMkRequester r;
        r.setUrl(server.url("/qx", "https"), server.url("/thin", "https"));
        r.applyConnectionSettings(ini);
        EXPECT_EQ(r.httpOptions().stallTimeoutSec, 5);
        EXPECT_EQ(r.httpOptions().connectTimeoutSec, 30);
        EXPECT_EQ(r.httpOptions().maxReplyBytes, std::size_t(1024) << 20);
        EXPECT_EQ(r.getNext()->httpOptions().acceptOwnCertificate, accept);
        EXPECT_EQ(r.getVersion(), accept ? "6.0" : "0.0.0.0");
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tls);
}

// --- the requester's own commands ------------------------------------------

TEST_F(VMkRequesterTest, CreateIdPutLogAndOptionStates)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"createID","lines":["error"]},
        {"command":"QXputLog","lines":["n"]},
        {"command":"getOptionState","lines":["true"]}]})");
    ASSERT_TRUE(server.started());
    auto r = requesterFor(server);
    int id = -1;
    EXPECT_FALSE(r->createID("STUDY", id));
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(r->putLog("u", "e", "a", "p", "n", "d", "m", "note"));
    EXPECT_TRUE(r->getOptionState("USE_COMMONDB"));
    EXPECT_EQ(server.requests().back().body, "MfcISAPICommand=getOptionState&KEY=USE_COMMONDB\r\n");

    struct Case {
        const char* line;
        bool ok;
        int id;
    } cases[] = {{"42", true, 42}, {"42abc", true, 42}, {"abc", true, 0}, {"99999999999", false, -1},
                 {"2147483647", true, 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        LoopbackServer s(dir.path(), std::string(R"({"rules":[{"command":"createID","lines":[")") + c.line +
                                         R"("]},{"command":"getOptionState","lines":["True"]}]})");
        auto q = requesterFor(s);
        int out = -1;
        EXPECT_EQ(q->createID("N", out), c.ok);
        EXPECT_EQ(out, c.id);
        EXPECT_FALSE(q->getOptionState("USERLOGIN"));
    }
    VMkRequester deadOne;
    deadOne.setUrl(dead());
    EXPECT_FALSE(deadOne.createID("N", id));
    EXPECT_FALSE(deadOne.putLog("u", "e", "a", "p", "n", "d", "m", "note"));
}

TEST_F(VMkRequesterTest, VersionIsAskedOnceAndFailedProfilesAreNotCached)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"version","status":500,"text":"x"},
        {"command":"getProfile","ini":"[VIEW]\r\nA=1\r\n"}]})");
    ASSERT_TRUE(server.started());
    VMkRequester offline;
    offline.setUrl(dead());
    EXPECT_EQ(offline.getVersion(), "0.0.0.0");
    EXPECT_EQ(offline.getProfile(), nullptr);

    auto r = requesterFor(server);
    EXPECT_EQ(r->getVersion(), "0.0.0.0");
    EXPECT_EQ(r->getVersion(), "0.0.0.0");
    // The failed profile was not cached: the same requester asks again.
    offline.setUrl(server.url());
    IniFile* profile = offline.getProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getString("VIEW", "A", ""), "1");
    EXPECT_EQ(offline.getProfile(), profile);
    int versions = 0, profiles = 0;
    for (const auto& q : server.requests()) {
        versions += q.param("MfcISAPICommand") == "version";
        profiles += q.param("MfcISAPICommand") == "getProfile";
        if (q.param("MfcISAPICommand") == "getProfile") {
            EXPECT_EQ(q.body, "MfcISAPICommand=getProfile&NAME=QXCommon.ini\r\n");
        }
    }
    EXPECT_EQ(versions, 1);
    EXPECT_EQ(profiles, 1);
}

TEST_F(VMkRequesterTest, ServerNodeSettings)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"getREdAvadudSetting","ini":"[Config]\r\nIP=10.0.0.5\r\n"}]})");
    ASSERT_TRUE(server.started());
    auto r = requesterFor(server);
    r->setSendCharset("ISO_IR 192");
    GetVMkInformation info;
    EXPECT_FALSE(info.load(nullptr));
    ASSERT_TRUE(info.load(r.get()));
    EXPECT_EQ(info.aeTitle, "REDAVADUD");
    EXPECT_EQ(info.address, "10.0.0.5");
    EXPECT_EQ(info.port, 5000);
    EXPECT_EQ(info.sendCharset, "ISO_IR 192");
    EXPECT_EQ(server.requests().at(0).body, "MfcISAPICommand=getREdAvadudSetting&\r\n");

    TempDir other;
    LoopbackServer empty(other.path(), R"({"rules":[{"command":"getREdAvadudSetting","text":""}]})");
    auto e = requesterFor(empty);
    EXPECT_FALSE(info.load(e.get()));
    EXPECT_EQ(info.address, "10.0.0.5");

    VMkRequester sub;
    sub.configureSubServer("S", dead(), "", "");
    std::vector<std::string> lines;
    EXPECT_THROW(sub.requestLines("x", "", lines, false), VMkReadException);
    EXPECT_FALSE(info.load(&sub));
}

TEST_F(VMkRequesterTest, PrintFormPlaceholders)
{
    const std::map<std::string, std::string> values{
        {"N", "val"}, {"E", ""}, {"A", "1"}, {"B", "2"}, {"SELF", "x<!--SELF-->y"}, {"H", "<b>&\"'"}};
    struct Case {
        const char* line;
        const char* written;
    } cases[] = {
        {"A<!--N-->B", "AvalB"},
        {"A<!--E-->B", "A&nbsp;B"},
        {"A<!--Z-->B", "AB"},
        {"<!--A--><!--B-->", "12"},
        {"x<!---->y<!--N-->", "x<!---->y<!--N-->"},
        {"<!--SELF-->!", "x&lt;!--SELF--&gt;y!"},
        {"[<!--H-->]", "[&lt;b&gt;&amp;&quot;&#39;]"},
        {"no comment", "no comment"},
        {"A<!--N", "A<!--N"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VMkRequester::fillPrintFormLine(c.line, values), c.written) << c.line;
}

TEST_F(VMkRequesterTest, PrintFormsAreWrittenToTheFile)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"getZadizUzer","lines":["<html><!--NAME-->","<!--ID--></html>"]}]})");
    ASSERT_TRUE(server.started());
    auto r = requesterFor(server);
    bool notFound = true;
    const auto target = tmp / "form.html";
    ASSERT_TRUE(r->getZadizUzer(target, "REPORT", {{"NAME", "A<B"}, {"ID", ""}}, notFound));
    EXPECT_FALSE(notFound);
    EXPECT_EQ(TempDir::read(target), "<html>A&lt;B\n&nbsp;</html>\n");
    EXPECT_EQ((std::filesystem::status(target).permissions() & std::filesystem::perms::all),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    TempDir dir;
    LoopbackServer missing(dir.path(), R"({"rules":[{"command":"getZadizUzer","lines":["Could not get print form"]}]})");
    auto q = requesterFor(missing);
    ASSERT_TRUE(q->getZadizUzer(target, "X", {}, notFound));
    EXPECT_TRUE(notFound);
    EXPECT_EQ(TempDir::read(target), "Could not get print form\n");

    EXPECT_FALSE(q->getZadizUzer(tmp / "no" / "folder.html", "X", {}, notFound));
    EXPECT_EQ(missing.requests().size(), 1u);
}

} // namespace
