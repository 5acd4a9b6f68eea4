// The local study store against live servers (an SQLite file through its
// ODBC driver, a PostgreSQL cluster of the test's own through psqlODBC), each
// store made from the shipped schema, with real files in a temporary root.

#include "DBRecorders.h"
#include "DBTestServers.h"
#include "PeerProcess.h"
#include "TempDir.h"

#include "model/AttachInfo.h"
#include "model/AttachInfoList.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/db/DBManager.h"
#include "settings/IniFileMap.h"
#include "settings/localdb/LocalDB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every path below root with its bytes (folders as "<dir>").
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(entry.path(), root).string();
        out[rel] = entry.is_directory() ? "<dir>" : TempDir::read(entry.path());
    }
    return out;
}

void dropTables(DBManager& db)
{
    for (const char* table : {"LocalImage", "LocalAttach", "VorlaJudge", "LocalStudy"}) {
        db.execute(std::string("DROP TABLE IF EXISTS ") + table, 0, 0);
    }
}

class LocalDBLive : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        std::string why;
        connectString_ = liveConnectString(GetParam(), tmp.path() / "local.db", why);
        if (connectString_.empty()) {
            GTEST_SKIP() << why;
        }
        manager = std::make_unique<DBManager>(connectString_);
        manager->setLockTimeout(2000);
        manager->open();
        dropTables(*manager);
        fs::create_directories(tmp / "store");
        store = makeStore({});
        ASSERT_TRUE(store->createTables(store->defaultSchemaFile()));
    }

    std::unique_ptr<LocalDB> makeStore(LocalDB::Settings s)
    {
        s.name = "LOCAL";
        s.rootFolder = (tmp / "store").string();
        return std::make_unique<LocalDB>(manager.get(), std::move(s), nullptr);
    }

    void addStudy(const std::string& uid, const std::string& patientId, const std::string& createDate = "20240305",
                  int entryDay = 1, const std::string& service = "", const std::string& ae = "")
    {
        manager->execute("INSERT INTO LocalStudy(Study_Instance_UID,Patient_ID,Patient_Name,Modality,"
                         "Requesting_Service,AE_Title,Study_Description,Entry_Date,Create_Date) "
                         "VALUES (?,?,?,?,?,?,?,?,?)",
                         {uid, patientId, std::string("Yamada^Taro"), std::string("CT"), service, ae,
                          std::string("Chest"), DBTimestamp{2024, 3, entryDay, 10, 0, 0}, createDate},
                         0, 0);
    }

    void addImage(const std::string& study, const std::string& series, const std::string& number,
                  const std::string& sop, const std::string& imageNumber, int frames = 1,
                  const std::string& width = "", const std::string& level = "")
    {
        manager->execute("INSERT INTO LocalImage(Study_Instance_UID,SOP_Instance_UID,Series_Instance_UID,"
                         "Series_Number,Image_Number,Number_Of_Frame,Window_Width,Window_Level,Modality,"
                         "Study_Description) VALUES (?,?,?,?,?,?,?,?,?,?)",
                         {study, sop, series, number, imageNumber, std::int64_t{frames}, width, level,
                          std::string("CT"), std::string("Chest")},
                         0, 0);
    }

    Rows query(const std::string& sql, const DBParams& params = {})
    {
        RecordingReader reader;
        manager->select(sql, params, reader);
        return reader.rows;
    }

    std::vector<std::string> foundUids(StudyInfoList& list)
    {
        std::vector<std::string> uids;
        for (StudyInfo* s : list.studies()) {
            uids.push_back(s->getValue(12, 0));
        }
        return uids;
    }

    static std::unique_ptr<StudyInfo> studyRecord(const std::string& uid, const std::string& createDate = "20240305")
    {
        auto study = std::make_unique<StudyInfo>(StudyInfo::kSourceLocalStore);
        study->setValueString(12, uid);
        study->setValueString(44, createDate);
        return study;
    }

    fs::path writeFile(const std::string& relative, const std::string& bytes) { return tmp.write(relative, bytes); }

    TempDir tmp;
    std::string connectString_;
    std::unique_ptr<DBManager> manager;
    std::unique_ptr<LocalDB> store;
};

TEST_P(LocalDBLive, SchemaKeepsCountsAndRemovesRowsWithTheirStudy)
{
    addStudy("1.2.3", "P1");
    addImage("1.2.3", "1.2.3.1", "1", "1.2.3.1.1", "1", 1);
    addImage("1.2.3", "1.2.3.1", "1", "1.2.3.1.2", "2", 3);
    manager->execute("INSERT INTO LocalAttach(Study_Instance_UID,No,Uploaded) VALUES ('1.2.3',1,2)", 0, 0);
    EXPECT_EQ(query("SELECT Image_Count, Frame_Count FROM LocalStudy"), (Rows{{"2", "4"}}));
    // The attachment key refuses a second row of one number.
    EXPECT_THROW(manager->execute("INSERT INTO LocalAttach(Study_Instance_UID,No) VALUES ('1.2.3',1)", 0, 0),
                 std::exception);
    manager->execute("DELETE FROM LocalStudy WHERE Study_Instance_UID='1.2.3'", 0, 0);
    EXPECT_EQ(query("SELECT COUNT(*) FROM LocalImage"), (Rows{{"0"}}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM LocalAttach"), (Rows{{"0"}}));
    // Made once: a second call leaves the tables as they are.
    addStudy("1.2.4", "P1");
    EXPECT_TRUE(store->createTables(store->defaultSchemaFile()));
    EXPECT_EQ(query("SELECT COUNT(*) FROM LocalStudy"), (Rows{{"1"}}));
}

TEST_P(LocalDBLive, StudySearchFillsStudyRecords)
{
    addStudy("1.2.3", "P1");
    addImage("1.2.3", "1.2.3.1", "1", "1.2.3.1.1", "1", 1);
    addImage("1.2.3", "1.2.3.2", "2", "1.2.3.2.1", "1", 2);
    manager->execute("INSERT INTO LocalAttach(Study_Instance_UID,No,Uploaded) VALUES ('1.2.3',1,2),('1.2.3',2,0)", 0,
                     0);
    StudyInfoList list(true);
    ASSERT_TRUE(store->searchStudyByUID(list, "1.2.3"));
    ASSERT_EQ(list.size(), 1u);
    const StudyInfo& s = *list.at(0);
    EXPECT_EQ(s.getSourceKind(), StudyInfo::kSourceLocalStore);
    EXPECT_EQ(s.getLocalStore(), store.get());
    const std::map<int, std::string> expected{{1, "P1"},  {4, "Yamada^Taro"}, {12, "1.2.3"}, {27, "CT"},
                                              {40, "LOCAL"}, {44, "20240305"},  {46, "2"},     {47, "3"},
                                              {73, "1"},  {77, "Chest"},       {89, "2"}};
    for (const auto& [column, value] : expected) {
        EXPECT_EQ(s.getValue(column, 0), value) << "column " << column;
    }
    StudyInfoList none(true);
    EXPECT_TRUE(store->searchStudyByUID(none, "9.9"));
    EXPECT_EQ(none.size(), 0u);
}

TEST_P(LocalDBLive, FirstOnlyGivesTheEarliestEntry)
{
    addStudy("1.5", "P1", "20240305", 9);
    addStudy("1.3", "P1", "20240305", 2);
    addStudy("1.2", "P1", "20240305", 2);
    addStudy("1.1", "P1", "20240305", 4);
    StudyInfoList list(true);
    ASSERT_TRUE(store->searchStudy(list, {"Patient_ID=?", {std::string("P1")}}, true));
    EXPECT_EQ(foundUids(list), (std::vector<std::string>{"1.2"}));
    StudyInfoList all(true);
    ASSERT_TRUE(store->searchStudy(all, {}, false));
    EXPECT_EQ(foundUids(all), (std::vector<std::string>{"1.1", "1.2", "1.3", "1.5"}));
}

TEST_P(LocalDBLive, FiltersLimitServicesAndAETitles)
{
    addStudy("1.1", "P1", "20240305", 1, "RAD", "A");
    addStudy("1.2", "P1", "20240305", 1, "CARD", "B");
    addStudy("1.3", "P1", "20240305", 1, "RAD", "C");
    struct Case {
        std::vector<std::string> services, aes;
        LocalDB::Condition condition;
        std::string where;
        std::vector<std::string> uids;
    };
    const std::vector<Case> cases{
        {{"", "RAD"}, {}, {"LocalStudy.Study_Instance_UID=?", {std::string("1.1")}},
         "LocalStudy.Study_Instance_UID=? AND Requesting_Service IN(?)", {"1.1"}},
        {{}, {"A", "B"}, {}, "AE_Title IN(?,?)", {"1.1", "1.2"}},
        {{"", ""}, {""}, {}, "", {"1.1", "1.2", "1.3"}},
        {{"RAD"}, {"C"}, {}, "Requesting_Service IN(?) AND AE_Title IN(?)", {"1.3"}},
    };
    for (const Case& c : cases) {
        LocalDB::Settings settings;
        settings.serviceFilter = c.services;
        settings.aeFilter = c.aes;
        auto filtered = makeStore(settings);
        EXPECT_EQ(filtered->filteredCondition(c.condition).sql, c.where);
        StudyInfoList list(true);
        ASSERT_TRUE(filtered->searchStudy(list, c.condition, false));
        EXPECT_EQ(foundUids(list), c.uids) << c.where;
    }
}

TEST_P(LocalDBLive, PatientSearchPadsIdsAndMatchesThemLiterally)
{
    addStudy("1.1", "123");
    addStudy("1.2", "000123");
    addStudy("1.3", "X000123");
    addStudy("1.4", "0001234");
    addStudy("1.5", "0001_3");
    addStudy("1.6", "00%123");
    struct Case {
        std::string id;
        int length;
        std::vector<std::string> uids;
    };
    const std::vector<Case> cases{
        {"123", 6, {"1.1", "1.2", "1.3"}},
        {"000123", 6, {"1.2"}},
        {"123", 0, {"1.1"}},
        {"1_3", 6, {"1.5"}},    // "_" is no wildcard
        {"%123", 6, {"1.6"}},   // nor is "%"
        {"' OR '1'='1", 0, {}},
    };
    for (const Case& c : cases) {
        StudyInfoList list(true);
        ASSERT_TRUE(store->searchStudyByPatient(list, c.id, c.length, "", "", "", "", ""));
        EXPECT_EQ(foundUids(list), c.uids) << c.id << " " << c.length;
    }
    EXPECT_EQ(LocalDB::patientCondition("123", 6, "", "", "", "", "").sql,
              "(Patient_ID=? OR Patient_ID LIKE ? ESCAPE '\\')");
    StudyInfoList list(true);
    ASSERT_TRUE(store->searchStudyByPatient(list, "123", 6, "", "Yamada^Taro", "MR", "", ""));
    EXPECT_EQ(list.size(), 0u);
}

TEST_P(LocalDBLive, UidListSearchesOnceOrNotAtAll)
{
    addStudy("1.1", "P");
    addStudy("1.2", "P");
    addStudy("1.3", "P");
    StudyInfoList list(true);
    ASSERT_TRUE(store->searchStudyByUIDList(list, {"1.3", "1.1"}));
    EXPECT_EQ(foundUids(list), (std::vector<std::string>{"1.1", "1.3"}));
    StudyInfoList one(true);
    ASSERT_TRUE(store->searchStudyByUIDList(one, {"1.2"}));
    EXPECT_EQ(foundUids(one), (std::vector<std::string>{"1.2"}));
    StudyInfoList empty(true);
    EXPECT_FALSE(store->searchStudyByUIDList(empty, {}));
}

TEST_P(LocalDBLive, RefreshCopiesOnlyASingleMatch)
{
    addStudy("1.1", "P9");
    auto studyOwner = studyRecord("1.1");
    StudyInfo& study = *studyOwner;
    ASSERT_TRUE(store->refreshStudy(study));
    EXPECT_EQ(study.getValue(1, 0), "P9");
    auto missingOwner = studyRecord("1.7");
    StudyInfo& missing = *missingOwner;
    missing.setValueString(1, "KEEP");
    EXPECT_FALSE(store->refreshStudy(missing));
    EXPECT_EQ(missing.getValue(1, 0), "KEEP");
}

TEST_P(LocalDBLive, SeriesAndImagesBecomeRecords)
{
    addStudy("1.1", "P");
    addImage("1.1", "1.1.9", "1", "1.1.9.2", "2", 1, "400", "40");
    addImage("1.1", "1.1.9", "1", "1.1.9.1", "1", 1, "0", "99");
    addImage("1.1", "1.1.8", "2", "1.1.8.1", "1", 3, "", "");
    addImage("1.1", "1.1.9", "10", "1.1.9.3", "1", 1);  // same series UID, another number, not adjacent
    auto studyOwner = studyRecord("1.1");
    StudyInfo& study = *studyOwner;
    ASSERT_TRUE(store->searchSeriesImage(study, true, "", ""));
    const double untouched = ImageInfo(nullptr, false, false).getWindowWidth();
    ASSERT_EQ(study.getChildCount(), 3);
    const SeriesInfo* first = study.getSeries(0);
    const SeriesInfo* second = study.getSeries(1);
    const SeriesInfo* third = study.getSeries(2);
    EXPECT_EQ(first->getValue(0, 0), "1.1.9");
    ASSERT_EQ(first->getImageCount(), 2);
    EXPECT_EQ(first->getImage(0)->getAttr(ImageAttr::SopInstanceUid), "1.1.9.1");
    EXPECT_EQ(first->getImage(1)->getAttr(ImageAttr::SopInstanceUid), "1.1.9.2");
    EXPECT_EQ(first->getImage(0)->getWindowWidth(), untouched);  // a width of 0 leaves the window alone
    EXPECT_EQ(first->getImage(1)->getWindowWidth(), 400.0);
    EXPECT_EQ(first->getImage(1)->getWindowCenter(), 40.0);
    EXPECT_EQ(first->getImage(0)->getDicomPath(), (tmp / "store/2024.03/05/1.1/1.1.9.1.dcm").string());
    EXPECT_EQ(second->getValue(0, 0), "1.1.8");
    EXPECT_EQ(second->getImageCount(), 3);  // frames expanded
    EXPECT_EQ(second->getImage(0)->getWindowWidth(), untouched);  // so does an empty one
    EXPECT_EQ(third->getValue(0, 0), "1.1.9");
    EXPECT_EQ(third->getImageCount(), 1);

    auto unexpandedOwner = studyRecord("1.1");
    StudyInfo& unexpanded = *unexpandedOwner;
    ASSERT_TRUE(store->searchSeriesImage(unexpanded, false, "1.1.8", ""));
    ASSERT_EQ(unexpanded.getChildCount(), 1);
    EXPECT_EQ(unexpanded.getSeries(0)->getImage(0)->getFrameCount(), 3);
}

TEST_P(LocalDBLive, RowsKeepEntryTimeDescriptionFlagNippleAndOffset)
{
    using namespace std::chrono;
    addStudy("1.1", "P", "20240305", 7);
    addImage("1.1", "1.1.9", "1", "1.1.9.1", "1", 2);
    addImage("1.1", "1.1.9", "1", "1.1.9.2", "2", 1);
    manager->execute("UPDATE LocalImage SET Nipple_Position=3,Offset_Pos_Row=12.5,Offset_Pos_Col=-4.25 "
                     "WHERE SOP_Instance_UID='1.1.9.1'",
                     0, 0);

    StudyInfoList list(true);
    ASSERT_TRUE(store->searchStudyByUID(list, "1.1"));
    ASSERT_EQ(list.size(), 1u);
    local_seconds entered{};
    ASSERT_TRUE(list.at(0)->getEntryTime(entered));
    EXPECT_EQ(entered, local_days(year(2024) / 3 / 7) + hours(10));
    // A refreshed record takes the entry time over.
    auto refreshed = studyRecord("1.1");
    ASSERT_TRUE(store->refreshStudy(*refreshed));
    local_seconds copied{};
    ASSERT_TRUE(refreshed->getEntryTime(copied));
    EXPECT_EQ(copied, entered);

    // Every row says "Chest" like the study: no difference.
    StudyInfo& study = *list.at(0);
    ASSERT_TRUE(store->searchSeriesImage(study, true, "", ""));
    EXPECT_FALSE(study.isDescriptionDiffers());
    ASSERT_EQ(study.getChildCount(), 1);
    const SeriesInfo& series = *study.getSeries(0);
    ASSERT_EQ(series.getImageCount(), 3);
    for (int i : {0, 1}) {  // the image and its second frame
        EXPECT_EQ(series.getImage(i)->getNipplePosition(), 3) << i;
        EXPECT_EQ(series.getImage(i)->getDisplayOffsetRow(), 12.5) << i;
        EXPECT_EQ(series.getImage(i)->getDisplayOffsetColumn(), -4.25) << i;
    }
    EXPECT_EQ(series.getImage(2)->getNipplePosition(), 0);  // the reader's values do not leak into the next row
    EXPECT_EQ(series.getImage(2)->getDisplayOffsetRow(), 0.0);
    EXPECT_EQ(series.getImage(2)->getDisplayOffsetColumn(), 0.0);

    // One row with another study description marks the study.
    manager->execute("UPDATE LocalImage SET Study_Description='Abdomen' WHERE SOP_Instance_UID='1.1.9.2'", 0, 0);
    auto again = studyRecord("1.1");
    again->setValueString(77, "Chest");
    ASSERT_TRUE(store->searchSeriesImage(*again, false, "", ""));
    EXPECT_TRUE(again->isDescriptionDiffers());
}

TEST_P(LocalDBLive, AMergedRecordTakesCopiesOfEachStudysSeries)
{
    addStudy("1.1", "P");
    addStudy("1.2", "P");
    addImage("1.1", "1.1.1", "1", "1.1.1.1", "1");
    addImage("1.2", "1.2.1", "1", "1.2.1.1", "1");
    addImage("1.2", "1.2.2", "2", "1.2.2.1", "1");
    auto merged = studyRecord("1.1");
    merged->mergeStudy(studyRecord("1.2").release());
    ASSERT_TRUE(store->searchSeriesImage(*merged, false, "", ""));
    ASSERT_EQ(merged->getChildCount(), 3);
    EXPECT_EQ(merged->getSeries(0)->getValue(0, 0), "1.1.1");
    EXPECT_EQ(merged->getSeries(2)->getValue(0, 0), "1.2.2");
    EXPECT_EQ(merged->getSeries(2)->getImageCount(), 1);
    EXPECT_NE(merged->getSeries(2)->getImage(0), merged->getMergedStudies()->at(1)->getSeries(1)->getImage(0));
}

TEST(LocalDBSettings, ReadFromOneSection)
{
    IniFileMap ini;
    ini.setString("LOCALDB", "NAME", "WS1");
    ini.setString("LOCALDB", "KIND", "1");
    ini.setString("LOCALDB", "ROOT", "/srv/store");
    ini.setString("LOCALDB", "CHECK", "true");
    ini.setString("LOCALDB", "CHECK_SQL", "SELECT 1");
    ini.setString("LOCALDB", "SERVICE_FILTER", "RAD, CARD");
    const LocalDB::Settings s = LocalDB::Settings::fromIni(ini, "LOCALDB");
    EXPECT_EQ(s.name, "WS1");
    EXPECT_EQ(s.kind, 1);
    EXPECT_TRUE(s.checkConnection);
    EXPECT_EQ(s.checkStatement, "SELECT 1");
    EXPECT_EQ(s.retryCount, 3);
    EXPECT_EQ(s.serviceFilter, (std::vector<std::string>{"RAD", "CARD"}));
    EXPECT_TRUE(s.aeFilter.empty());
    const LocalDB store(nullptr, s, nullptr);
    EXPECT_EQ(store.getSettings().rootFolder, "/srv/store/");
}

TEST_P(LocalDBLive, ImageOrderingFollowsTheDatabaseKind)
{
    for (int kind : {0, 1, 2}) {
        LocalDB::Settings settings;
        settings.kind = kind;
        const std::string sql = makeStore(settings)->makeSeriesImageQuery(*studyRecord("1.1"), "1.2", "").sql;
        const std::string type = kind == 1 ? "int" : "bigint";
        EXPECT_TRUE(sql.ends_with(" AND Series_Instance_UID=? ORDER BY CONVERT(" + type +
                                  ", Series_Number), Series_Instance_UID,CONVERT(" + type +
                                  ", Image_Number), SOP_Instance_UID"))
            << sql;
    }
}

TEST_P(LocalDBLive, FolderLayout)
{
    const std::string root = (tmp / "store").string() + "/";
    EXPECT_EQ(store->studyFolder("1.2.3", "20240305", "4.5.6.dcm"), root + "2024.03/05/1.2.3/4.5.6.dcm");
    EXPECT_EQ(store->studyFolder("1.2.3", "2024035", "x"), root + "1.2.3/x");
    EXPECT_EQ(store->studyFolder("", "20240305", "x"), root);
    auto studyOwner = studyRecord("1.2.3");
    StudyInfo& study = *studyOwner;
    EXPECT_EQ(store->attachPath(study, "", ""), root + "2024.03/05/1.2.3/attach/");
    EXPECT_EQ(store->getAttachFilePath(study, 3, ".pdf"), root + "2024.03/05/1.2.3/attach/3.pdf");
}

TEST_P(LocalDBLive, AttachmentsAreNumberedMovedRenamedAndDeleted)
{
    addStudy("1.1", "P");
    auto studyOwner = studyRecord("1.1");
    StudyInfo& study = *studyOwner;
    const fs::path folder = tmp / "store/2024.03/05/1.1/attach";

    const fs::path doc = writeFile("in/doc.pdf", "PDF-1");
    const fs::path thumb = writeFile("in/doc.bmp", "BM-1");
    ASSERT_TRUE(store->addAttachFile(study, doc.string(), thumb.string(), "first", ".pdf", ""));
    EXPECT_EQ(TempDir::read(folder / "1.pdf"), "PDF-1");
    EXPECT_EQ(TempDir::read(folder / "1.BMP"), "BM-1");
    EXPECT_FALSE(fs::exists(doc));

    for (int n : {2, 5}) {
        manager->execute("INSERT INTO LocalAttach(Study_Instance_UID,No,Uploaded) VALUES ('1.1',?,2)",
                         {std::int64_t{n}}, 0, 0);
    }
    writeFile("in/b.txt", "TXT");
    writeFile("in/b.bmp", "BM-6");
    ASSERT_TRUE(store->addAttachFile(study, (tmp / "in/b.txt").string(), (tmp / "in/b.bmp").string(), "O'Brien",
                                     ".txt", "3"));
    EXPECT_EQ(query("SELECT No, Label, Extension, Uploaded FROM LocalAttach WHERE No=6"),
              (Rows{{"6", "O'Brien", ".txt", "2"}}));
    EXPECT_EQ(TempDir::read(folder / "6.txt"), "TXT");

    // An existing file is never replaced: the addition fails and both stay.
    writeFile("store/2024.03/05/1.1/attach/7.txt", "OLD");
    writeFile("in/c.txt", "NEW");
    writeFile("in/c.bmp", "BM");
    EXPECT_FALSE(store->addAttachFile(study, (tmp / "in/c.txt").string(), (tmp / "in/c.bmp").string(), "", ".txt", ""));
    EXPECT_EQ(TempDir::read(folder / "7.txt"), "OLD");
    EXPECT_EQ(TempDir::read(tmp / "in/c.txt"), "NEW");
    EXPECT_EQ(query("SELECT Uploaded FROM LocalAttach WHERE No=7"), (Rows{{"0"}}));

    std::vector<LocalDB::AttachRow> listed;
    ASSERT_TRUE(store->searchAttachRows(listed, study));
    std::vector<std::string> numbers;
    for (const LocalDB::AttachRow& row : listed) {
        numbers.push_back(row.number);
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "5", "6"}));  // 7 failed: never uploaded
    AttachInfoList records(true);
    ASSERT_TRUE(store->searchAttachInfo(records, study));
    ASSERT_EQ(records.getCount(), 4);
    for (int i = 0; i < records.getCount(); ++i) {
        const AttachInfo& a = *records.at(static_cast<std::size_t>(i));
        EXPECT_EQ(a.getValue(0, 0), "1.1");
        EXPECT_EQ(a.getStudy(), &study);
        if (a.getValue(1, 0) == "6") {
            EXPECT_EQ(a.getValue(2, 0), "O'Brien");
            EXPECT_EQ(a.getValue(3, 0), ".txt");
            EXPECT_EQ(a.getValue(7, 0), "3");
        }
    }

    ASSERT_TRUE(store->renameAttachFile("1.1", 6, "renamed"));
    EXPECT_EQ(query("SELECT Label FROM LocalAttach WHERE No=6"), (Rows{{"renamed"}}));
    ASSERT_TRUE(store->deleteAttachFile("1.1", 6));
    EXPECT_EQ(query("SELECT COUNT(*) FROM LocalAttach WHERE No=6"), (Rows{{"0"}}));
    EXPECT_TRUE(fs::exists(folder / "6.txt"));  // only the row goes
    EXPECT_TRUE(fs::exists(folder / "6.BMP"));
}

TEST_P(LocalDBLive, DeletingAStudyBacksUpItsFilesUnderAFreeName)
{
    LocalDB::Settings settings;
    settings.backupFolder = (tmp / "backup").string();
    auto backed = makeStore(settings);
    addStudy("1.1", "P");
    writeFile("store/2024.03/05/1.1/1.1.1.dcm", "DICM-1");
    writeFile("store/2024.03/05/1.1/1.1.2.dcm", "DICM-2");
    writeFile("store/2024.03/05/1.1/attach/1.pdf", "PDF");
    for (const char* taken : {"1.1", "1.1_1", "1.1_2"}) {
        fs::create_directories(tmp / "backup" / taken);
    }
    ASSERT_TRUE(backed->deleteStudy(*studyRecord("1.1")));
    EXPECT_EQ(TempDir::read(tmp / "backup/1.1_3/1.1.1.dcm"), "DICM-1");
    EXPECT_EQ(TempDir::read(tmp / "backup/1.1_3/1.1.2.dcm"), "DICM-2");
    EXPECT_FALSE(fs::exists(tmp / "backup/1.1_3/1.pdf"));
    EXPECT_FALSE(fs::exists(tmp / "store/2024.03/05/1.1"));
    EXPECT_EQ(query("SELECT COUNT(*) FROM LocalStudy"), (Rows{{"0"}}));

    // Without a backup folder the files just go.
    addStudy("1.2", "P");
    writeFile("store/2024.03/05/1.2/1.2.1.dcm", "x");
    ASSERT_TRUE(store->deleteStudy("1.2", "20240305"));
    EXPECT_FALSE(fs::exists(tmp / "store/2024.03/05/1.2"));

    // A backup that cannot be written keeps the study folder and says so.
    writeFile("blocked", "a file where the backup folder should be");
    LocalDB::Settings blocked;
    blocked.backupFolder = (tmp / "blocked/sub").string();
    addStudy("1.3", "P");
    writeFile("store/2024.03/05/1.3/1.3.1.dcm", "keep");
    EXPECT_FALSE(makeStore(blocked)->deleteStudy("1.3", "20240305"));
    EXPECT_EQ(TempDir::read(tmp / "store/2024.03/05/1.3/1.3.1.dcm"), "keep");
}

TEST_P(LocalDBLive, DeletingTheLastImageRemovesTheStudyRow)
{
    addStudy("1.1", "P");
    addImage("1.1", "1.1.1", "1", "1.1.1.1", "1");
    addImage("1.1", "1.1.1", "1", "1.1.1.2", "2");
    writeFile("store/2024.03/05/1.1/1.1.1.1.dcm", "a");
    writeFile("store/2024.03/05/1.1/1.1.1.2.dcm", "b");
    ASSERT_TRUE(store->deleteImage("1.1", "20240305", "1.1.1.1"));
    EXPECT_FALSE(fs::exists(tmp / "store/2024.03/05/1.1/1.1.1.1.dcm"));
    EXPECT_EQ(query("SELECT Image_Count FROM LocalStudy"), (Rows{{"1"}}));
    ASSERT_TRUE(store->deleteImage("1.1", "20240305", "1.1.1.2"));
    EXPECT_EQ(query("SELECT COUNT(*) FROM LocalStudy"), (Rows{{"0"}}));

    // A file that cannot be removed is reported.
    addStudy("1.2", "P");
    addImage("1.2", "1.2.1", "1", "1.2.1.1", "1");
    writeFile("store/2024.03/05/1.2/1.2.1.1.dcm/inner", "a folder in the file's place");
    EXPECT_FALSE(store->deleteImage("1.2", "20240305", "1.2.1.1"));
}

TEST_P(LocalDBLive, JudgingValuesAreRegistered)
{
    addStudy("1.1", "P");
    auto studyOwner = studyRecord("1.1");
    StudyInfo& study = *studyOwner;
    study.setValueString(13, "2024/03/05");
    study.setValueString(14, "101010.123456789012345");
    study.setValueString(105, "M1");
    study.setValueString(108, "PR");
    ASSERT_TRUE(store->registerVorlaJudge(study));
    EXPECT_EQ(query("SELECT Marker, Visit, Recist_Judge FROM VorlaJudge WHERE Target_UID='1.1'"),
              (Rows{{"M1", "0", "PR"}}));
    EXPECT_EQ(query("SELECT Study_Date, Study_Time FROM LocalStudy"), (Rows{{"20240305", "101010.123456789"}}));
    study.setValueString(106, "4");
    ASSERT_TRUE(store->registerVorlaJudge(study));
    EXPECT_EQ(query("SELECT COUNT(*), MAX(Visit) FROM VorlaJudge"), (Rows{{"1", "4"}}));
    StudyInfoList list(true);
    ASSERT_TRUE(store->searchStudyByUID(list, "1.1"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.at(0)->getValue(105, 0), "M1");
    EXPECT_EQ(list.at(0)->getValue(106, 0), "4");
}

TEST_P(LocalDBLive, HostileValuesTouchNothingOutsideTheStore)
{
    addStudy("1.1", "P");
    addImage("1.1", "1.1.1", "1", "1.1.1.1", "1");
    writeFile("store/2024.03/05/1.1/1.1.1.1.dcm", "a");
    writeFile("victim/1.1.1.1.dcm", "victim");
    writeFile("victim/x.dcm", "victim");
    writeFile("in/doc.pdf", "PDF");
    writeFile("in/doc.bmp", "BMP");
    const auto before = snapshot(tmp.path());

    struct Case {
        std::string uid, createDate, sop;
        bool studyRefused;  // false: only the SOP UID is hostile
    };
    const std::vector<Case> cases{
        {"..", "20240305", "1.1.1.1", true},
        {"../victim", "", "x", true},
        {"1.1", "2024/3/5", "1.1.1.1", true},
        {"1.1", "2024-3-", "1.1.1.1", true},
        {"1.1", "20240305", "../../../../../victim/x", false},
        {"1.1", "20240305", "1.1.1.1/", false},
        {"", "", "1.1.1.1", true},
        {std::string(65, '1'), "", "1", true},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(store->deleteImage(c.uid, c.createDate, c.sop)) << c.uid << " " << c.createDate << " " << c.sop;
        if (c.studyRefused) {
            EXPECT_FALSE(store->deleteStudy(c.uid, c.createDate)) << c.uid << " " << c.createDate;
        }
    }
    for (const char* extension : {"/../x", ".p/df", "..", ".", "pdf"}) {
        EXPECT_FALSE(store->addAttachFile(*studyRecord("1.1"), (tmp / "in/doc.pdf").string(),
                                          (tmp / "in/doc.bmp").string(), "", extension, ""))
            << extension;
    }
    EXPECT_EQ(snapshot(tmp.path()), before);
    EXPECT_EQ(query("SELECT COUNT(*) FROM LocalStudy"), (Rows{{"1"}}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM LocalAttach"), (Rows{{"0"}}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM LocalImage"), (Rows{{"1"}}));
}

TEST_P(LocalDBLive, AFailingCheckStatementGivesUpAfterThreeTries)
{
    LocalDB::Settings settings;
    settings.checkConnection = true;
    settings.checkStatement = "SELECT * FROM NoSuchTable";
    auto checked = makeStore(settings);
    EXPECT_FALSE(checked->checkConnection(false));
    EXPECT_TRUE(checked->checkConnection(true));  // one reconnect is enough then
    StudyInfoList list(true);
    EXPECT_FALSE(checked->searchStudy(list, {}, false));

    settings.checkStatement = "SELECT COUNT(*) FROM LocalStudy";
    EXPECT_TRUE(makeStore(settings)->checkConnection(false));
    LocalDB none(nullptr, {}, nullptr);
    EXPECT_FALSE(none.checkConnection(true));
    EXPECT_FALSE(none.searchStudy(list, {}, false));
}

// A child of the two-writer test: adds attachments through its own
// connection. Skipped unless the parent started it.
TEST(LocalDBAttachWriter, Child)
{
    const char* connect = std::getenv("QX_LOCALDB_CONNECT");
    const char* root = std::getenv("QX_LOCALDB_ROOT");
    const char* tag = std::getenv("QX_LOCALDB_TAG");
    if (!connect || !root || !tag) {
        GTEST_SKIP() << "started by the two-writer test only";
    }
    DBManager db(connect);
    db.setLockTimeout(2000);
    db.open();
    LocalDB::Settings s;
    s.rootFolder = root;
    LocalDB store(&db, s, nullptr);
    StudyInfo study(StudyInfo::kSourceLocalStore);
    study.setValueString(12, "1.1");
    study.setValueString(44, "20240305");
    for (int i = 0; i < 8; ++i) {
        const std::string base = std::string(root) + "/../in/" + tag + std::to_string(i);
        std::ofstream(base + ".txt") << tag << i;
        std::ofstream(base + ".bmp") << "BM" << tag << i;
        ASSERT_TRUE(store.addAttachFile(study, base + ".txt", base + ".bmp", tag, ".txt", ""));
    }
}

TEST_P(LocalDBLive, TwoProcessesGetDistinctNumbers)
{
    addStudy("1.1", "P");
    fs::create_directories(tmp / "in");
    ::setenv("QX_LOCALDB_CONNECT", connectString_.c_str(), 1);
    ::setenv("QX_LOCALDB_ROOT", (tmp / "store").c_str(), 1);
    std::vector<PeerResult> results(2);
    std::vector<std::thread> writers;
    for (int i = 0; i < 2; ++i) {
        writers.emplace_back([&results, i] {
            // The tag goes through the environment of the spawned child.
            results[static_cast<std::size_t>(i)] =
                runPeerProcess("/bin/sh", {"-c", std::string("QX_LOCALDB_TAG=") + (i ? "b" : "a") + " exec " +
                                                     fs::read_symlink("/proc/self/exe").string() +
                                                     " --gtest_filter=LocalDBAttachWriter.Child"});
        });
    }
    for (std::thread& t : writers) {
        t.join();
    }
    ::unsetenv("QX_LOCALDB_CONNECT");
    ::unsetenv("QX_LOCALDB_ROOT");
    for (const PeerResult& r : results) {
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.output << r.error;
    }
    const Rows rows = query("SELECT No, Label FROM LocalAttach WHERE Uploaded=2 ORDER BY No");
    ASSERT_EQ(rows.size(), 16u);
    std::set<std::string> contents;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], std::to_string(i + 1));
        const fs::path file = tmp / "store/2024.03/05/1.1/attach" / (rows[i][0] + ".txt");
        const std::string text = TempDir::read(file);
        EXPECT_EQ(text.substr(0, 1), rows[i][1]);
        contents.insert(text);
    }
    EXPECT_EQ(contents.size(), 16u);  // every file survived
}

INSTANTIATE_TEST_SUITE_P(Live, LocalDBLive, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return std::string(backendName(info.param)); });

}  // namespace
