// The sources a study's series come from, against real peers: the
// application server's loopback stand-in (kind 1), the local study database
// on SQLite through ODBC (kind 2) and Orthanc's DICOMweb on loopback
// (kind 8, the studies stored with storescu).
#include "DBTestServers.h"
#include "DicomWebFixtures.h"
#include "RecordingHost.h"
#include "ServerDBTestSupport.h"
#include "SeriesLoadingFixtures.h"

#include "dicom/net/SCPInfoList.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"
#include "server/DicomWeb.h"
#include "server/db/DBManager.h"
#include "settings/IniFileMap.h"
#include "settings/localdb/LocalDB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class StatusRecordingContext : public RecordingContext {
public:
    bool readServerStatus() override { return serverUp; }
    bool serverUp = false;
};

std::vector<std::string> seriesRow(const std::string& series, const std::string& number, const std::string& sop)
{
    return numberedRow(47, {{0, series}, {1, number}, {13, sop}, {17, "0"}});
}

class ServerSeriesLoadingTest : public ServerDBTest {
protected:
    void SetUp() override
    {
        ServerDBTest::SetUp();
        util::setAppContext(&status);
        doc.setHost(&host);
    }
    StatusRecordingContext status;
    RecordingHost host;
    QXImageDoc doc;
};

} // namespace

TEST_F(ServerSeriesLoadingTest, TheSeriesKeyGoesIntoTheQueryOnlyAsAUid)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[{\"file\":\"SelectSeriesImage19.sql\",\"items\":" +
                                          itemRows({seriesRow("1.2.5", "1", "1.2.5.1")}) + "}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(requester.get());
    study.setValueString(12, "1.2");

    EXPECT_FALSE(doc.loadSeries(nullptr, &study, "1.2.5' OR '1'='1"));
    EXPECT_TRUE(server.requests().empty()) << "refused before any query";

    ASSERT_TRUE(doc.loadSeries(nullptr, &study, "1.2.5"));
    auto sent = requestsOf(server, "SelectSeriesImage19.sql");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("where"), " AND SeriesInfo.Series_Instance_UID='1.2.5'");
    ASSERT_EQ(study.getChildCount(), 1);

    // Present now: neither call asks again.
    EXPECT_TRUE(doc.loadSeries(nullptr, &study, "1.2.5"));
    EXPECT_TRUE(doc.loadSeries(nullptr, &study, ""));
    EXPECT_EQ(requestsOf(server, "SelectSeriesImage19.sql").size(), 1u);
}

TEST_F(ServerSeriesLoadingTest, AFailedQueryTellsTheClientWhenTheServerStatusAsks)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[{\"file\":\"SelectSeriesImage19.sql\",\"error\":\"down\"}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    for (const bool up : {false, true}) {
        status.serverUp = up;
        host.clientPosts.clear();
        StudyInfo study(StudyInfo::kSourceServer);
        study.setServer(requester.get());
        study.setValueString(12, "1.2");
        EXPECT_FALSE(doc.loadSeries(nullptr, &study, ""));
        ASSERT_EQ(host.clientPosts.size(), up ? 1u : 0u);
        if (up) {
            EXPECT_EQ(std::get<0>(host.clientPosts[0]), QXImageDoc::kServerStatusMessage);
        }
    }
}

TEST_F(ServerSeriesLoadingTest, AnAnswerWithoutSeriesLoadsNothing)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[{\"file\":\"SelectSeriesImage19.sql\",\"items\":[]}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(requester.get());
    study.setValueString(12, "1.2");
    EXPECT_FALSE(doc.loadSeries(nullptr, &study, ""));
    EXPECT_EQ(requestsOf(server, "SelectSeriesImage19.sql").size(), 1u);
}

TEST_F(ServerSeriesLoadingTest, TheServerStudysOptionalStepsRunWithTheirSwitches)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[{\"file\":\"SelectSeriesImage19a.sql\",\"items\":" +
                                          itemRows({seriesRow("1.2.5", "1", "1.2.5.1"), seriesRow("1.2.5", "1", "1.2.5.2")}) +
                                          "},{\"file\":\"SelectStereo.sql\",\"items\":[]}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    SeriesLoadSettings settings;
    settings.seriesQueryOption = true;  // the other query form
    settings.stereoOption = true;
    settings.annotationMarkOption = true;
    doc.setSeriesLoadSettings(settings);
    doc.annotatedImages["0,1.2.5.2"] = "user";
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(requester.get());
    study.setValueString(12, "1.2");
    study.setValueString(0, "E1");
    ASSERT_TRUE(doc.loadSeries(nullptr, &study, ""));
    EXPECT_EQ(requestsOf(server, "SelectSeriesImage19a.sql").size(), 1u);
    const auto stereo = requestsOf(server, "SelectStereo.sql");
    ASSERT_EQ(stereo.size(), 1u);
    EXPECT_EQ(stereo[0].param("exam"), "E1");
    ASSERT_EQ(study.getChildCount(), 1);
    const SeriesInfo* series = study.getSeries(0);
    EXPECT_TRUE(series->hasAnnotationMark());
    EXPECT_FALSE(series->getImage(0)->hasAnnotatedMark());
    EXPECT_TRUE(series->getImage(1)->hasAnnotatedMark());
}

// --- the local study database ------------------------------------------------------------

namespace {

// A store of the shipped schema in an SQLite file of the test's own.
class LocalDatabaseSeriesLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        const std::string connect = liveConnectString(Backend::SQLite, tmp.path() / "local.db", why);
        if (connect.empty())
            GTEST_SKIP() << why;
        manager_ = std::make_unique<DBManager>(connect);
        manager_->setLockTimeout(2000);
        manager_->open();
        LocalDB::Settings settings;
        settings.name = "LOCAL";
        settings.rootFolder = (tmp.path() / "store").string() + "/";
        store_ = std::make_unique<LocalDB>(manager_.get(), settings, nullptr);
        ASSERT_TRUE(store_->createTables(store_->defaultSchemaFile()));
    }
    TempDir tmp;
    std::unique_ptr<DBManager> manager_;
    std::unique_ptr<LocalDB> store_;
};

} // namespace

TEST_F(LocalDatabaseSeriesLoading, AFailedQueryIsAFailedLoad)
{
    LocalDB& store = *store_;
    DBManager& manager = *manager_;
    manager.execute("INSERT INTO LocalStudy(Study_Instance_UID,Patient_ID,Create_Date) VALUES (?,?,?)",
                    {std::string("1.1"), std::string("P"), std::string("20240305")}, 0, 0);
    manager.execute("INSERT INTO LocalImage(Study_Instance_UID,SOP_Instance_UID,Series_Instance_UID,Series_Number,"
                    "Image_Number,Number_Of_Frame,Modality) VALUES (?,?,?,?,?,?,?)",
                    {std::string("1.1"), std::string("1.1.9.1"), std::string("1.1.9"), std::string("1"),
                     std::string("1"), std::int64_t{1}, std::string("CT")},
                    0, 0);

    QXImageDoc doc;
    SeriesLoadServices services;
    services.localDb = &store;
    doc.setSeriesLoadServices(services);
    const auto studyOf = [](const std::string& uid) {
        auto study = std::make_unique<StudyInfo>(StudyInfo::kSourceLocalStore);
        study->setValueString(12, uid);
        study->setValueString(44, "20240305");
        return study;
    };
    auto study = studyOf("1.1");
    ASSERT_TRUE(doc.loadSeries(nullptr, study.get(), ""));
    ASSERT_EQ(study->getChildCount(), 1);
    EXPECT_EQ(study->getSeries(0)->getImage(0)->getAttr(ImageAttr::SopInstanceUid), std::string("1.1.9.1"));

    auto missing = studyOf("1.2");
    EXPECT_FALSE(doc.loadSeries(nullptr, missing.get(), "")) << "no rows: nothing loaded";

    // The image table gone: the query fails, and so does the load.
    manager.execute("DROP TABLE LocalImage", 0, 0);
    auto failing = studyOf("1.1");
    EXPECT_FALSE(doc.loadSeries(nullptr, failing.get(), ""));
    EXPECT_EQ(failing->getChildCount(), 0);
}

TEST_F(LocalDatabaseSeriesLoading, ARetrievalIntoTheLocalDatabaseIsReadFromIt)
{
    LocalDB& store = *store_;
    DBManager& manager = *manager_;

    RecordingHost host;
    QXImageDoc doc;
    doc.setHost(&host);
    SeriesLoadServices services;
    services.localDb = &store;
    doc.setSeriesLoadServices(services);
    doc.scpList = new SCPInfoList();
    doc.transferAe = "QXVIEW";
    doc.retrieveMode = 1;
    // The C-MOVE stores the study into the local database.
    host.retrieve = [&manager](StudyInfo& study) {
        const std::string uid = study.getValue(12, 0);
        if (uid != "1.5")
            return true;  // ended with OK, but nothing arrived
        manager.execute("INSERT INTO LocalStudy(Study_Instance_UID,Patient_ID,Create_Date) VALUES (?,?,?)",
                        {uid, std::string("P5"), std::string("20240305")}, 0, 0);
        manager.execute("INSERT INTO LocalImage(Study_Instance_UID,SOP_Instance_UID,Series_Instance_UID,"
                        "Series_Number,Image_Number,Number_Of_Frame,Modality) VALUES (?,?,?,?,?,?,?)",
                        {uid, std::string("1.5.1.1"), std::string("1.5.1"), std::string("1"), std::string("1"),
                         std::int64_t{1}, std::string("CT")},
                        0, 0);
        return true;
    };
    StudyInfo study(StudyInfo::kSourceQuery);
    study.setValueString(12, "1.5");
    ASSERT_TRUE(doc.loadSeries(nullptr, &study, ""));
    EXPECT_EQ(host.retrievals.size(), 1u);
    EXPECT_EQ(study.getLocalStore(), &store);
    EXPECT_EQ(study.getValue(40, 0), "LOCAL");
    EXPECT_EQ(study.getValue(1, 0), "P5") << "the database's study record";
    ASSERT_EQ(study.getChildCount(), 1);
    EXPECT_FALSE(doc.retrieving);

    StudyInfo absent(StudyInfo::kSourceQuery);
    absent.setValueString(12, "1.6");
    EXPECT_FALSE(doc.loadSeries(nullptr, &absent, "")) << "the database does not have the study";
    EXPECT_FALSE(doc.retrieving);
}

// --- Orthanc's DICOMweb ----------------------------------------------------------------------

TEST(DicomWebSeriesLoading, TheStudiesStoredWithStorescuLoadFromOrthanc)
{
    ::setenv("no_proxy", "*", 1);
    ASSERT_FALSE(retrievedFixtures().empty());
    TempDir folder;
    OrthancServer orthanc(folder.path(), true);
    QX_REQUIRE_ORTHANC(orthanc);
    ASSERT_GT(orthanc.dicomPort(), 0);
    runTool("/usr/bin/storescu", {"-aec", "ORTHANC", "127.0.0.1", std::to_string(orthanc.dicomPort()),
                                  (retrievedFixtures() / "ct/ct0.dcm").string(),
                                  (retrievedFixtures() / "ct/ct1.dcm").string(),
                                  (retrievedFixtures() / "ct/ct2.dcm").string(),
                                  (retrievedFixtures() / "ct/foreign.dcm").string()});

    IniFileMap ini;
    ini.setValue("SERVER", "QIDORS", orthanc.url("/dicom-web/"));
    ini.setValue("SERVER", "QIDOLABEL", "Orthanc");
    DicomWeb web(false, 0);
    web.loadServer(nullptr, &ini);

    QXImageDoc doc;
    StudyInfo study(StudyInfo::kSourceDicomWeb);
    study.setDicomWebSource(&web);
    study.setValueString(12, kRetrievedStudy);
    ASSERT_TRUE(doc.loadSeries(nullptr, &study, ""));
    ASSERT_EQ(study.getChildCount(), 1);
    EXPECT_EQ(study.getSeries(0)->getValue(0, 0), std::string(kRetrievedStudy) + ".1");
    EXPECT_EQ(study.getSeries(0)->getImageCount(), 3);

    StudyInfo one(StudyInfo::kSourceDicomWeb);
    one.setDicomWebSource(&web);
    one.setValueString(12, kForeignStudy);
    EXPECT_TRUE(doc.loadSeries(nullptr, &one, std::string(kForeignStudy) + ".1"));
    EXPECT_FALSE(doc.loadSeries(nullptr, &one, "1.2.9.9")) << "no such series on the server";

    StudyInfo unknown(StudyInfo::kSourceDicomWeb);
    unknown.setDicomWebSource(&web);
    unknown.setValueString(12, "1.2.9");
    EXPECT_FALSE(doc.loadSeries(nullptr, &unknown, "")) << "the server knows no such study";
}
