// Patients entering the document: from a ready list of studies (a DICOMDIR
// made with dcmmkdir), by ID over the selected sources (stand-in nodes that
// record their C-FIND identifiers, the local study database on SQLite,
// Orthanc's DICOMweb on loopback), the search by study UID, the repeated
// search, and the closing of studies and series with their files.
#include "DBTestServers.h"
#include "DicomWebFixtures.h"
#include "RecordingHost.h"
#include "SeriesLoadingFixtures.h"

#include "app/base/DicomWebUidSearch.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StudySearchSources.h"
#include "model/load/DicomFileLoadUtil.h"
#include "model/studylist/StudyPool.h"
#include "server/DicomWeb.h"
#include "server/db/DBManager.h"
#include "settings/IniFileMap.h"
#include "settings/localdb/LocalDB.h"
#include "ui/base/Observer.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUidRoot = "1.2.826.0.1.3680043.10.70";

class EventLog : public Observer {
public:
    void update(Subject*, std::int32_t message, std::intptr_t) override { events.push_back(message); }
    bool has(std::int32_t code) const { return std::find(events.begin(), events.end(), code) != events.end(); }
    std::vector<std::int32_t> events;
};

// A remote node that records the identifiers it is asked and answers with
// studies of its own.
class FakeNode : public UidSearchNode {
public:
    FakeNode(std::string name, std::string ae, bool enabled) : name_(std::move(name)), ae_(std::move(ae)), on_(enabled) {}
    std::string getName() const override { return name_; }
    bool isEnabled() const override { return on_; }
    std::string getAeTitle() const override { return ae_; }
    void fillQueryKeys(SFDicomFile& query) const override { query.setStringByDictionary(tag::StudyDate, ""); }
    bool findStudies(StudyInfoList& found, SFDicomFile& query, Logger*, const std::string&) override
    {
        std::string id, uid;
        query.getStringTrim(id, tag::PatientID);
        query.getStringTrim(uid, tag::StudyInstanceUID);
        asked.emplace_back(id, uid);
        for (const auto& [patient, study] : answers) {
            auto* s = new StudyInfo(kind);
            s->setValueString(1, patient);
            s->setValueString(12, study);
            found.add(s);
        }
        return true;
    }
    std::vector<std::pair<std::string, std::string>> asked;
    std::vector<std::pair<std::string, std::string>> answers;
    int kind = StudyInfo::kSourceQuery;

private:
    std::string name_, ae_;
    bool on_;
};

class FakeQido : public UidSearchQido {
public:
    explicit FakeQido(std::string label) : label_(std::move(label)) {}
    std::string getQidoLabel() const override { return label_; }
    bool searchStudies(VMkRequester*, StudyInfoList& found, const std::string& query, Logger*) override
    {
        queries.push_back(query);
        for (const auto& [patient, study] : answers) {
            auto* s = new StudyInfo(StudyInfo::kSourceDicomWeb);
            s->setValueString(1, patient);
            s->setValueString(12, study);
            found.add(s);
        }
        return true;
    }
    std::vector<std::string> queries;
    std::vector<std::pair<std::string, std::string>> answers;

private:
    std::string label_;
};

StudyInfo* mediaStudy(StudyInfoList& list, const std::string& patient, const std::string& uid,
                      const std::vector<std::string>& files = {"x"})
{
    auto* study = new StudyInfo(StudyInfo::kSourceMedia);
    study->setValueString(1, patient);
    study->setValueString(12, uid);
    auto* series = new SeriesInfo(study, false);
    series->setValueString(0, uid + ".1");
    series->setValueString(1, "1");
    for (const std::string& file : files) {
        auto* image = new ImageInfo(nullptr, false, false);
        image->setDicomPath(file);
        series->addImage(image);
    }
    study->addChild(series);
    list.add(study);
    return study;
}

// "Patient" and the number, as the document labels its patients.
std::string labelOf(int number)
{
    const std::string text = util::getMessage(3679);
    return (text.empty() ? std::string("Patient") : text) + std::to_string(number);
}

const StudyInfo* onlyStudy(const PatientInfo* patient, std::size_t index = 0)
{
    return patient ? patient->getStudies().at(index) : nullptr;
}

} // namespace

// --- the media road ------------------------------------------------------------------------

TEST(PatientInstallation, ADicomDirOfTwoPatientsGoesThroughAddStudiesAndCloseItems)
{
    TempDir dir;
    const fs::path root = dir.path() / "medium";
    runTool("/usr/bin/python3", {std::string(testSourceDir()) + "/tests/model/document/scripts/make_patients.py",
                                 root.string(), kUidRoot});
    runTool("/usr/bin/dcmmkdir", {"+r", "+id", root.string(), "-Pgp", "+D", (root / "DICOMDIR").string()});
    StudyInfoList studies(true);
    std::vector<std::string> opened;
    DicomFileLoadUtil loader;
    loader.addFile((root / "DICOMDIR").string());
    ASSERT_TRUE(loader.loadStudies(studies, opened));
    ASSERT_EQ(studies.size(), 3u);
    for (const StudyInfo* study : studies.studies())
        EXPECT_EQ(fs::path(study->getLoadFolder()), root.lexically_normal()) << "the DICOMDIR's folder";

    StudyPool::instance().assignMark(std::string(kUidRoot) + ".2", 3);
    QXImageDoc doc;
    EventLog log;
    doc.attach(&log);
    ASSERT_TRUE(doc.addStudies(studies, {"medium"}, true, "", ""));
    StudyPool::instance().assignMark(std::string(kUidRoot) + ".2", 0);
    EXPECT_TRUE(log.has(QXImageDoc::kPatientsChanged));
    EXPECT_TRUE(doc.patientsFromStudyList);
    ASSERT_EQ(doc.patients->size(), 2u);
    // Every study took one number in list order; a patient keeps its last.
    std::vector<std::string> order;
    for (const StudyInfo* study : studies.studies())
        order.push_back(study->getValue(1, 0));
    int last1 = 0, last2 = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        (order[i] == "PAT1" ? last1 : last2) = static_cast<int>(i) + 1;
    PatientInfo* one = doc.patients->findPatient("PAT1", false);
    PatientInfo* two = doc.patients->findPatient("PAT2", false);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(doc.patientLoadNumber["PAT1"], last1);
    EXPECT_EQ(doc.patientLoadNumber["PAT2"], last2);
    EXPECT_EQ(one->getValue(21, 0), labelOf(last1));
    EXPECT_EQ(two->getValue(21, 0), labelOf(last2));
    EXPECT_EQ(one->getStudies().size(), 2u);
    for (const PatientInfo* patient : {one, two})
        for (const StudyInfo* study : patient->getStudies().studies())
            EXPECT_TRUE(study->isSubseriesDone());
    ASSERT_NE(onlyStudy(two), nullptr);
    EXPECT_EQ(onlyStudy(two)->getMarkBits(), "3") << "the study pool's mark";
    EXPECT_EQ(doc.studyListNames, std::vector<std::string>{"medium"});
    ASSERT_TRUE(doc.setCurrentPatient(doc.patients->at(0)));

    // Closing every series of every patient empties the document.
    while (doc.getCurrentPatient()) {
        PatientInfo* patient = doc.getCurrentPatient();
        std::vector<TreeItem*> items;
        for (StudyInfo* study : patient->getStudies().studies())
            for (int i = 0; i < study->getChildCount(); ++i)
                items.push_back(study->getSeries(i));
        log.events.clear();
        doc.closeItems(items, false);
        ASSERT_NE(doc.getCurrentPatient(), patient);
    }
    EXPECT_EQ(doc.patients->size(), 0u);
    EXPECT_EQ(log.events, (std::vector<std::int32_t>{QXImageDoc::kPatientsChanged, QXImageDoc::kCurrentStudyChanged}));
    EXPECT_TRUE(fs::exists(root / "DICOM" / "ST1" / "SE1" / "IM0"));
    doc.detach(&log);
}

TEST(PatientInstallation, LoadNumbersFollowTheListOrder)
{
    StudyInfoList studies(true);
    mediaStudy(studies, "P1", "1.1");
    mediaStudy(studies, "P2", "1.2");
    mediaStudy(studies, "P1", "1.3");
    QXImageDoc doc;
    ASSERT_TRUE(doc.addStudies(studies, {}, false, "", ""));
    EXPECT_EQ(doc.patients->findPatient("P1", false)->getValue(21, 0), labelOf(3));
    EXPECT_EQ(doc.patients->findPatient("P2", false)->getValue(21, 0), labelOf(2));
    EXPECT_EQ(doc.patientLoadNumber.at("P1"), 3);
}

TEST(PatientInstallation, OpenPatientAndAddStudiesClearEachOthersPatients)
{
    QXImageDoc doc;
    StudyInfoList studies(true);
    mediaStudy(studies, "LIST1", "1.1");
    ASSERT_TRUE(doc.addStudies(studies, {}, false, "", ""));
    PatientInfo* searched = doc.openPatient("ID1", "", "", false, false, false, "", "", "H", "G", "");
    ASSERT_NE(searched, nullptr);
    EXPECT_FALSE(doc.patientsFromStudyList);
    EXPECT_EQ(doc.patients->size(), 1u) << "the study-list patient went";
    EXPECT_EQ(doc.searchText1, "H");
    EXPECT_EQ(doc.searchText2, "G");
    const std::string label = searched->getValue(21, 0);
    // Loaded already: the same patient, neither searched nor renumbered.
    EXPECT_EQ(doc.openPatient("ID1", "", "", false, false, false, "", "", "", "", ""), searched);
    EXPECT_EQ(searched->getValue(21, 0), label);
    ASSERT_NE(doc.openPatient("ID2", "", "", false, false, false, "", "", "", "", ""), nullptr);
    ASSERT_EQ(doc.patients->size(), 2u);
    EXPECT_EQ(doc.patients->at(0)->getValue(0, 0), "ID2") << "inserted at the front";

    ASSERT_TRUE(doc.addStudies(studies, {}, false, "", ""));
    ASSERT_EQ(doc.patients->size(), 1u) << "the searched patients went";
    EXPECT_NE(doc.patients->findPatient("LIST1", false), nullptr);
}

TEST(PatientInstallation, WildcardAndEscapeIdsAreRefused)
{
    for (const char* id : {"", "*", "A*", "A?", "A\\B", "A\nB"}) {
        QXImageDoc doc;
        EXPECT_EQ(doc.openPatient(id, "", "", false, false, false, "", "", "", "", ""), nullptr) << id;
        EXPECT_FALSE(QXImageDoc::isSingleValuePatientId(id)) << id;
    }
    EXPECT_TRUE(QXImageDoc::isSingleValuePatientId("PAT-1 ^x"));
    EXPECT_FALSE(QXImageDoc::isSingleValuePatientId(std::string(65, 'A')));
}

// --- remote nodes and DICOMweb -----------------------------------------------------------------

TEST(PatientStudySearch, TheNodeListSelectsByTheRule)
{
    struct Case {
        const char* nodes;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"*", {"A", "B"}},
        {"A,B", {"A", "B"}},
        {"B", {"B"}},
        {"C,D", {}},  // disabled, and without an AE title
    };
    for (const Case& c : cases) {
        FakeNode a("A", "AE_A", true), b("B", "AE_B", true), off("C", "AE_C", false), noAe("D", "", true);
        StudySearchSources sources;
        sources.nodes = {&a, &b, &off, &noAe};
        QXImageDoc doc;
        doc.setStudySearchSources(sources);
        ASSERT_NE(doc.openPatient("PID7", "", "", false, false, false, "", c.nodes, "", "", ""), nullptr);
        std::vector<std::string> asked;
        for (FakeNode* node : {&a, &b, &off, &noAe})
            if (!node->asked.empty()) {
                asked.push_back(node->getName());
                EXPECT_EQ(node->asked[0].first, "PID7") << "the identifier's Patient ID";
            }
        EXPECT_EQ(asked, c.asked) << c.nodes;
    }
}

TEST(PatientStudySearch, AnswersOfAnotherPatientAreDropped)
{
    FakeNode node("N", "AE", true);
    node.answers = {{"PID7", "1.7.1"}, {"OTHER", "1.7.2"}, {"PID70", "1.7.3"}};
    FakeQido web("W");
    web.answers = {{"PID7", "1.7.4"}, {"pid7", "1.7.5"}};
    StudySearchSources sources;
    sources.nodes = {&node};
    sources.dicomWeb = {&web};
    QXImageDoc doc;
    doc.setStudySearchSources(sources);
    PatientInfo* patient = doc.openPatient("PID7", "", "", false, false, false, "", "N", "", "", "W");
    ASSERT_NE(patient, nullptr);
    std::vector<std::string> uids;
    for (const StudyInfo* study : patient->getStudies().studies())
        uids.push_back(study->getValue(12, 0));
    std::sort(uids.begin(), uids.end());
    EXPECT_EQ(uids, (std::vector<std::string>{"1.7.1", "1.7.4"}));
    ASSERT_EQ(web.queries.size(), 1u);
    EXPECT_NE(web.queries[0].find("00100020=PID7"), std::string::npos) << web.queries[0];
}

TEST(PatientStudySearch, TheUidSearchRefusesTextsThatAreNotUids)
{
    FakeNode node("N", "AE", true);
    node.answers = {{"P", "1.2.3"}, {"P", "1.2.4"}};
    StudySearchSources sources;
    sources.nodes = {&node};
    QXImageDoc doc;
    doc.setStudySearchSources(sources);
    StudyInfoList out(true);
    for (const char* bad : {"", "1.2.3'", "1.2.*", "1.2.3 OR 1=1"}) {
        EXPECT_FALSE(doc.searchStudiesByUid(out, bad, true, true, "*", "*", "*")) << bad;
    }
    EXPECT_TRUE(node.asked.empty());
    ASSERT_TRUE(doc.searchStudiesByUid(out, "1.2.3", false, false, "", "N", ""));
    ASSERT_EQ(node.asked.size(), 1u);
    EXPECT_EQ(node.asked[0].second, "1.2.3");
    ASSERT_EQ(out.size(), 1u) << "only the study asked for";
    EXPECT_EQ(out.at(0)->getValue(12, 0), "1.2.3");
}

TEST(PatientStudySearch, TheLocalDatabaseBindsTheUid)
{
    TempDir tmp;
    std::string why;
    const std::string connect = liveConnectString(Backend::SQLite, tmp.path() / "local.db", why);
    if (connect.empty())
        GTEST_SKIP() << why;
    DBManager manager(connect);
    manager.setLockTimeout(2000);
    manager.open();
    LocalDB::Settings settings;
    settings.name = "LOCAL";
    settings.rootFolder = (tmp.path() / "store").string() + "/";
    LocalDB store(&manager, settings, nullptr);
    ASSERT_TRUE(store.createTables(store.defaultSchemaFile()));
    for (const char* uid : {"1.1", "1.1' OR '1'='1"})
        manager.execute("INSERT INTO LocalStudy(Study_Instance_UID,Patient_ID,Create_Date) VALUES (?,?,?)",
                        {std::string(uid), std::string("P"), std::string("20240305")}, 0, 0);
    QXImageDoc doc;
    SeriesLoadServices services;
    services.localDb = &store;
    doc.setSeriesLoadServices(services);
    StudyInfoList out(true);
    EXPECT_FALSE(doc.searchStudiesByUid(out, "1.1' OR '1'='1", true, false, "", "", ""));
    EXPECT_FALSE(doc.searchStudiesByUid(out, "1.1'", true, false, "", "", ""));
    EXPECT_EQ(out.size(), 0u);
    ASSERT_TRUE(doc.searchStudiesByUid(out, "1.1", true, false, "", "", ""));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.at(0)->getValue(12, 0), "1.1");
    StudyInfoList again(true);
    ASSERT_TRUE(store.searchStudyByUID(again, "1.1")) << "the table is intact";
    EXPECT_EQ(again.size(), 1u);
}

TEST(PatientStudySearch, OrthancsDicomWebFindsThePatientsStudies)
{
    ::setenv("no_proxy", "*", 1);
    ASSERT_FALSE(retrievedFixtures().empty());
    TempDir folder;
    OrthancServer orthanc(folder.path(), true);
    QX_REQUIRE_ORTHANC(orthanc);
    ASSERT_GT(orthanc.dicomPort(), 0);
    runTool("/usr/bin/storescu", {"-aec", "ORTHANC", "127.0.0.1", std::to_string(orthanc.dicomPort()),
                                  (retrievedFixtures() / "ct/ct0.dcm").string(),
                                  (retrievedFixtures() / "ct/foreign.dcm").string()});
    IniFileMap ini;
    ini.setValue("SERVER", "QIDORS", orthanc.url("/dicom-web/"));
    ini.setValue("SERVER", "QIDOLABEL", "Orthanc");
    DicomWeb web(false, 0);
    web.loadServer(nullptr, &ini);
    DicomWebUidSearch search(web);
    StudySearchSources sources;
    sources.dicomWeb = {&search};

    QXImageDoc doc;
    doc.setStudySearchSources(sources);
    EXPECT_EQ(doc.openPatient("*", "", "", false, false, false, "", "", "", "", "Orthanc"), nullptr);
    PatientInfo* patient = doc.openPatient("QXRET1", "", "", false, false, false, "", "", "", "", "Orthanc");
    ASSERT_NE(patient, nullptr);
    std::vector<std::string> uids;
    for (const StudyInfo* study : patient->getStudies().studies())
        uids.push_back(study->getValue(12, 0));
    std::sort(uids.begin(), uids.end());
    EXPECT_EQ(uids, (std::vector<std::string>{kRetrievedStudy, kForeignStudy}));
    EXPECT_EQ(doc.openPatient("QXNONE", "", "", false, false, false, "", "", "", "", "Orthanc")->getStudies().size(),
              0u);

    StudyInfoList out(true);
    ASSERT_TRUE(doc.searchStudiesByUid(out, kRetrievedStudy, false, false, "", "", "Orthanc"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.at(0)->getValue(12, 0), kRetrievedStudy);
}

// --- the repeated search -------------------------------------------------------------------------

TEST(PatientStudySearch, TheResearchRemovesOnlyTheStudysOwnRetrievalFolder)
{
    TempDir tmp;
    const fs::path temp = tmp.path() / "temp";
    const fs::path outside = tmp.path() / "outside";
    fs::create_directories(temp / "1.5.1");
    fs::create_directories(outside);
    std::ofstream(temp / "1.5.1" / "a.dcm") << "x";
    std::ofstream(outside / "sentinel") << "keep";
    fs::create_directory_symlink(outside, temp / "1.5.2");

    FakeNode node("N", "AE", true);
    node.answers = {{"P5", "1.5.1"}, {"P5", "1.5.2"}};
    StudySearchSources sources;
    sources.nodes = {&node};
    QXImageDoc doc;
    doc.tempPath = temp.string() + "/";
    doc.setStudySearchSources(sources);
    ASSERT_NE(doc.openPatient("P5", "", "", false, false, false, "", "N", "", "", ""), nullptr);
    ASSERT_TRUE(doc.setCurrentPatient(doc.patients->at(0)));
    PatientInfo* before = doc.getCurrentPatient();
    ASSERT_TRUE(doc.researchCurrentPatient());
    EXPECT_NE(doc.getCurrentPatient(), before);
    EXPECT_EQ(doc.getCurrentPatient()->getStudies().size(), 2u);
    EXPECT_EQ(doc.getCurrentPatient()->getSearchOptions().dicomNodes, "N");
    EXPECT_FALSE(fs::exists(temp / "1.5.1"));
    EXPECT_TRUE(fs::exists(outside / "sentinel")) << "the link was not followed";
    EXPECT_TRUE(fs::is_symlink(temp / "1.5.2"));

    // Nothing found again: the old patient stays.
    node.answers.clear();
    PatientInfo* kept = doc.getCurrentPatient();
    EXPECT_FALSE(doc.researchCurrentPatient());
    EXPECT_EQ(doc.getCurrentPatient(), kept);
}

// --- deleting the files of closed studies ---------------------------------------------------------

TEST(PatientInstallation, ClosedStudiesDeleteOnlyTheirFilesInsideTheLoadedFolder)
{
    TempDir tmp;
    const fs::path loaded = tmp.path() / "loaded";
    const fs::path outside = tmp.path() / "outside";
    fs::create_directories(loaded / "sub");
    fs::create_directories(outside);
    std::ofstream(loaded / "sub" / "IM1") << "x";
    std::ofstream(loaded / "IM2") << "x";
    std::ofstream(outside / "sentinel") << "keep";
    std::ofstream(outside / "linked") << "keep";
    fs::create_symlink(outside / "linked", loaded / "IM3");
    fs::create_directory_symlink(outside, loaded / "dirlink");

    StudyInfoList studies(true);
    StudyInfo* study = mediaStudy(studies, "P", "1.9",
                                  {(loaded / "sub" / "IM1").string(), (loaded / "IM2").string(),
                                   (loaded / "IM3").string(), (outside / "sentinel").string(),
                                   (loaded / "dirlink" / "sentinel").string(),
                                   (loaded / "sub" / ".." / ".." / "outside" / "sentinel").string()});
    study->setLoadFolder(loaded.string());
    QXImageDoc doc;
    ASSERT_TRUE(doc.addStudies(studies, {}, false, "", ""));
    ASSERT_TRUE(doc.setCurrentPatient(doc.patients->at(0)));
    std::vector<TreeItem*> items{doc.getCurrentPatient()->getStudies().at(0)};
    doc.closeItems(items, true);
    EXPECT_FALSE(fs::exists(loaded / "sub" / "IM1"));
    EXPECT_FALSE(fs::exists(loaded / "IM2"));
    EXPECT_TRUE(fs::is_symlink(loaded / "IM3")) << "a link is no regular file";
    EXPECT_TRUE(fs::exists(outside / "linked"));
    EXPECT_TRUE(fs::exists(outside / "sentinel"));
    EXPECT_EQ(doc.patients->size(), 0u);
}

TEST(PatientInstallation, ClosingASeriesNoStackShowsRemovesItFromItsStudy)
{
    StudyInfoList studies(true);
    StudyInfo* study = mediaStudy(studies, "P", "1.8");
    auto* second = new SeriesInfo(study, false);
    second->setValueString(0, "1.8.2");
    second->setValueString(1, "2");
    study->addChild(second);
    QXImageDoc doc;
    ASSERT_TRUE(doc.addStudies(studies, {}, false, "", ""));
    ASSERT_TRUE(doc.setCurrentPatient(doc.patients->at(0)));
    StudyInfo* held = doc.getCurrentPatient()->getStudies().at(0);
    ASSERT_EQ(held->getChildCount(), 2);
    EventLog log;
    doc.attach(&log);
    doc.closeItems({held->getSeries(1)}, false);
    EXPECT_EQ(held->getChildCount(), 1);
    EXPECT_EQ(log.events, std::vector<std::int32_t>{QXImageDoc::kCurrentStudyChanged}) << "no study closed";
    // An item that is not the current patient's is passed over.
    SeriesInfo stray(nullptr, false);
    doc.closeItems({&stray}, true);
    EXPECT_EQ(held->getChildCount(), 1);
    doc.detach(&log);
}
