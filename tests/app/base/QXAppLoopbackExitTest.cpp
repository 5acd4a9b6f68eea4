#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "app/base/VMkAppRequester.h"
#include "model/StudyInfo.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFile.h"

#include "LoopbackServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// The action log and the previous-value ini of the server flavour against
// the loopback stand-in of the application server, through the real
// requester.
class LoopbackExitTest : public TempDirTest {
protected:
    void SetUp() override { ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1); }

    std::unique_ptr<QXApp> serverApp(const LoopbackServer& server, const std::string& ini)
    {
        tmp.write("prog/QXLocal.ini", "[MODE]\nPREVINIPATH=" + (tmp / "prev").string() + "\n" + ini);
        auto app = std::make_unique<QXApp>(0, 0);
        app->setProgramFolder((tmp / "prog").string());
        EXPECT_TRUE(app->InitInstance());
        auto r = std::make_unique<VMkRequester>();
        r->setUrl(server.url("/qx/REdAvadud.dll?MfcISAPICommand"));
        app->setRequester(std::make_unique<VMkAppRequester>(std::move(r)));
        app->getLoginInfo()->level = 3;
        app->getLoginInfo()->userId = "u1";
        app->getLoginInfo()->computerName = "PC1";
        return app;
    }
    static std::vector<RecordedRequest> commands(const LoopbackServer& server, const std::string& command)
    {
        std::vector<RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.param("MfcISAPICommand") == command)
                out.push_back(r);
        return out;
    }
};

TEST_F(LoopbackExitTest, ActionLogReachesThePeerWithMaskedColumns)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"QXputLog","lines":["y"]}]})");
    ASSERT_TRUE(server.started());
    auto app = serverApp(server, "");
    StudyInfo study(0);
    study.setValueString(1, "P 1");
    study.setValueString(4, "Doe^Jane");
    study.setValueString(13, "2024/01/02");
    study.setValueString(27, "CT");
    EXPECT_TRUE(app->writeActionLog(&study, "E1", "OPEN", "a&b=c", nullptr));
    EXPECT_TRUE(commands(server, "QXputLog").empty()) << "ACTIONLOG off";
    app->actionLogOption = true;
    app->actionLogMaskFlags = 1;
    EXPECT_TRUE(app->writeActionLog(&study, "E1", "OPEN", "a&b=c", nullptr));
    const auto sent = commands(server, "QXputLog");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("USER"), "u1");
    EXPECT_EQ(sent[0].param("NOTE"), "a&b=c");
    EXPECT_EQ(sent[0].param("PATIENTID"), "***");
    EXPECT_EQ(sent[0].param("NAME"), "***");
    EXPECT_EQ(sent[0].param("STUDYDATE"), "2024/01/02");
    EXPECT_EQ(sent[0].param("MODALITY"), "CT");
}

TEST_F(LoopbackExitTest, PreviousValuesFromTheStoreAreUploadedAtExit)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"getProfile","params":{"NAME":"QXImage_u1_local.ini"},"ini":"[S]\r\nk=server\r\n"},
        {"command":"putProfile","lines":["ok"]}],
        "default":{"status":500,"text":"no"}})");
    ASSERT_TRUE(server.started());
    auto app = serverApp(server, "[SERVER]\nPREVINI_UPLOAD=true\n");
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(app->getIniFile(2)->getString("S", "k", ""), "server");
    EXPECT_EQ(app->getPreviousValueIniPath(), "");
    EXPECT_FALSE(fs::exists(tmp / "prev"));
    const auto asked = commands(server, "getProfile");
    ASSERT_GE(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("SEGMENT"), "PC1");
    EXPECT_EQ(asked[0].param("DEF"), "QXImage_local.ini");
    app->getIniFile(2)->setString("S", "k", "changed");
    EXPECT_TRUE(app->uploadPreviousValueIni());
    const auto put = commands(server, "putProfile");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].param("NAME"), "QXImage_u1_local.ini");
    EXPECT_NE(put[0].body.find("changed"), std::string::npos);
}

TEST_F(LoopbackExitTest, FailedDownloadLoadsTheLocalFileAndStillUploads)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"putProfile","lines":["ok"]}],
        "default":{"status":500,"text":"no"}})");
    ASSERT_TRUE(server.started());
    tmp.write("prev/PC1.QXImage_u1_local.ini", "[L]\nk=local\n");
    auto app = serverApp(server, "[SERVER]\nPREVINI_UPLOAD=true\n");
    ASSERT_TRUE(app->loadPreviousValueIni("QXImage", true));
    EXPECT_EQ(app->getIniFile(2)->getString("L", "k", ""), "local");
    EXPECT_TRUE(app->uploadPreviousValueIni());
    EXPECT_EQ(commands(server, "putProfile").size(), 1u);
}

} // namespace
