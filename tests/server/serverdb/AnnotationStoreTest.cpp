// Annotations, shutters, spine labels and image notes of server images:
// what reaches the loopback server, and what the image records receive.

#include "ServerDBTestSupport.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "annotation/AntSphericalVOI.h"
#include "annotation/MeasureVOI.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/LoginView.h"
#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/AnnotationRecords.h"
#include "server/AnnotationStore.h"
#include "server/ServerDB.h"
#include "server/ServerDBAnnotations.h"
#include "server/ServerDBRequest.h"
#include "settings/IniFileManager.h"
#include "util/Logger.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>

namespace {

class TestLogin : public LoginView {
public:
    std::string getUserId() const override { return "reader'1"; }
    std::string getUserName() const override { return "Reader One"; }
    int getUserLevel() const override { return 0; }
    std::vector<std::string> getFilterExclusions(const std::string&) const override { return {}; }
};

// A server study of a patient at a requester, with one image.
struct ServerImage {
    ServerImage(VMkRequester* requester, bool thinStudy, bool thinImage, const std::string& patientId = "P'1")
    {
        study.setServerSource(requester);
        study.setThinSlice(thinStudy);
        study.setValueString(1, patientId);
        study.setValueString(12, "1.2'3");
        study.setValueString(44, "20240102");
        image = std::make_unique<ImageInfo>(&study, thinImage, false);
        image->setAttr(ImageAttr::SopInstanceUid, "1.2.3.4");
        image->setAttr(ImageAttr::SeriesInstanceUid, "1.2.3");
        image->setAttr(ImageAttr::PositionNo, "2");
        image->setAttr(ImageAttr::ExamId, "E1");
    }
    StudyInfo study{StudyInfo::kSourceServer};
    std::unique_ptr<ImageInfo> image;
};

struct ExRows {
    std::vector<AnnotationExData*> items;
    ~ExRows()
    {
        for (auto* p : items)
            delete p;
    }
};

void addShutter(ImageInfo& image, const std::string& type, const std::string& author = "reader'1")
{
    auto shutter = std::make_unique<AntObject>(type);
    shutter->setAuthor(author);
    shutter->setKey("POINTS", "1,2,3,4");
    image.getShutterAnnotation(true)->add(std::move(shutter));
}

std::string readLogs(const std::filesystem::path& folder)
{
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        log += TempDir::read(entry.path());
    return log;
}

const char kOkRules[] = "{\"rules\":[],\"default\":{\"code\":0}}";

} // namespace

TEST_F(ServerDBTest, ConditionsOfOneImage)
{
    EXPECT_EQ(ServerDB::imageCondition("1.2", "3'4", "5", false),
              " AND AnnotationExInfo.Series_Instance_UID = '1.2' AND AnnotationExInfo.SOP_Instance_UID = '3''4'"
              " AND AnnotationExInfo.Position = 5");
    EXPECT_EQ(ServerDB::imageCondition("1.2", "", "5", false),
              " AND AnnotationExInfo.Series_Instance_UID = '1.2' AND AnnotationExInfo.SOP_Instance_UID = ''");
    for (const char* position : {"", "1 OR 1=1", "2.5", "-", "12345678901", "0x1"})
        EXPECT_EQ(ServerDB::imageCondition("1.2", "3", position, false), "") << position;
    EXPECT_NE(ServerDB::imageCondition("1.2", "3", "-7", true), "");
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const std::string a = ServerDB::newGuid();
    EXPECT_TRUE(std::regex_match(a, uuid)) << a;
    EXPECT_NE(a, ServerDB::newGuid());
}

TEST_F(ServerDBTest, SpineLabelsAreReplacedOnTheTargetAndRemovedFromTheOtherServer)
{
    LoopbackServer server(tmp.path(), kOkRules);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server, "/thin");
    const auto logFolder = tmp.path() / "log";
    std::filesystem::create_directories(logFolder);
    {
        Logger logger(0, logFolder.c_str(), "srv", 1);
        ServerImage plain(requester.get(), false, false);
        ASSERT_TRUE(ServerDB::saveSpineAnnotationExInfo(&logger, &plain.study, plain.image.get(), "u'1", "[SPINE]"));
        ServerImage thin(requester.get(), true, false);
        ASSERT_TRUE(ServerDB::saveSpineAnnotationExInfo(&logger, &thin.study, thin.image.get(), "u'1", "[SPINE]"));
        ServerImage thinImage(requester.get(), true, true);
        ASSERT_TRUE(ServerDB::saveSpineAnnotationExInfo(nullptr, &thinImage.study, thinImage.image.get(), "u",
                                                        "[SPINE]"));
    }
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 8u);
    const struct {
        const char* path;
        const char* file;
        const char* option;
    } expected[] = {
        {"/qx", "deleteAnnotationExInfo_forSpine3.sql", " AND Annotation_Type IN ('spine')"},
        {"/qx", "UpdateAnnotationExInfo2.sql", nullptr},
        {"/qx", "deleteAnnotationExInfo_forSpine3.sql", " AND Annotation_Type IN ('spine')"},
        {"/qx", "UpdateAnnotationExInfo2.sql", nullptr},
        {"/thin", "deleteAnnotationExInfo_forSpine3.sql", " AND Annotation_Type IN ('spine','spine2')"},
        {"/thin", "deleteAnnotationExInfo_forSpine3.sql", " AND Annotation_Type IN ('spine')"},
        {"/thin", "UpdateAnnotationExInfo2.sql", nullptr},
        {"/qx", "deleteAnnotationExInfo_forSpine3.sql", " AND Annotation_Type IN ('spine','spine2')"},
    };
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].path, expected[i].path) << i;
        EXPECT_EQ(sent[i].param("file"), expected[i].file) << i;
        if (expected[i].option) {
            EXPECT_EQ(sent[i].param("option"), expected[i].option) << i;
            EXPECT_EQ(sent[i].param("study_iuid"), "'1.2''3'") << i;
        }
    }
    const RecordedRequest& update = sent[1];
    std::vector<std::string> keys;
    for (const auto& [key, value] : update.params)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"MfcISAPICommand", "file", "guid", "patientID", "viewMode", "studyIUID",
                                              "seriesIUID", "sopIUID", "position", "type", "andData", "userID"}));
    EXPECT_EQ(update.param("patientID"), "P''1");
    EXPECT_EQ(update.param("viewMode"), "0");
    EXPECT_EQ(update.param("type"), "spine2");
    EXPECT_EQ(update.param("position"), "2");
    EXPECT_EQ(update.param("userID"), "u''1");
    EXPECT_EQ(update.param("guid").size(), 36u);
    EXPECT_NE(update.param("guid"), sent[3].param("guid"));
    const std::string log = readLogs(logFolder);
    EXPECT_NE(log.find("The spine label is saved into the DB."), std::string::npos) << log;

    // Deleting asks both servers of a thin-slice study.
    ServerImage thin(requester.get(), true, false);
    ASSERT_TRUE(ServerDB::deleteSpineAnnotationExInfo(nullptr, thin.image.get()));
    const auto deletes = server.requests();
    ASSERT_EQ(deletes.size(), 10u);
    EXPECT_EQ(deletes[8].path, "/qx");
    EXPECT_EQ(deletes[9].path, "/thin");
    EXPECT_EQ(deletes[9].param("option"), " AND Annotation_Type IN ('spine', 'spine2')");
    // A thin-slice image without the thin-slice server sends nothing.
    auto alone = mainAt(server);
    ServerImage orphan(alone.get(), true, true);
    EXPECT_FALSE(ServerDB::saveSpineAnnotationExInfo(nullptr, &orphan.study, orphan.image.get(), "u", "x"));
    EXPECT_FALSE(ServerDB::deleteSpineAnnotationExInfo(nullptr, orphan.image.get()));
    EXPECT_EQ(server.requests().size(), 10u);
}

TEST_F(ServerDBTest, SpineLabelFailuresAreLoggedAndStopTheSave)
{
    LoopbackServer server(tmp.path(),
                          "{\"rules\":[{\"file\":\"UpdateAnnotationExInfo2.sql\",\"error\":\"update refused\"},"
                          "{\"file\":\"deleteAnnotationExInfo_forSpine3.sql\",\"code\":0}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server, "/thin");
    const auto logFolder = tmp.path() / "log";
    std::filesystem::create_directories(logFolder);
    {
        Logger logger(0, logFolder.c_str(), "srv", 1);
        ServerImage thin(requester.get(), true, false);
        EXPECT_FALSE(ServerDB::saveSpineAnnotationExInfo(&logger, &thin.study, thin.image.get(), "u", "x"));
    }
    EXPECT_EQ(server.requests().size(), 2u);  // the other server is not asked
    const std::string log = readLogs(logFolder);
    EXPECT_NE(log.find("Unable to save the spine label into the DB: update refused"), std::string::npos) << log;
    EXPECT_TRUE(context.messages.empty());
}

TEST_F(ServerDBTest, AnnotationUsersPerImage)
{
    const std::string scenario = "{\"rules\":[{\"file\":\"SelectAntUser3.sql\",\"items\":" +
                                 itemRows({{"a  ", "Ann", "1.2.3", "1", "1"},
                                           {"b", "Bob", "1.2.3", "1", ""},
                                           {"a", "Other name", "1.2.3", "1", "1"},
                                           {"c", "Cid", "1.2.3", "1", "0"},
                                           {"JRV_ANNOTATION_UNKNOWN_USERID", "x", "9", "0", "1"},
                                           {"k", "New name", "9", "0", "1"}}) +
                                 "}]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    PatientInfo patient;
    ServerImage one(requester.get(), false, false, "P'9");
    patient.addStudy(&one.study, false);
    std::map<std::string, std::vector<std::string>> users{{"stale", {"z"}}};
    std::map<std::string, std::string> names{{"k", "Known"}};
    ServerDB::selectAnnotationUsers(&patient, users, names);
    EXPECT_EQ(users, (std::map<std::string, std::vector<std::string>>{{"1.2.3,1", {"a", "b"}}, {"9,0", {"JRV_ANNOTATION_UNKNOWN_USERID", "k"}}}));
    EXPECT_EQ(names, (std::map<std::string, std::string>{
                         {"a", "Ann"}, {"b", "Bob"}, {"JRV_ANNOTATION_UNKNOWN_USERID", "Unknown user"}, {"k", "Known"}}));
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].params.size(), 4u);
    EXPECT_EQ(sent[0].params[2], (std::pair<std::string, std::string>{"patID", "'P''9'"}));
    EXPECT_EQ(sent[0].params[3], (std::pair<std::string, std::string>{"patID", "'P''9'"}));

    // The common database of the main server takes its own template.
    ServerDB::setUseCommonDB(true);
    ServerDB::selectAnnotationUsers(&patient, users, names);
    const auto common = server.requests().at(1);
    EXPECT_EQ(common.param("MfcISAPICommand"), "redevodi_common");
    EXPECT_EQ(common.param("file"), "SelectAntUserCommon.sql");
    EXPECT_EQ(common.param("patID"), "P''9");
    EXPECT_TRUE(users.empty());
}

TEST_F(ServerDBTest, PatientRowsPerServerInStudyOrder)
{
    std::filesystem::create_directories(tmp.path() / "a");
    std::filesystem::create_directories(tmp.path() / "b");
    LoopbackServer failing(tmp.path() / "a", "{\"rules\":[{\"file\":\"SelectAnnotationExInfo_Patient_forSpine.sql\","
                                             "\"error\":\"down\"},"
                                             "{\"file\":\"SelectAnnotationExInfo_Patient2.sql\",\"error\":\"down\"}]}");
    LoopbackServer answering(tmp.path() / "b",
                             "{\"rules\":[{\"file\":\"SelectAnnotationExInfo_Patient_forSpine.sql\",\"items\":" +
                                 itemRows({numberedRow(10, {{2, "0"}, {7, "spine2"}}), numberedRow(10)}) +
                                 "},{\"file\":\"SelectAnnotationExInfo_Patient2.sql\",\"items\":" +
                                 itemRows({numberedRow(10, {{0, "g1"}, {7, "voi_sphere"}}),
                                           numberedRow(10, {{0, "g2"}, {7, "rect_shutter"}})}) +
                                 "}]}");
    ASSERT_TRUE(failing.started() && answering.started());
    auto first = mainAt(failing);
    auto second = mainAt(answering, "/thin");
    PatientInfo patient;
    // The study order decides, whatever the requesters' addresses are.
    ServerImage a(first.get(), false, false, "P&1%");
    ServerImage b(second.get(), true, false, "P&1%");
    ServerImage c(first.get(), false, false, "P&1%");
    b.study.setValueString(12, "2");
    c.study.setValueString(12, "3");
    patient.addStudy(&a.study, false);
    patient.addStudy(&b.study, false);
    patient.addStudy(&c.study, false);
    patient.setValueString(PatientInfo::kPatientId, "P&1%");
    std::map<int, std::vector<AnnotationExData*>> map;
    ServerDB::selectPatientSpineAnnotationExInfo(&patient, map);
    // The failed server has no entry: the second and its thin-slice server
    // take keys 0 and 1.
    ASSERT_EQ(map.size(), 2u);
    ASSERT_EQ(map.count(0) + map.count(1), 2u);
    ASSERT_EQ(map[0].size(), 2u);
    EXPECT_EQ(map[0][0]->type, "spine2");
    EXPECT_EQ(map[1][1]->rowIndex, 1);
    for (auto& [key, rows] : map)
        for (auto* row : rows)
            delete row;
    EXPECT_EQ(failing.requests().size(), 1u);
    const auto sent = answering.requests();
    ASSERT_EQ(sent.size(), 2u);  // the server and its thin-slice server, once each
    EXPECT_EQ(sent[0].path, "/qx");
    EXPECT_EQ(sent[1].path, "/thin");
    EXPECT_EQ(sent[0].param("patID"), "'P&1%'");
    EXPECT_EQ(sent[0].param("option"), " AND Annotation_Type IN ('spine','spine2')");

    // Every row of the patient: the failed server is skipped, the rows are
    // numbered over the list, the list's old records are left to the caller.
    AnnotationExData stale;
    std::vector<AnnotationExData*> list{&stale};
    ServerDB::selectPatientAnnotationExInfo(&patient, list);
    ASSERT_EQ(list.size(), 4u);
    std::vector<std::string> guids;
    std::vector<int> numbers;
    for (AnnotationExData* row : list) {
        guids.push_back(row->guid);
        numbers.push_back(row->rowIndex);
        delete row;
    }
    EXPECT_EQ(guids, (std::vector<std::string>{"g1", "g2", "g1", "g2"}));
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3}));
    const auto all = answering.requests();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].path, "/qx");
    EXPECT_EQ(all[3].path, "/thin");
    EXPECT_EQ(all[2].param("file"), "SelectAnnotationExInfo_Patient2.sql");
    EXPECT_EQ(all[2].param("patID"), "'P&1%'");
    EXPECT_EQ(all[2].param("option"), " AND Annotation_Type IN ('voi_sphere','spine','spine2','rect_shutter',"
                                      "'circle_shutter','polygon_shutter')");
    EXPECT_EQ(failing.requests().size(), 2u);
}

TEST_F(ServerDBTest, InsertedAnnotationCarriesItsPlaceAndValuesUnchangedInMeaning)
{
    LoopbackServer server(tmp.path(), kOkRules);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    ServerImage own(requester.get(), false, false, "O'Neil & 100%");
    AntObject voi("voi_sphere");
    voi.setKey("RADIUS", "5 & 10%");
    ASSERT_TRUE(ServerDB::insertAnnotationExInfo("u'1", "voi_sphere", "VOI", &own.study, 0, own.image.get(), &voi,
                                                 "g-1"));
    ASSERT_TRUE(ServerDB::insertAnnotationExInfo("u", "voi_sphere", "VOI", &own.study, 2, own.image.get(), &voi,
                                                 "g-2"));
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].param("file"), "InsertAnnotationExInfo2.sql");
    EXPECT_EQ(sent[0].param("patientID"), "O''Neil & 100%");
    EXPECT_EQ(sent[0].param("userID"), "u''1");
    EXPECT_EQ(sent[0].param("sopIUID"), "1.2.3.4");
    EXPECT_EQ(sent[0].param("position"), "2");
    IniFileManager data;
    const std::string text = sent[0].param("andData");
    ASSERT_TRUE(data.parseText(text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(data.getValue("VOI", "TYPE", ""), "voi_sphere");
    EXPECT_EQ(data.getValue("VOI", "RADIUS", ""), "5 & 10%");
    EXPECT_EQ(sent[1].param("viewMode"), "2");
    EXPECT_EQ(sent[1].param("sopIUID"), "");
    EXPECT_EQ(sent[1].param("position"), "");
    EXPECT_EQ(sent[1].param("seriesIUID"), "1.2.3");

    PatientInfo patient;
    patient.addStudy(&own.study, false);
    ASSERT_TRUE(ServerDB::deleteAnnotationExInfo(&patient, "1.2'3", "g'1"));
    const auto removed = server.requests().at(2);
    EXPECT_EQ(removed.param("file"), "deleteAnnotationExInfo2.sql");
    EXPECT_EQ(removed.param("guid"), "'g''1'");
    EXPECT_EQ(removed.param("patientID"), "'O''Neil & 100%'");
    EXPECT_FALSE(ServerDB::deleteAnnotationExInfo(&patient, "other", "g"));
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(ServerDBTest, FailedInsertShowsTheSearchFailure)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[{\"file\":\"InsertAnnotationExInfo2.sql\",\"error\":\"full\"}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    ServerImage own(requester.get(), false, false);
    AntObject voi("voi_sphere");
    EXPECT_FALSE(ServerDB::insertAnnotationExInfo("u", "voi_sphere", "VOI", &own.study, 0, own.image.get(), &voi, "g"));
    ASSERT_EQ(context.messages.size(), 1u);
    EXPECT_EQ(context.messages[0].first, RecordingContext::kText);
    EXPECT_NE(context.messages[0].second.find("full"), std::string::npos);
}

TEST_F(ServerDBTest, SavesOfAnImageWhosePositionIsNoNumberSendNothing)
{
    LoopbackServer server(tmp.path(), kOkRules);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    const TestLogin login;
    ServerImage own(requester.get(), false, false);
    own.image->setAttr(ImageAttr::PositionNo, "2 OR 1=1");
    AntSphericalVOI voi;
    EXPECT_FALSE(ServerDB::insertAnnotationExInfo("u", "voi_sphere", "VOI", &own.study, 0, own.image.get(), &voi, "g"));
    EXPECT_FALSE(ServerDB::saveSpineAnnotationExInfo(nullptr, &own.study, own.image.get(), "u", "[SPINE]\n"));
    addShutter(*own.image, "rect_shutter");
    own.image->getShutterAnnotation(false)->setModified(true);
    EXPECT_FALSE(AnnotationStore::saveShutters(nullptr, own.image.get(), &login));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(context.messages.empty());
    // A row of a reconstructed view is bound to no position.
    EXPECT_TRUE(ServerDB::insertAnnotationExInfo("u", "voi_sphere", "VOI", &own.study, 2, own.image.get(), &voi, "g"));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ServerDBTest, ShutterSavesSendWhatChanged)
{
    LoopbackServer server(tmp.path(), kOkRules);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    const TestLogin login;
    ServerImage own(requester.get(), false, false);
    ImageInfo& image = *own.image;

    // Nothing to store: no container, then an unchanged one.
    EXPECT_FALSE(AnnotationStore::saveShutters(nullptr, &image, &login));
    addShutter(image, "rect_shutter");
    addShutter(image, "circle_shutter");
    EXPECT_TRUE(AnnotationStore::saveShutters(nullptr, &image, &login));
    EXPECT_TRUE(server.requests().empty());

    // A changed container is stored once and is then saved.
    image.getShutterAnnotation(false)->setModified(true);
    ASSERT_TRUE(AnnotationStore::saveShutters(nullptr, &image, &login));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(image.getShutterAnnotation(false)->isModified());

    // Removing one and changing the other: the stored set goes, then what
    // remains is stored again.
    ASSERT_TRUE(image.getShutterAnnotation(false)->removeByType("rect_shutter"));
    image.getShutterAnnotation(false)->getAt(0)->setKey("POINTS", "5,5,9");
    image.getShutterAnnotation(false)->setModified(true);
    ASSERT_TRUE(AnnotationStore::saveShutters(nullptr, &image, &login));
    auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].param("file"), "deleteAnnotationExInfo_Shutter.sql");
    EXPECT_EQ(sent[1].param("patientID"), "'P''1'");
    EXPECT_EQ(sent[1].param("sopIUID"), "'1.2.3.4'");
    EXPECT_EQ(sent[1].param("position"), "'2'");
    EXPECT_EQ(sent[2].param("file"), "UpdateAnnotationExInfo_Shutter.sql");
    EXPECT_EQ(sent[2].param("type"), "circle_shutter");
    EXPECT_EQ(sent[2].param("userID"), "reader''1");
    EXPECT_EQ(sent[2].param("viewMode"), "0");
    IniFileManager stored;
    const std::string text = sent[2].param("andData");
    ASSERT_TRUE(stored.parseText(text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(stored.getValue("ANNOTATION", "COUNT", ""), "1");
    EXPECT_EQ(stored.getValue("ANT:1", "POINTS", ""), "5,5,9");
    EXPECT_TRUE(image.getShutterAnnotation(false)->removedObjects().empty());

    // Removing the last one sends only the delete.
    ASSERT_TRUE(image.getShutterAnnotation(false)->removeByType("circle_shutter"));
    ASSERT_TRUE(AnnotationStore::saveShutters(nullptr, &image, &login));
    sent = server.requests();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].param("file"), "deleteAnnotationExInfo_Shutter.sql");
    EXPECT_TRUE(AnnotationStore::saveShutters(nullptr, &image, &login));
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(ServerDBTest, ShutterFailuresShowOrLogTheShutterText)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[{\"file\":\"deleteAnnotationExInfo_Shutter.sql\",\"params\":"
                                      "{\"sopIUID\":\"'gone'\"},\"error\":\"no delete\"},"
                                      "{\"file\":\"UpdateAnnotationExInfo_Shutter.sql\",\"error\":\"no update\"}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    const TestLogin login;
    const auto logFolder = tmp.path() / "log";
    std::filesystem::create_directories(logFolder);
    ServerImage changed(requester.get(), false, false);
    addShutter(*changed.image, "polygon_shutter");
    changed.image->getShutterAnnotation(false)->setModified(true);
    ServerImage removed(requester.get(), false, false);
    removed.image->setAttr(ImageAttr::SopInstanceUid, "gone");
    addShutter(*removed.image, "rect_shutter");
    removed.image->getShutterAnnotation(false)->removeByType("rect_shutter");
    removed.image->getShutterAnnotation(false)->setModified(true);
    {
        Logger logger(0, logFolder.c_str(), "srv", 1);
        EXPECT_FALSE(AnnotationStore::saveShutters(&logger, changed.image.get(), &login));
        EXPECT_FALSE(AnnotationStore::saveShutters(&logger, removed.image.get(), &login));
    }
    EXPECT_TRUE(changed.image->getShutterAnnotation(false)->isModified());
    EXPECT_TRUE(removed.image->getShutterAnnotation(false)->isModified());
    EXPECT_FALSE(removed.image->getShutterAnnotation(false)->removedObjects().empty());
    const std::string log = readLogs(logFolder);
    EXPECT_NE(log.find("シャッターをDBに保存できません：no update"), std::string::npos) << log;
    EXPECT_EQ(log.find("spine"), std::string::npos) << log;
    ASSERT_EQ(context.messages.size(), 1u);
    EXPECT_NE(context.messages[0].second.find("no delete"), std::string::npos);
}

TEST_F(ServerDBTest, ShutterAndNoteReadsSendTheirConditionsOnce)
{
    const std::string scenario =
        "{\"rules\":[{\"file\":\"SelectAnnotationExInfo2.sql\",\"items\":" +
        itemRows({numberedRow(10, {{8, "[ANNOTATION]\nCOUNT=1\n[ANT:1]\nTYPE=rect_shutter\nPOINTS=1\n"}, {9, "u"}})}) +
        "},{\"file\":\"SelectImageNotes.sql\",\"items\":" +
        itemRows({{"[ANNOTATION]\nCOUNT=2\n[ANT:1]\nTYPE=line\n[ANT:2]\nTYPE=angle\n", "author"}}) +
        "},{\"file\":\"SelectAnnotationExInfo_forSpine3.sql\",\"items\":" +
        itemRows({numberedRow(10, {{7, "spine2"}, {8, "[SPINE]\nTYPE=spine2\n"}})}) + "}]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    ServerImage own(requester.get(), false, false);
    own.image->setAttr(ImageAttr::ExamId, "E'1");
    AnnotationStore::selectShutters(own.image.get());
    ASSERT_NE(own.image->getShutterAnnotation(false), nullptr);
    EXPECT_EQ(own.image->getShutterAnnotation(false)->getCount(), 1);
    AnnotationStore::selectShutters(own.image.get());
    AnnotationStore::selectImageNotes(nullptr, own.image.get());
    ASSERT_NE(own.image->getAnnotation(false), nullptr);
    EXPECT_EQ(own.image->getAnnotation(false)->getCount(), 2);
    EXPECT_EQ(own.image->getAnnotation(false)->getAt(0)->getAuthor(), "author");
    AnnotationStore::selectImageNotes(nullptr, own.image.get());
    EXPECT_TRUE(AnnotationStore::loadSpineAnnotations(nullptr, own.image.get()));
    EXPECT_TRUE(own.image->getAnnotation(false)->hasType("spine2"));
    EXPECT_TRUE(AnnotationStore::loadSpineAnnotations(nullptr, own.image.get()));
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].param("patID"), "'P''1'");
    EXPECT_EQ(sent[0].param("studyID"), "'1.2''3'");
    EXPECT_EQ(sent[0].param("option"),
              " AND AnnotationExInfo.Series_Instance_UID = '1.2.3' AND AnnotationExInfo.SOP_Instance_UID = '1.2.3.4'"
              " AND AnnotationExInfo.Position = 2"
              " AND Annotation_Type IN ('rect_shutter','circle_shutter','polygon_shutter')");
    EXPECT_EQ(sent[1].param("where"),
              "AND ImageNotesInfo.Type = 'JRV_ANT' AND ImageNotesInfo.Exam_ID = 'E''1'"
              " AND ImageNotesDetailInfo.SOP_Instance_UID = '1.2.3.4' AND ImageNotesDetailInfo.Position = '2' ");
    EXPECT_EQ(sent[2].param("option"),
              " AND Annotation_Type IN ('spine','spine2') AND AnnotationExInfo.Series_Instance_UID = '1.2.3'"
              " AND AnnotationExInfo.SOP_Instance_UID = '1.2.3.4' AND AnnotationExInfo.Position = 2");

    // An empty SOP UID has no position condition; a position that is no
    // number sends nothing and finds nothing.
    ServerImage noSop(requester.get(), false, false);
    noSop.image->setAttr(ImageAttr::SopInstanceUid, "");
    AnnotationStore::selectShutters(noSop.image.get());
    ASSERT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(server.requests()[3].param("option").find("Position"), std::string::npos);
    ServerImage odd(requester.get(), false, false);
    odd.image->setAttr(ImageAttr::PositionNo, "2) OR (1=1");
    AnnotationStore::selectShutters(odd.image.get());
    EXPECT_FALSE(AnnotationStore::loadSpineAnnotations(nullptr, odd.image.get()));
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(odd.image->getShutterAnnotation(false)->getCount(), 0);
}

TEST_F(ServerDBTest, PutAnnotationSendsTheImageKeysAndAnswersTheExchange)
{
    const std::string scenario = "{\"rules\":["
                                 "{\"command\":\"putAnnotation\",\"params\":{\"examID\":\"fail\"},\"status\":500},"
                                 "{\"command\":\"putAnnotation\",\"params\":{\"examID\":\"stall\"},\"text\":"
                                 "\"0123456789\",\"stall_after\":2,\"stall\":20},"
                                 "{\"command\":\"putAnnotation\",\"text\":\"\"},"
                                 "{\"command\":\"putPresentation\",\"lines\":[\"ok\"]}]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    const TestLogin login;
    IniFileManager settings;
    for (const char* key : {"ASYNCREQUEST_TIMEOUT", "ASYNCREQUEST_CONNECT_TIMEOUT", "ASYNCREQUEST_SEND_TIMEOUT",
                            "ASYNCREQUEST_RECV_TIMEOUT"})
        settings.setInt("ASYNCREQUEST", key, 1);
    const auto logFolder = tmp.path() / "log";
    std::filesystem::create_directories(logFolder);
    ServerImage own(requester.get(), false, false);
    Annotation* container = own.image->getAnnotation(true);
    container->setModified(true);  // every object removed: an empty set is stored
    auto line = std::make_unique<AntObject>("line");
    line->setAuthor("someone");
    {
        Logger logger(0, logFolder.c_str(), "srv", 1);
        ASSERT_TRUE(AnnotationStore::putAnnotation(&logger, own.image.get(), &login, false, nullptr, settings, true));
        container->add(std::move(line));
        ASSERT_TRUE(AnnotationStore::putAnnotation(&logger, own.image.get(), &login, false, nullptr, settings, false));
        own.image->setAttr(ImageAttr::ExamId, "fail");
        EXPECT_FALSE(AnnotationStore::putAnnotation(&logger, own.image.get(), &login, false, nullptr, settings, false));
        own.image->setAttr(ImageAttr::ExamId, "stall");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(AnnotationStore::putAnnotation(&logger, own.image.get(), &login, false, nullptr, settings, false));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    }
    const auto sent = server.requests();
    ASSERT_GE(sent.size(), 3u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent[0].params)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"MfcISAPICommand", "createDate", "studyIUID", "seriesIUID", "sopIUID",
                                              "position", "discNo", "discSide", "examID", "userID",
                                              "userManagement", "data"}));
    EXPECT_EQ(sent[0].param("data"), "");
    EXPECT_EQ(sent[0].param("userManagement"), "1");
    EXPECT_EQ(sent[0].param("userID"), "reader'1");
    EXPECT_EQ(sent[0].param("createDate"), "20240102");
    EXPECT_EQ(sent[0].param("studyIUID"), "1.2'3");
    IniFileManager data;
    const std::string text = sent[1].param("data");
    ASSERT_TRUE(data.parseText(text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(data.getValue("ANT:1", "TYPE", ""), "line");
    EXPECT_EQ(sent[1].param("userManagement"), "0");
    const std::string log = readLogs(logFolder);
    EXPECT_NE(log.find("FUNCTION  : putAnnotation"), std::string::npos) << log;
    EXPECT_NE(log.find("PARAMETER : createDate=20240102&studyIUID=1.2'3&"), std::string::npos) << log;
    EXPECT_NE(log.find("&data=...."), std::string::npos) << log;
    EXPECT_EQ(log.find("TYPE=line"), std::string::npos) << log;
    EXPECT_NE(log.find("Call PutAnnotation is error"), std::string::npos) << log;

    // The presentation: the image keys and the annotations as one text.
    own.image->setAttr(ImageAttr::ExamId, "E1");
    const std::size_t before = server.requests().size();
    ASSERT_TRUE(AnnotationStore::putPresentation(nullptr, own.image.get(), false));
    ASSERT_EQ(server.requests().size(), before + 1);
    const RecordedRequest presentation = server.requests().back();
    std::vector<std::string> presentationKeys;
    for (const auto& [key, value] : presentation.params)
        presentationKeys.push_back(key);
    EXPECT_EQ(presentationKeys, (std::vector<std::string>{"MfcISAPICommand", "createDate", "studyIUID", "seriesIUID",
                                                          "sopIUID", "position", "discNo", "discSide", "last",
                                                          "data"}));
    EXPECT_EQ(presentation.param("MfcISAPICommand"), "putPresentation");
    EXPECT_EQ(presentation.param("position"), "2");
    EXPECT_NE(presentation.param("data").find("TYPE=line"), std::string::npos);

    // Without the image's thin-slice server nothing is sent, and that is logged.
    ServerImage orphan(requester.get(), false, true);
    orphan.image->getAnnotation(true)->setModified(true);
    EXPECT_FALSE(AnnotationStore::putAnnotation(nullptr, orphan.image.get(), &login, false, nullptr, settings, false));
    EXPECT_THROW(AnnotationStore::putPresentation(nullptr, orphan.image.get(), false), std::exception);
}

TEST_F(ServerDBTest, SpineLabelSaveNamesTheFirstSectionSpine)
{
    LoopbackServer server(tmp.path(), kOkRules);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    const TestLogin login;
    ServerImage own(requester.get(), false, false);
    Annotation* container = own.image->getAnnotation(true);
    for (const char* type : {"spine", "line", "spine2"}) {
        auto object = std::make_unique<AntObject>(type);
        object->setKey("LABEL", type);
        container->add(std::move(object));
    }
    container->setModified(true);
    ASSERT_TRUE(AnnotationStore::saveSpineAnnotations(nullptr, own.image.get(), &login, false, false, nullptr));
    auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    IniFileManager data;
    const std::string text = sent[1].param("andData");
    ASSERT_TRUE(data.parseText(text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(data.getValue("SPINE", "TYPE", ""), "spine");
    EXPECT_FALSE(data.hasSection("ANT:1"));
    EXPECT_EQ(data.getValue("ANT:2", "TYPE", ""), "spine2");
    EXPECT_EQ(sent[1].param("userID"), "reader''1");
    // Deleting sends the delete alone.
    ASSERT_TRUE(AnnotationStore::saveSpineAnnotations(nullptr, own.image.get(), &login, false, true, nullptr));
    sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].param("option"), " AND Annotation_Type IN ('spine', 'spine2')");
    EXPECT_EQ(sent[2].param("andData"), "");
}

TEST_F(ServerDBTest, InsertedVoiSphereComesBackFromItsRow)
{
    LoopbackServer store(tmp.path(), kOkRules);
    ASSERT_TRUE(store.started());
    auto requester = mainAt(store);
    ServerImage own(requester.get(), false, false);
    AntSphericalVOI voi;
    voi.setKey("CENTER", "1,2,3");
    static_cast<MeasureVOI*>(voi.createMeasure(nullptr, true))->setValue("VOI_MEAN", "12.5");
    ASSERT_TRUE(ServerDB::insertAnnotationExInfo("u", "voi_sphere", "VOI", &own.study, 0, own.image.get(), &voi,
                                                 "0b7c2f4e-1d2a-4c3b-8e9f-0123456789ab"));
    const RecordedRequest inserted = store.requests().at(0);

    // The rows the server gives back: the inserted one, a line and a type
    // of its own.
    const auto row = [](const std::string& guid, const std::string& data) {
        return std::vector<std::string>{guid, "P'1", "0", "1.2'3", "1.2.3", "1.2.3.4", "2", "voi_sphere", data,
                                        "author"};
    };
    std::filesystem::create_directories(tmp.path() / "r");
    LoopbackServer reader(tmp.path() / "r",
                          "{\"rules\":[{\"file\":\"SelectAnnotationExInfo2.sql\",\"items\":" +
                              itemRows({row("first", "[VOI]\nTYPE=line\n"),
                                        row(inserted.param("guid"), inserted.param("andData")),
                                        row("none", "[OTHER]\nTYPE=voi_sphere\n")}) +
                              "}]}");
    ASSERT_TRUE(reader.started());
    auto readBack = mainAt(reader);
    ServerImage again(readBack.get(), false, false);
    ServerDB::selectAnnotationExInfo(again.image.get(), "1.2.3", "1.2.3.4", "2");
    Annotation* container = again.image->getAnnotation(false);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->getCount(), 2);
    EXPECT_EQ(container->getAt(0)->getTypeName(), "line");
    auto* sphere = dynamic_cast<AntSphericalVOI*>(container->getAt(1));
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->getGuid(), "0b7c2f4e-1d2a-4c3b-8e9f-0123456789ab");
    EXPECT_EQ(sphere->getVoiNumber(), 1);
    EXPECT_TRUE(sphere->isStored());
    EXPECT_FALSE(sphere->isModified());
    EXPECT_EQ(sphere->getImage(), again.image.get());
    EXPECT_EQ(sphere->getAuthor(), "author");
    ASSERT_NE(sphere->getMeasure(), nullptr);
    EXPECT_EQ(sphere->getMeasure()->values(), (std::map<std::string, std::string>{{"VOI_MEAN", "12.5"}}));
    EXPECT_EQ(sphere->keys().at("CENTER"), "1,2,3");
    const auto sent = reader.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("option"),
              " AND AnnotationExInfo.Series_Instance_UID = '1.2.3' AND AnnotationExInfo.SOP_Instance_UID = '1.2.3.4'"
              " AND AnnotationExInfo.Position = 2 AND Annotation_Type = 'voi_sphere'");

    // No SOP UID: no position condition; a position that is no number:
    // nothing sent.
    ServerImage other(readBack.get(), false, false);
    ServerDB::selectAnnotationExInfo(other.image.get(), "1.2.3", "", "2");
    ServerDB::selectAnnotationExInfo(other.image.get(), "1.2.3", "1.2.3.4", "2;DROP");
    ASSERT_EQ(reader.requests().size(), 2u);
    EXPECT_EQ(reader.requests()[1].param("option").find("Position"), std::string::npos);
}
