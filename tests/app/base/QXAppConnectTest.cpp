// The server connection of the application object against the loopback
// stand-in of the application server, through the real requesters: the
// standalone flavour, thin-slice chaining, sub-servers, the option states
// and the common-database mode, the DICOMweb settings per server, the
// certificate acceptance and the thumbnail and WADO setters; and the
// column-title extensions of the lists.
#include "app/base/AppUidSources.h"
#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "app/base/VMkAppRequester.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/StudyListColumn.h"
#include "model/load/DicomFileLoadUtil.h"
#include "model/load/StudyUidSources.h"
#include "server/DicomWeb.h"
#include "server/ServerDB.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFile.h"
#include "settings/IniFileMap.h"
#include "ui/base/TreeItem.h"
#include "util/Logger.h"
#include "util/SystemUtil.h"

#include "LoopbackServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rules answering the option states, each "true" or "false".
std::string connectOptionRules(const std::map<std::string, bool>& states)
{
    std::string rules;
    for (const auto& [key, value] : states) {
        if (!rules.empty())
            rules += ",";
        rules += R"({"command":"getOptionState","params":{"KEY":")" + key + R"("},"lines":[")" +
                 (value ? "true" : "false") + R"("]})";
    }
    return rules;
}

std::string connectScenario(const std::map<std::string, bool>& states, const std::string& moreRules = {})
{
    std::string rules = connectOptionRules(states);
    if (!moreRules.empty())
        rules += (rules.empty() ? "" : ",") + moreRules;
    return R"({"rules":[)" + rules + R"(],"default":{"lines":["false"]}})";
}

VMkRequester& connectRequesterOf(AppRequester* r)
{
    auto* app = dynamic_cast<VMkAppRequester*>(r);
    if (!app)
        throw std::runtime_error("not the server's requester");
    return app->getRequester();
}

std::vector<std::string> askedOptionStates(const LoopbackServer& server)
{
    std::vector<std::string> keys;
    for (const RecordedRequest& r : server.requests())
        if (r.param("MfcISAPICommand") == "getOptionState")
            keys.push_back(r.param("KEY"));
    return keys;
}

class QXAppConnectTest : public TempDirTest {
protected:
    void SetUp() override
    {
        data = (tmp / "data").string();
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    }
    void TearDown() override
    {
        util::setCommonDbOptions(false, false);
        ServerDB::setUseCommonDB(false);
    }

    std::unique_ptr<QXApp> start(const std::string& ini, int standalone = 0)
    {
        tmp.write("prog/QXLocal.ini", ini);
        auto app = std::make_unique<QXApp>(standalone, standalone);
        app->setProgramFolder((tmp / "prog").string());
        EXPECT_TRUE(app->InitInstance());
        return app;
    }

    static std::string serverSection(const LoopbackServer& server, const std::string& more = {})
    {
        return "[SERVER]\nOPTION=" + server.url("/qx/REdAvadud.dll") + "\n" + more;
    }

    std::string logText(QXApp& app) const
    {
        Logger* logger = app.getLogger();
        return logger ? TempDir::read(logger->dayFilePath(Logger::today())) : std::string();
    }

    std::string data;
};

TEST_F(QXAppConnectTest, StandaloneCreatesNoRequester)
{
    LoopbackServer server(tmp.path(), connectScenario({{"USERLOGIN", true}, {"USE_COMMONDB", true}}));
    ASSERT_TRUE(server.started());
    auto app = start(serverSection(server, "THINSLICE=true\nTHINSLICE_URL=" + server.url("/thin") +
                                               "\nSUB1=true\nSUB_NAME1=A\nSUB_URL1=" + server.url("/a") +
                                               "\nWADOURL=http://127.0.0.1:1/wado\n"),
                     1);
    EXPECT_TRUE(app->connectServer(true, true));
    EXPECT_EQ(app->getRequester(), nullptr);
    EXPECT_TRUE(app->getSubServers().empty());
    EXPECT_FALSE(app->userLoginOption || app->userEditOption || app->actionLogOption ||
                 app->antUserManagementOption || app->useCommonDbOption);
    EXPECT_FALSE(util::isCommonDbUsed());
    EXPECT_FALSE(ServerDB::isUseCommonDB());
    app->loadDicomWebSettings(0, 1);
    EXPECT_TRUE(app->applyHttpsSettings());
    app->applyXJpegThumbnailOptions();
    app->applyThumbnailRetrievalType();
    app->applyWadoTransferSyntaxes();
    EXPECT_EQ(app->serverScheme, 0);
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(QXAppConnectTest, NoServerUrlIsNoConnection)
{
    auto app = start("[SERVER]\nLABEL=x\n");
    EXPECT_FALSE(app->connectServer(true, true));
    EXPECT_EQ(app->getRequester(), nullptr);
    QXApp noIni(0, 0);
    EXPECT_FALSE(noIni.applyHttpsSettings()) << "no start-up ini";
}

TEST_F(QXAppConnectTest, RequesterTakesTheServerSettings)
{
    LoopbackServer server(tmp.path(), connectScenario({{"USERLOGIN", true}, {"ACTIONLOG", true}}));
    ASSERT_TRUE(server.started());
    auto app = start(serverSection(server, "READBUFSIZE=4096\nSENDBUFSIZE=512\nSEND_CHARSET=\\ISO 2022 IR 87\n"
                                           "LABEL=Main\n[OPTION]\nANYPATHMAKETHUM=true\n"));
    ASSERT_TRUE(app->connectServer(true, true));
    ASSERT_NE(app->getRequester(), nullptr);
    const VMkRequester& main = connectRequesterOf(app->getRequester());
    EXPECT_EQ(main.getUrl(), server.url("/qx/REdAvadud.dll"));
    EXPECT_TRUE(main.isMainServer());
    EXPECT_EQ(main.getNext(), nullptr);
    EXPECT_EQ(main.getLabel(), "Main");
    EXPECT_EQ(main.getSendCharset(), "\\ISO 2022 IR 87");
    EXPECT_EQ(main.getReadBufferSize(), 4096);
    EXPECT_EQ(main.getSendBufferSize(), 512);
    EXPECT_TRUE(main.isAnyPathMakeThumb());
    EXPECT_TRUE(main.isAcceptOwnCertificate()) << "HTTPS_ACCEPT_OWN_CERT defaults to true";
    EXPECT_EQ(app->serverScheme, VMkRequester::kSchemeHttp);
    EXPECT_TRUE(app->userLoginOption);
    EXPECT_FALSE(app->userEditOption);
    EXPECT_TRUE(app->actionLogOption);
    EXPECT_FALSE(app->antUserManagementOption);
    EXPECT_FALSE(app->useCommonDbOption);
    EXPECT_EQ(askedOptionStates(server),
              (std::vector<std::string>{"USERLOGIN", "USEREDIT", "ACTIONLOG", "ANTUSER_MANAGEMENT", "USE_COMMONDB"}));

    // A second connection starts over.
    ASSERT_TRUE(app->connectServer(false, false));
    app->disconnectServer();
    EXPECT_EQ(app->getRequester(), nullptr);
}

TEST_F(QXAppConnectTest, ThinSliceChaining)
{
    LoopbackServer server(tmp.path(), connectScenario({}));
    ASSERT_TRUE(server.started());
    const std::string subs = "SUB1=true\nSUB_NAME1=A\nSUB_URL1=" + server.url("/a") + "\n";
    struct Case {
        const char* name;
        std::string ini;
        bool withThinSlice;
        bool chained;
    } cases[] = {
        {"configured", "THINSLICE=true\nTHINSLICE_URL=" + server.url("/thin") + "\nTHINSLICE_SEND_CHARSET=ISO_IR 100\n",
         true, true},
        {"without URL", "THINSLICE=true\nTHINSLICE_SEND_CHARSET=ISO_IR 100\n", true, false},
        {"switched off", "THINSLICE=false\nTHINSLICE_URL=" + server.url("/thin") + "\n", true, false},
        {"not asked for", "THINSLICE=true\nTHINSLICE_URL=" + server.url("/thin") + "\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = start(serverSection(server, c.ini + subs + "READBUFSIZE=1000\n"));
        ASSERT_TRUE(app->connectServer(c.withThinSlice, true));
        const VMkRequester& main = connectRequesterOf(app->getRequester());
        ASSERT_EQ(app->getSubServers().size(), 1u);
        const VMkRequester& sub = connectRequesterOf(app->getSubServers()[0].get());
        if (!c.chained) {
            EXPECT_EQ(main.getNext(), nullptr);
            EXPECT_EQ(sub.getNext(), nullptr);
            continue;
        }
        ASSERT_NE(main.getNext(), nullptr);
        EXPECT_TRUE(main.getNext()->isThinSlice());
        EXPECT_EQ(main.getNext()->getUrl(), server.url("/thin"));
        EXPECT_EQ(main.getNext()->getSendCharset(), "ISO_IR 100");
        EXPECT_EQ(main.getNext()->getReadBufferSize(), 1000);
        ASSERT_NE(sub.getNext(), nullptr) << "sub-servers chain the same thin-slice server";
        EXPECT_EQ(sub.getNext()->getUrl(), server.url("/thin"));
        EXPECT_EQ(sub.getNext()->getSendCharset(), "");
    }
}

TEST_F(QXAppConnectTest, CommonDatabaseMode)
{
    struct Case {
        bool commonDb;
        bool reportLogin;
        bool reportLoginAsked;
        bool used;
        bool userLayout;
    } cases[] = {
        {false, true, false, false, false},
        {true, false, true, true, true},
        {true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.commonDb << c.reportLogin);
        util::setCommonDbOptions(true, true);
        LoopbackServer server(tmp.path(),
                              connectScenario({{"USE_COMMONDB", c.commonDb}, {"REPORTLOGIN", c.reportLogin}}));
        ASSERT_TRUE(server.started());
        auto app = start(serverSection(server));
        ASSERT_TRUE(app->connectServer(true, true));
        EXPECT_EQ(app->useCommonDbOption, c.commonDb);
        EXPECT_EQ(util::isCommonDbUsed(), c.used);
        // The server searches take their common forms from the same answer.
        EXPECT_EQ(ServerDB::isUseCommonDB(), c.commonDb);
        EXPECT_EQ(util::isCommonDbUserLayout(), c.userLayout);
        const auto asked = askedOptionStates(server);
        ASSERT_EQ(asked.size(), c.reportLoginAsked ? 6u : 5u);
        if (c.reportLoginAsked) {
            EXPECT_EQ(asked.back(), "REPORTLOGIN");
        }
    }
}

TEST_F(QXAppConnectTest, SubServersInConfigurationOrder)
{
    LoopbackServer server(tmp.path(), connectScenario({}));
    ASSERT_TRUE(server.started());
    auto app = start(serverSection(server, "READBUFSIZE=2000\nSENDBUFSIZE=300\nHTTPS_ACCEPT_OWN_CERT=false\n"
                                           "SUB1=true\nSUB_NAME1=First\nSUB_URL1=" +
                                               server.url("/one") +
                                               "\nSUB_HID1=H1\nSUB_SEND_CHARSET1=ISO_IR 192\n"
                                               "SUB3=true\nSUB_NAME3=Third\nSUB_URL3=" +
                                               server.url("/three") +
                                               "\nSUB4=true\nSUB_URL4=" + server.url("/four") +
                                               "\nSUB5=true\nSUB_NAME5=Fifth\n"
                                               "SUB6=false\nSUB_NAME6=Sixth\nSUB_URL6=" +
                                               server.url("/six") +
                                               "\nSUB8=true\nSUB_NAME8=Eighth\nSUB_URL8=" + server.url("/eight") +
                                               "\n[OPTION]\nANYPATHMAKETHUM=true\n"));
    ASSERT_TRUE(app->connectServer(true, true));
    const auto& subs = app->getSubServers();
    ASSERT_EQ(subs.size(), 2u);
    const VMkRequester& first = connectRequesterOf(subs[0].get());
    const VMkRequester& third = connectRequesterOf(subs[1].get());
    EXPECT_TRUE(first.isSubServer());
    EXPECT_EQ(first.getLabel(), "First");
    EXPECT_EQ(first.getUrl(), server.url("/one"));
    EXPECT_EQ(first.getHid(), "H1");
    EXPECT_EQ(first.getSendCharset(), "ISO_IR 192");
    EXPECT_EQ(first.getReadBufferSize(), 2000);
    EXPECT_EQ(first.getSendBufferSize(), 300);
    EXPECT_TRUE(first.isAnyPathMakeThumb());
    EXPECT_FALSE(first.isAcceptOwnCertificate());
    EXPECT_EQ(third.getLabel(), "Third");
    EXPECT_EQ(third.getHid(), "");
    EXPECT_EQ(third.getSendCharset(), "");

    // Without sub-servers asked for, none is made.
    ASSERT_TRUE(app->connectServer(true, false));
    EXPECT_TRUE(app->getSubServers().empty());
}

TEST_F(QXAppConnectTest, FailingOptionStateRequestDropsTheRequester)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"getOptionState","params":{"KEY":"USERLOGIN"},"lines":["true"]},
        {"command":"getOptionState","params":{"KEY":"USEREDIT"},"status":500}]})");
    ASSERT_TRUE(server.started());
    auto app = start(serverSection(server, "SUB1=true\nSUB_NAME1=A\nSUB_URL1=" + server.url("/a") +
                                               "\n[LOG]\nLOG_OUTPUT_LEVEL=0\n"));
    EXPECT_FALSE(app->connectServer(true, true));
    EXPECT_EQ(app->getRequester(), nullptr);
    EXPECT_TRUE(app->getSubServers().empty());
    EXPECT_TRUE(app->userLoginOption) << "states read before the failure keep their values";
    EXPECT_FALSE(app->userEditOption);
    const std::string log = logText(*app);
    const std::string line = "failed to get option state from QXService.dll\n";
    const std::size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "one line";
    const std::size_t lineStart = log.rfind('\n', at) + 1;
    EXPECT_NE(log.substr(lineStart, at - lineStart).find("ERROR :"), std::string::npos) << log;
    EXPECT_EQ(askedOptionStates(server), (std::vector<std::string>{"USERLOGIN", "USEREDIT"}));
}

TEST_F(QXAppConnectTest, UnreachableServerFailsTheConnection)
{
    auto app = start("[SERVER]\nOPTION=http://127.0.0.1:1/qx\nCONNECT_TIMEOUT=5\n");
    EXPECT_FALSE(app->connectServer(true, true));
    EXPECT_EQ(app->getRequester(), nullptr);
    EXPECT_EQ(app->serverScheme, VMkRequester::kSchemeHttp);
}

TEST_F(QXAppConnectTest, DicomWebSettingsPerServer)
{
    LoopbackServer server(tmp.path(), connectScenario({}));
    ASSERT_TRUE(server.started());
    const std::string a = server.url("/a");
    const std::string b = server.url("/b");
    // Entries 1 and 2 name the same server with different HIDs; entry 3
    // repeats entry 1, so it is the one kept for that server; entry 4 has no
    // DICOMweb address.
    auto app = start(serverSection(server, "THINSLICE=true\nTHINSLICE_URL=" + server.url("/thin") +
                                               "\nWADOURL=http://127.0.0.1:9/rs\nQUERY=true\n"
                                               "SUB1=true\nSUB_NAME1=A\nSUB_URL1=" +
                                               a + "\nSUB_HID1=H1\nSUB_WADOURL1=http://127.0.0.1:9/one\n" +
                                               "SUB2=true\nSUB_NAME2=A\nSUB_URL2=" + a +
                                               "\nSUB_HID2=H2\nSUB_WADOURI2=http://127.0.0.1:9/two\n" +
                                               "SUB3=true\nSUB_NAME3=A\nSUB_URL3=" + a +
                                               "\nSUB_HID3=H1\nSUB_WADOURL3=http://127.0.0.1:9/three\n" +
                                               "SUB4=true\nSUB_NAME4=B\nSUB_URL4=" + b + "\n"));
    ASSERT_TRUE(app->connectServer(true, true));
    app->loadDicomWebSettings(0, 1);
    auto* main = dynamic_cast<VMkAppRequester*>(app->getRequester());
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->getDicomWeb(), nullptr);
    EXPECT_EQ(main->getRequester().getDicomWeb(), main->getDicomWeb());
    EXPECT_EQ(main->getRequester().getNext()->getDicomWeb(), main->getDicomWeb()) << "the chain shares it";
    EXPECT_EQ(main->getDicomWeb()->wadoRsUrl, "http://127.0.0.1:9/rs");
    EXPECT_TRUE(main->getDicomWeb()->isQueryEnabled());
    EXPECT_FALSE(main->getDicomWeb()->isSubServer);

    const auto& subs = app->getSubServers();
    ASSERT_EQ(subs.size(), 4u);
    struct Expect {
        const char* wadoRs;
        const char* wadoUri;
        int index;
    } expected[] = {{"http://127.0.0.1:9/three", "", 3},
                    {"", "http://127.0.0.1:9/two", 2},
                    {"http://127.0.0.1:9/three", "", 3}};
    std::vector<const DicomWeb*> seen;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* sub = dynamic_cast<VMkAppRequester*>(subs[i].get());
        ASSERT_NE(sub, nullptr);
        const DicomWeb* web = sub->getDicomWeb();
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(sub->getRequester().getDicomWeb(), web);
        EXPECT_TRUE(web->isSubServer);
        EXPECT_EQ(web->subServerIndex, expected[i].index);
        EXPECT_EQ(web->section, "SUB_URL" + std::to_string(expected[i].index));
        EXPECT_EQ(web->wadoRsUrl, expected[i].wadoRs);
        EXPECT_EQ(web->wadoUriUrl, expected[i].wadoUri);
        for (const DicomWeb* other : seen)
            EXPECT_NE(other, web) << "each object has one owner";
        seen.push_back(web);
    }
    EXPECT_EQ(dynamic_cast<VMkAppRequester*>(subs[3].get())->getDicomWeb(), nullptr);

    // Loading again replaces the objects.
    app->loadDicomWebSettings(0, 1);
    EXPECT_EQ(main->getRequester().getDicomWeb(), main->getDicomWeb());
}

TEST_F(QXAppConnectTest, NoWadoAddressNoDicomWeb)
{
    LoopbackServer server(tmp.path(), connectScenario({}));
    ASSERT_TRUE(server.started());
    auto app = start(serverSection(server, "QIDORS=http://127.0.0.1:9/qido\n"));
    ASSERT_TRUE(app->connectServer(true, true));
    app->loadDicomWebSettings(0, 1);
    EXPECT_EQ(dynamic_cast<VMkAppRequester*>(app->getRequester())->getDicomWeb(), nullptr);
}

TEST_F(QXAppConnectTest, CertificateAcceptanceOfTheTwoReaders)
{
    LoopbackServer server(tmp.path(), connectScenario({}));
    ASSERT_TRUE(server.started());
    struct Case {
        const char* serverKey;  // [SERVER] HTTPS_ACCEPT_OWN_CERT, null: missing
        const char* optionKey;  // [OPTION] HTTPS_ACCEPT_OWN_CERT
        bool afterConnect;
        bool afterApply;
    } cases[] = {
        {nullptr, "false", true, false},
        {nullptr, nullptr, true, true},
        {"false", "true", false, false},
        {"true", "false", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.serverKey ? c.serverKey : "-") << (c.optionKey ? c.optionKey : "-"));
        std::string ini = "THINSLICE=true\nTHINSLICE_URL=" + server.url("/thin") + "\nSUB2=true\nSUB_NAME2=S\nSUB_URL2=" +
                          server.url("/s") + "\n";
        if (c.serverKey)
            ini += std::string("HTTPS_ACCEPT_OWN_CERT=") + c.serverKey + "\n";
        if (c.optionKey)
            ini += std::string("[OPTION]\nHTTPS_ACCEPT_OWN_CERT=") + c.optionKey + "\n";
        auto app = start(serverSection(server, ini));
        ASSERT_TRUE(app->connectServer(true, true));
        VMkRequester& main = connectRequesterOf(app->getRequester());
        VMkRequester& sub = connectRequesterOf(app->getSubServers().at(0).get());
        ASSERT_NE(main.getNext(), nullptr);
        ASSERT_NE(sub.getNext(), nullptr);
        EXPECT_EQ(main.isAcceptOwnCertificate(), c.afterConnect);
        EXPECT_EQ(sub.isAcceptOwnCertificate(), c.afterConnect);
        // The chains keep what the connection settings gave them (the
        // site's [SERVER] value, else false) until the HTTPS step.
        const bool chainBefore = c.serverKey && std::string(c.serverKey) == "true";
        EXPECT_EQ(main.getNext()->isAcceptOwnCertificate(), chainBefore);
        EXPECT_EQ(sub.getNext()->isAcceptOwnCertificate(), chainBefore);

        // The same value as the application reports for the re-login dialog.
        bool isHttps = false;
        bool accept = !c.afterApply;
        ASSERT_TRUE(app->getHttpsOptions(isHttps, accept));
        EXPECT_EQ(accept, c.afterApply);
        EXPECT_FALSE(isHttps);

        ASSERT_TRUE(app->applyHttpsSettings());
        EXPECT_EQ(main.isAcceptOwnCertificate(), c.afterApply);
        EXPECT_EQ(main.getNext()->isAcceptOwnCertificate(), c.afterApply);
        EXPECT_EQ(sub.isAcceptOwnCertificate(), c.afterApply);
        EXPECT_EQ(sub.getNext()->isAcceptOwnCertificate(), chainBefore) << "sub-server chains are left alone";
    }
}

TEST_F(QXAppConnectTest, ThumbnailAndWadoSettersReachEveryRequester)
{
    LoopbackServer server(tmp.path(), connectScenario({}));
    ASSERT_TRUE(server.started());
    auto app = start(serverSection(server, "THINSLICE=true\nTHINSLICE_URL=" + server.url("/thin") +
                                               "\nRETRIEVE_IMAGE_THUMBNAIL_TYPE=4\nSUB1=true\nSUB_NAME1=S\nSUB_URL1=" +
                                               server.url("/s") +
                                               "\n[OPTION]\nUSE_XJPEG_FOR_THUMBNAIL=true\nXJPEG_THUMBNAIL_SIZE=120\n"
                                               "WADO_TRANSFER_SYNTAX=1.2.840.10008.1.2.4.70\n"
                                               "WADO_TRANSFER_SYNTAX_SINGLE=1.2.840.10008.1.2.1\n"));
    ASSERT_TRUE(app->connectServer(true, true));
    app->applyXJpegThumbnailOptions();
    app->applyThumbnailRetrievalType();
    app->applyWadoTransferSyntaxes();
    VMkRequester& main = connectRequesterOf(app->getRequester());
    VMkRequester& sub = connectRequesterOf(app->getSubServers().at(0).get());
    for (const VMkRequester* r : {&main, main.getNext(), &sub, sub.getNext()}) {
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->isUseXJpegForThumbnail());
        EXPECT_EQ(r->getXJpegThumbnailSize(), 120);
        EXPECT_EQ(r->getThumbnailRetrieveType(), 4);
        EXPECT_EQ(r->getWadoTransferSyntax(), "1.2.840.10008.1.2.4.70");
        EXPECT_EQ(r->getWadoTransferSyntaxSingle(), "1.2.840.10008.1.2.1");
    }
    // The defaults when the keys are missing.
    auto plain = start(serverSection(server));
    ASSERT_TRUE(plain->connectServer(true, true));
    plain->applyXJpegThumbnailOptions();
    plain->applyThumbnailRetrievalType();
    const VMkRequester& r = connectRequesterOf(plain->getRequester());
    EXPECT_FALSE(r.isUseXJpegForThumbnail());
    EXPECT_EQ(r.getXJpegThumbnailSize(), 80);
    EXPECT_EQ(r.getThumbnailRetrieveType(), 0);
}

// --- list extensions ----------------------------------------------------------

std::string extensionTitleOf(const ColumnKeyEntry* table, const std::string& key)
{
    for (const ColumnKeyEntry* e = table; e->keyName; ++e)
        if (key == e->keyName)
            return e->title;
    return "<none>";
}

std::string studyListExtensionTitle(const std::string& key)
{
    const StudyListColumn* column = findStudyListColumn(key);
    return column ? column->title : "<none>";
}

TEST(QXAppListExtensionsTest, KeysRetitleTheirTables)
{
    struct Table {
        const char* section;
        const char* key;
        std::string (*title)(const std::string&);
    } tables[] = {
        {"STUDYLIST_EX", "MODALITY", [](const std::string& k) { return extensionTitleOf(StudyInfo::getColumnKeyTable(), k); }},
        {"STUDYLIST_EX", "MODALITY", studyListExtensionTitle},
        {"SERIESLIST_EX", "MODALITY", [](const std::string& k) { return extensionTitleOf(SeriesInfo::getColumnKeyTable(), k); }},
        {"PATIENTLIST_EX", "PATIENT_ID",
         [](const std::string& k) { return extensionTitleOf(PatientInfo::getColumnKeyTable(), k); }},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(std::string(t.section) + " " + t.key);
        const std::string before = t.title(t.key);
        ASSERT_NE(before, "<none>") << "the table names the key";
        IniFileMap settings;
        settings.setValue(t.section, "NO_SUCH_COLUMN", "nothing");
        QXApp app(1, 1);
        app.loadListExtensions(&settings);
        EXPECT_EQ(t.title(t.key), before) << "a key that names no entry changes nothing";
        EXPECT_EQ(t.title("NO_SUCH_COLUMN"), "<none>");
        settings.setValue(t.section, t.key, "Renamed column");
        app.loadListExtensions(&settings);
        EXPECT_EQ(t.title(t.key), "Renamed column");
        settings.setValue(t.section, t.key, before);
        app.loadListExtensions(&settings);
        EXPECT_EQ(t.title(t.key), before);
    }
    QXApp app(1, 1);
    app.loadListExtensions(nullptr);
}

TEST(QXAppListExtensionsTest, SearchStudyKeysSetTheServerExpression)
{
    const StudyListColumn* column = findStudyListColumn("MODALITY");
    ASSERT_NE(column, nullptr);
    const std::string before = column->serverExpression;
    const std::string title = column->title;
    IniFileMap settings;
    settings.setValue("SEARCHSTUDY_EX", "MODALITY", "s.MODALITY_X");
    QXApp app(1, 1);
    app.loadListExtensions(&settings);
    EXPECT_EQ(findStudyListColumn("MODALITY")->serverExpression, "s.MODALITY_X");
    EXPECT_EQ(findStudyListColumn("MODALITY")->title, title);
    settings.setValue("SEARCHSTUDY_EX", "MODALITY", before);
    app.loadListExtensions(&settings);
}

} // namespace

TEST_F(QXAppConnectTest, TheLoginViewReadsItsExclusionsThroughTheApplicationsServer)
{
    LoopbackServer server(tmp.path(),
                          connectScenario({}, R"({"command":"getProfile","params":{"NAME":"QXAuthorize.ini"},
                              "ini":"[FILTER:SERVICE]\r\nCT=u2,u3\r\nMR=u1\r\n"})"));
    ASSERT_TRUE(server.started());
    LoginInfo user(nullptr, nullptr);
    user.userId = "u1";
    user.userName = "Doctor One";
    user.level = LoginInfo::kGeneral;
    const LoginView& view = user;
    EXPECT_TRUE(view.getFilterExclusions("FILTER:SERVICE").empty());  // no application yet
    auto app = start(serverSection(server));
    ASSERT_TRUE(app->connectServer(false, false));
    QXApp::setInstance(app.get());
    EXPECT_EQ(view.getUserId(), "u1");
    EXPECT_EQ(view.getUserName(), "Doctor One");
    EXPECT_EQ(view.getUserLevel(), LoginInfo::kGeneral);
    EXPECT_EQ(view.getFilterExclusions("FILTER:SERVICE"), std::vector<std::string>{"CT"});
    QXApp::setInstance(nullptr);
}

TEST_F(QXAppConnectTest, TheUidSearchAsksTheApplicationsServer)
{
    std::string row;
    for (int c = 0; c < 88; ++c)
        row += std::string(c ? "," : "") + "\"" + (c == 12 ? "1.7" : c == 1 ? "P" : "") + "\"";
    LoopbackServer server(tmp.path(), connectScenario({}, R"({"command":"redevodi","rows":[[)" + row + "]]}"));
    ASSERT_TRUE(server.started());
    auto app = start(serverSection(server));
    StudySearchSelection selection;
    selection.server = true;
    // Before the connection there is nothing to ask.
    EXPECT_EQ(makeStudyUidSources(*app, &selection).server, nullptr);
    ASSERT_TRUE(app->connectServer(false, false));
    const StudyUidSources sources = makeStudyUidSources(*app, &selection);
    EXPECT_EQ(sources.selection, &selection);
    EXPECT_FALSE(sources.standalone);
    ASSERT_NE(sources.server, nullptr);

    DicomFileLoadUtil loader;
    loader.setUidSources(sources);
    StudyInfoList found(true);
    const std::vector<std::string> uids{"1.7", "1.*"};
    ASSERT_TRUE(loader.searchStudyUIDList(&found, &uids, false));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.at(0)->getValue(12, 0), "1.7");
    EXPECT_EQ(found.at(0)->getSourceKind(), StudyInfo::kSourceServer);
    std::vector<std::string> asked;
    for (const RecordedRequest& r : server.requests())
        if (r.param("MfcISAPICommand") == "redevodi")
            asked.push_back(r.param("where") + r.param("uid"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("1.7"), std::string::npos);
    EXPECT_EQ(asked[0].find("1.*"), std::string::npos);  // never searched
}

TEST_F(QXAppConnectTest, TheUidSearchAsksTheApplicationsQidoServers)
{
    const auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (const char c : text)
            out += c == '"' ? std::string("\\\"") : std::string(1, c);
        return out + "\"";
    };
    const std::string study = R"([{"0020000D":{"vr":"UI","Value":["1.2.9"]},"00100020":{"vr":"LO","Value":["W"]}}])";
    LoopbackServer server(tmp.path(),
                          connectScenario({}, R"({"path":"/q/studies?0020000D=1.2.9","text":)" + quoted(study) +
                                                  R"(,"content_type":"application/dicom+json"},)"
                                                  R"({"path":"/q/studies","text":"[]","content_type":"application/dicom+json"})"));
    ASSERT_TRUE(server.started());
    auto app = start(serverSection(server, "WADOURL=" + server.url("/q") + "\nQIDORS=" + server.url("/q/") +
                                               "\nQIDOLABEL=Web A\nQIDO_CONNECT_TIMEOUT=5\n"));
    ASSERT_TRUE(app->connectServer(false, false));
    EXPECT_TRUE(app->getQidoServers().empty());  // before the DICOMweb settings
    app->loadDicomWebSettings(0, 1);
    ASSERT_EQ(app->getQidoServers().size(), 1u);
    EXPECT_EQ(app->getQidoServers()[0]->getQidoLabel(), "Web A");

    const auto qidoPaths = [&] {
        std::vector<std::string> paths;
        for (const RecordedRequest& r : server.requests())
            if (r.path.rfind("/q/", 0) == 0)
                paths.push_back(r.path);
        return paths;
    };
    StudySearchSelection selection;
    selection.qidoNames = "Other,Web";
    DicomFileLoadUtil loader;
    loader.setUidSources(makeStudyUidSources(*app, &selection));
    const std::vector<std::string> uids{"1.2.9", "1.2.8", "1.2/../x"};
    StudyInfoList found(true);
    ASSERT_TRUE(loader.searchStudyUIDList(&found, &uids, false));
    EXPECT_EQ(found.size(), 0u);
    EXPECT_TRUE(qidoPaths().empty()) << "no server of that label";

    selection.qidoNames = "Other,Web A";
    ASSERT_TRUE(loader.searchStudyUIDList(&found, &uids, false));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.at(0)->getValue(12, 0), "1.2.9");
    EXPECT_EQ(found.at(0)->getSourceKind(), StudyInfo::kSourceDicomWeb);
    EXPECT_EQ(found.at(0)->getValue(40, 0), "Web A");
    const std::vector<std::string> paths = qidoPaths();
    ASSERT_EQ(paths.size(), 2u) << "one search per searchable UID";
    EXPECT_EQ(paths[0].rfind("/q/studies?0020000D=1.2.9", 0), 0u) << paths[0];
    EXPECT_EQ(paths[1].rfind("/q/studies?0020000D=1.2.8", 0), 0u) << paths[1];

    // A target list opened by a frame's request with the switch on finds
    // its study there; with it off the list's studies are not read.
    tmp.write("open.tgt", "[STUDY:1]\nUID=1.2.9\n");
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        DicomFileLoadUtil opener;
        connectUidSearch(opener, *app, on, &selection);
        opener.addFile((tmp / "open.tgt").string());
        StudyInfoList opened(true);
        std::vector<std::string> openedPaths;
        opener.loadStudies(opened, openedPaths);
        ASSERT_EQ(opened.size(), on ? 1u : 0u);
        if (on) {
            EXPECT_EQ(opened.at(0)->getValue(12, 0), "1.2.9");
        }
    }
    EXPECT_EQ(qidoPaths().size(), 3u);

    app->disconnectServer();
    EXPECT_TRUE(app->getQidoServers().empty());
    EXPECT_EQ(makeStudyUidSources(*app, &selection).qidoServers, nullptr);
}
