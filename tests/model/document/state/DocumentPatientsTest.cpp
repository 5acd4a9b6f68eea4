// Emptying the document of its patients: what goes, what stays, the order
// of the notifications and the KMD request folder.
#include "TempDir.h"

#include "analysis/CompartmentModelResultManager.h"
#include "analysis/VorlaJudgeList.h"
#include "analysis/ZVMJudgeDocument.h"
#include "model/CurrentStudyKey.h"
#include "model/ImageInfo.h"
#include "model/LandmarkInfo.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/document/TemporaryPresentationList.h"
#include "model/studylist/CheckImageTarget.h"
#include "model/studylist/CheckImageTargetList.h"
#include "server/AnnotationRecords.h"
#include "settings/IniFileMap.h"
#include "ui/base/Observer.h"
#include "util/AppContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PatientCodeRecorder : public Observer {
public:
    void update(Subject*, std::int32_t message, std::intptr_t) override { codes.push_back(message); }
    std::vector<std::int32_t> codes;
};

// The start-up settings and the work folder the KMD folder comes from.
class KmdContext : public IAppContext {
public:
    IniFile* getIniFile(int kind) override { return kind == 1 ? startup.get() : nullptr; }
    std::string getWorkFolder(const std::string& sub) override { return work + sub + "/"; }
    void setKmdPath(const std::string& value)
    {
        std::istringstream in("[DICOM]\nKMD_PATH=" + value + "\n");
        startup = std::make_unique<IniFileMap>();
        startup->parseFile(in);
    }
    std::unique_ptr<IniFileMap> startup;
    std::string work;
};

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

class DocumentPatientsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        context.work = (tmp.path() / "work").string() + "/";
        util::setAppContext(&context);
    }
    void TearDown() override { util::setAppContext(nullptr); }
    KmdContext context;
};

} // namespace

TEST_F(DocumentPatientsTest, ClearingTellsTheSameCodesEveryTimeInOrder)
{
    QXImageDoc doc;
    PatientCodeRecorder recorder;
    doc.attach(&recorder);
    doc.clearPatients();
    doc.clearPatients();
    const std::vector<std::int32_t> once{QXImageDoc::kCheckTargetReplaced, QXImageDoc::kCheckTargetChanged,
                                         QXImageDoc::kPatientsChanged, QXImageDoc::kCurrentStudyChanged};
    std::vector<std::int32_t> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(recorder.codes, twice) << "nothing loaded: no result codes";
    doc.detach(&recorder);
}

TEST_F(DocumentPatientsTest, EverythingOfThePatientsGoesAndTheStacksStay)
{
    QXImageDoc doc;
    ImageModel* stack = doc.getModelAt(1, true);
    auto* patient = new PatientInfo();
    doc.patients->add(patient);
    doc.patients->add(new PatientInfo());
    doc.currentPatient = patient;
    doc.currentStudyDate = 20240102;
    doc.searchText1 = "a";
    doc.searchText2 = "b";
    doc.patientLoadNumber["P1"] = 3;
    doc.loadCounter = 4;
    doc.kmdCounter = 5;
    auto* targets = new CheckImageTargetList();
    targets->add(new CheckImageTarget("one"));
    doc.setCheckImageTargetList(targets);
    doc.setCheckImageTarget(new CheckImageTarget("one"));
    doc.installedObject1 = std::make_shared<int>(1);
    doc.installedObject2 = std::make_shared<int>(2);
    doc.zvmJudge = new ZVMJudgeDocument();
    doc.extraPresentations->add(new TemporaryPresentation());
    doc.studyListNames = {"list"};
    doc.vorlaJudges = new VorlaJudgeList();
    doc.vorlaJudges->add("1.2.3");
    doc.vorlaKind = 2;
    doc.vorlaIndex = 3;
    doc.annotatedImages["sop"] = "user";
    doc.annotationUsers["user"] = "x";
    doc.patientAnnotationInfo.push_back(new AnnotationExData());
    doc.landmarkRecords.push_back(new LandmarkInfo());
    doc.landmarkValidA[0] = doc.landmarkValidB[1] = doc.landmarkValidC[2] = 1;
    doc.landmarkA[0] = doc.landmarkB[1] = doc.landmarkC[2] = 1.5;
    doc.landmarkMatrixA[1][1] = doc.landmarkMatrixB[2][2] = doc.landmarkMatrixC[3][3] = 2.5;
    doc.landmarkNames1 = {"kept"};
    doc.landmarkOrigin[0] = 7;
    CompartmentModelResultManagerList* results = doc.getCmResultList(true);
    results->add(new CompartmentModelResultManager());
    doc.currentCmResult = results->add(new CompartmentModelResultManager());
    doc.comparisonModels.push_back(new ImageModel(&doc, 0, 0));
    ASSERT_NE(doc.getRoiSizeFactory(false), nullptr);

    PatientCodeRecorder recorder;
    doc.attach(&recorder);
    doc.clearPatients();
    doc.detach(&recorder);

    EXPECT_EQ(recorder.codes,
              (std::vector<std::int32_t>{QXImageDoc::kCheckTargetReplaced, QXImageDoc::kCheckTargetChanged,
                                         QXImageDoc::kPatientsChanged, QXImageDoc::kCurrentStudyChanged,
                                         QXImageDoc::kCmResultDeleted, QXImageDoc::kCmResultsDeleted}));
    EXPECT_EQ(doc.getCurrentPatient(), nullptr);
    ASSERT_NE(doc.patients, nullptr) << "the list stays";
    EXPECT_EQ(doc.patients->size(), 0u);
    EXPECT_EQ(doc.currentStudyDate, 0);
    EXPECT_TRUE(doc.searchText1.empty() && doc.searchText2.empty());
    EXPECT_TRUE(doc.patientLoadNumber.empty());
    EXPECT_EQ(doc.loadCounter, 0);
    EXPECT_EQ(doc.kmdCounter, 0);
    EXPECT_EQ(doc.getCheckImageTarget(), nullptr);
    EXPECT_EQ(doc.getCheckImageTargetList(), nullptr);
    EXPECT_EQ(doc.installedObject1, nullptr);
    EXPECT_EQ(doc.installedObject2, nullptr);
    EXPECT_EQ(doc.zvmJudge, nullptr);
    EXPECT_EQ(doc.extraPresentations->size(), 0);
    EXPECT_TRUE(doc.studyListNames.empty());
    ASSERT_NE(doc.vorlaJudges, nullptr);
    EXPECT_EQ(doc.vorlaJudges->size(), 0);
    EXPECT_EQ(doc.vorlaKind, 0);
    EXPECT_EQ(doc.vorlaIndex, 0);
    EXPECT_TRUE(doc.annotatedImages.empty() && doc.annotationUsers.empty());
    EXPECT_TRUE(doc.getPatientAnnotationInfo().empty());
    EXPECT_TRUE(doc.landmarkRecords.empty());
    EXPECT_EQ(doc.landmarkPending, 0) << "0 here, not the work area's reset value 1";
    EXPECT_EQ(doc.landmarkValidA[0] + doc.landmarkValidB[1] + doc.landmarkValidC[2], 0);
    EXPECT_EQ(doc.landmarkA[0] + doc.landmarkB[1] + doc.landmarkC[2], 0.0);
    EXPECT_EQ(doc.landmarkMatrixA[1][1] + doc.landmarkMatrixB[2][2] + doc.landmarkMatrixC[3][3], 0.0);
    EXPECT_EQ(doc.landmarkNames1, std::vector<std::string>{"kept"});
    EXPECT_EQ(doc.landmarkOrigin[0], 7.0);
    EXPECT_EQ(doc.getRoiSizeFactory(false), nullptr);
    EXPECT_NE(doc.getRoiSizeFactory(true), nullptr) << "made again on demand";
    EXPECT_EQ(doc.getCmResultList(false), nullptr);
    EXPECT_EQ(doc.getCurrentCmResult(), nullptr);
    EXPECT_TRUE(doc.getComparisonModels().empty());
    EXPECT_EQ(doc.getModelCount(), 2);
    EXPECT_EQ(doc.getModelAt(1, false), stack);
}  // nothing leaks and nothing is deleted twice (ASan, LSan)

TEST_F(DocumentPatientsTest, TheKmdFolderGoesWithItsFilesAndNothingElse)
{
    struct Case {
        std::string setting;  // {tmp} stands for the temporary folder
        fs::path folder;      // below the temporary folder
    };
    const std::vector<Case> cases{
        {"", "work/kmd"},
        {"{tmp}/exp", "exp/kmd"},
        {"{tmp}\\exp\\", "exp/kmd"},
    };
    for (const Case& c : cases) {
        std::string setting = c.setting;
        if (const auto at = setting.find("{tmp}"); at != std::string::npos)
            setting.replace(at, 5, tmp.path().string());
        context.setKmdPath(setting);
        const fs::path folder = tmp.path() / c.folder;
        touch(folder / "20240101120000_00000.kmd");
        touch(folder.parent_path() / "beside.txt");
        EXPECT_EQ(fs::path(QXImageDoc::getKmdFolder()).parent_path(), folder) << setting;
        QXImageDoc doc;
        doc.clearPatients();
        EXPECT_FALSE(fs::exists(folder)) << setting;
        EXPECT_TRUE(fs::exists(folder.parent_path() / "beside.txt")) << setting;
        doc.clearPatients();  // a missing folder is no error
        EXPECT_FALSE(fs::exists(folder)) << setting;
    }
}

TEST_F(DocumentPatientsTest, DestroyingTheDocumentClearsThePatients)
{
    const fs::path folder = tmp.path() / "work/kmd";
    touch(folder / "20240101120000_00000.kmd");
    PatientCodeRecorder recorder;
    {
        QXImageDoc doc;
        doc.attach(&recorder);
        doc.patients->add(new PatientInfo());
        doc.getCmResultList(true);
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_NE(std::find(recorder.codes.begin(), recorder.codes.end(), QXImageDoc::kPatientsChanged),
              recorder.codes.end());
    EXPECT_NE(std::find(recorder.codes.begin(), recorder.codes.end(), QXImageDoc::kCmResultsDeleted),
              recorder.codes.end());
}

// --- the current patient ------------------------------------------------------------

namespace {

// A patient with the ID and, for each UID, a study dated 2024-01-0n.
PatientInfo* makePatient(const std::string& id, const std::vector<std::string>& studies)
{
    auto* patient = new PatientInfo();
    patient->setValueString(PatientInfo::kPatientId, id);
    int day = 0;
    for (const std::string& uid : studies) {
        StudyInfo study(StudyInfo::kSourceMedia);
        study.setValueString(1, id);
        study.setValueString(12, uid);
        study.setValueString(13, "2024010" + std::to_string(++day));
        study.updateStudyDateTime();
        patient->addStudy(&study, false);
    }
    patient->organize(studies.empty() ? std::string() : studies.front());
    return patient;
}

} // namespace

TEST_F(DocumentPatientsTest, ChangingTheCurrentPatientReadsItsCheckTargets)
{
    QXImageDoc doc;
    PatientInfo* a = makePatient("A", {"1.1", "1.2"});
    PatientInfo* b = makePatient("B", {"2.1"});
    doc.patients->add(a);
    doc.patients->add(b);
    PatientCodeRecorder recorder;
    doc.attach(&recorder);

    ASSERT_TRUE(doc.setCurrentPatient(a));
    const std::vector<std::int32_t> change{QXImageDoc::kPatientsChanged, QXImageDoc::kSyncGroupCleared,
                                           QXImageDoc::kCurrentStudyChanged, QXImageDoc::kCheckTargetChanged};
    EXPECT_EQ(recorder.codes, change);
    EXPECT_EQ(doc.getCurrentPatient(), a);
    EXPECT_EQ(doc.getCurrentStudyDate(), 0);
    ASSERT_NE(doc.getCheckImageTargetList(), nullptr);
    EXPECT_EQ(doc.getCheckImageTargetList()->size(), 1) << "the new, unsaved list";
    ASSERT_NE(doc.getCheckImageTarget(), nullptr);
    EXPECT_EQ(doc.getCheckImageTarget()->getPatientId(), "A");
    EXPECT_EQ(util::getCurrentStudyUidKey(), "1.1");
    EXPECT_EQ(util::getCurrentStudyDateKey(), "A_20240101");

    recorder.codes.clear();
    EXPECT_FALSE(doc.setCurrentPatient(a)) << "already current";
    EXPECT_TRUE(recorder.codes.empty());

    // The current target is the document's own: events from it are relayed.
    doc.getCheckImageTarget()->setMark("k", 1);
    EXPECT_EQ(recorder.codes, std::vector<std::int32_t>{CheckImageTarget::kChanged});

    recorder.codes.clear();
    ASSERT_TRUE(doc.selectPatientByIndex(1));
    EXPECT_EQ(doc.getCurrentPatient(), b);
    EXPECT_EQ(recorder.codes, change);
    recorder.codes.clear();
    ASSERT_TRUE(doc.selectPatientByIndex(-1));
    EXPECT_EQ(doc.getCurrentPatient(), nullptr);
    EXPECT_EQ(recorder.codes, change);
    EXPECT_EQ(doc.getCheckImageTargetList(), nullptr);
    EXPECT_EQ(doc.getCheckImageTarget(), nullptr);
    EXPECT_EQ(util::getCurrentStudyUidKey(), "");
    EXPECT_FALSE(doc.selectPatientByIndex(7)) << "none is current already";

    // A patient without ID gets no check-image targets.
    PatientInfo* nameless = makePatient("", {});
    doc.patients->add(nameless);
    ASSERT_TRUE(doc.setCurrentPatient(nameless));
    EXPECT_EQ(doc.getCheckImageTargetList(), nullptr);
    EXPECT_EQ(doc.getCheckImageTarget(), nullptr);
    doc.detach(&recorder);
}

TEST_F(DocumentPatientsTest, CheckTargetsAreRebuiltAndSelected)
{
    QXImageDoc doc;
    PatientInfo* a = makePatient("A", {"1.1"});
    doc.patients->add(a);
    ASSERT_TRUE(doc.setCurrentPatient(a));
    PatientCodeRecorder recorder;
    doc.attach(&recorder);

    doc.rebuildCheckTarget();
    EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{QXImageDoc::kCheckTargetChanged, QXImageDoc::kCheckTargetReplaced}));
    EXPECT_EQ(doc.getCheckImageTargetList(), nullptr);
    ASSERT_NE(doc.getCheckImageTarget(), nullptr);
    EXPECT_EQ(doc.getCheckImageTarget()->getPatientId(), "A");
    EXPECT_TRUE(doc.getCheckImageTarget()->getName().empty());

    auto* list = new CheckImageTargetList();
    list->select(true, "A");
    doc.setCheckImageTargetList(list);
    recorder.codes.clear();
    doc.selectCheckTarget(0, true);
    ASSERT_NE(doc.getCheckImageTarget(), nullptr);
    EXPECT_NE(doc.getCheckImageTarget(), list->at(0)) << "a copy of the entry";
    doc.selectCheckTarget(3, false);
    EXPECT_EQ(doc.getCheckImageTarget(), nullptr);
    EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{QXImageDoc::kCheckTargetChanged, QXImageDoc::kCheckTargetReplaced}));
    doc.detach(&recorder);
}

TEST_F(DocumentPatientsTest, StudiesAreFoundByUidWithinTheNamedPatientOnly)
{
    QXImageDoc doc;
    doc.patients->add(makePatient("A", {"1.1"}));
    doc.patients->add(makePatient("B", {"2.1", "9.9"}));
    doc.patients->add(makePatient("C", {"9.9"}));
    struct Case {
        const char* uid;
        const char* patient;
        const char* owner;  // nullptr: none found
    };
    const Case cases[] = {
        {"9.9", "A", nullptr},  // the patient lacks it, though others have it
        {"9.9", "B", "B"},     {"9.9", "C", "C"}, {"9.9", "", "B"},  // the first patient in list order
        {"1.1", "", "A"},      {"5.5", "", nullptr}, {"1.1", "X", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + " " + c.patient);
        StudyInfo* found = doc.findStudyByUid(c.uid, c.patient);
        if (!c.owner) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getValue(12, 0), c.uid);
        EXPECT_EQ(doc.findPatientOfStudy(found), doc.findPatient(c.owner, false));
    }
    EXPECT_EQ(doc.indexOfPatient("C", false), 2);
    EXPECT_EQ(doc.indexOfPatient("Z", false), -1);
    ImageInfo image(doc.findStudyByUid("2.1", ""), false, false);
    EXPECT_EQ(doc.findPatientOfImage(&image), doc.patients->at(1));
    EXPECT_EQ(doc.findPatientOfImage(nullptr), nullptr);
    ImageInfo orphan(nullptr, false, false);
    EXPECT_EQ(doc.findPatientOfImage(&orphan), nullptr);
}

TEST_F(DocumentPatientsTest, StudyDatesWorkingCopiesAndAnnotationBits)
{
    QXImageDoc doc;
    PatientInfo* a = makePatient("A", {"1.1", "1.2"});
    doc.patients->add(a);
    PatientCodeRecorder recorder;
    doc.attach(&recorder);
    doc.setCurrentStudyDateByUid("1.2");
    EXPECT_EQ(doc.getCurrentStudyDate(), 0) << "no current patient";
    doc.setCurrentPatient(a);
    recorder.codes.clear();
    doc.setCurrentStudyDateByUid("1.2");
    EXPECT_EQ(doc.getCurrentStudyDate(), 20240102);
    EXPECT_EQ(doc.getCurrentPatient(), a) << "the date only";
    doc.setCurrentStudyDateByUid("7.7");
    EXPECT_EQ(doc.getCurrentStudyDate(), 0);
    doc.setCurrentStudyDate(20240101);
    EXPECT_EQ(recorder.codes, std::vector<std::int32_t>(3, QXImageDoc::kCurrentStudyChanged));
    doc.detach(&recorder);

    StudyInfo* study = a->findStudyByUID("1.1");
    SeriesInfo series(study, false);
    series.setValueString(0, "1.1.1");
    doc.setWorkingCopies(study, &series);
    ASSERT_NE(doc.getCurrentStudyCopy(), nullptr);
    ASSERT_NE(doc.getCurrentSeriesCopy(), nullptr);
    EXPECT_NE(doc.getCurrentStudyCopy(), study);
    EXPECT_EQ(doc.getCurrentStudyCopy()->getValue(12, 0), "1.1");
    EXPECT_EQ(doc.getCurrentSeriesCopy()->getStudy(), doc.getCurrentStudyCopy());
    doc.setWorkingCopies(study, nullptr);
    EXPECT_EQ(doc.getCurrentStudyCopy(), nullptr);
    EXPECT_EQ(doc.getCurrentSeriesCopy(), nullptr);

    const auto record = [](const char* sop, const char* position, const char* user) {
        auto* r = new AnnotationExData();
        r->sopUid = sop;
        r->position = position;
        r->authorId = user;
        return r;
    };
    doc.patientAnnotationInfo = {record("s1", "0", "doc"), record("s1", "0", "nurse"), record("s1", "1", "tech"),
                                 record("s2", "0", "tech")};
    const std::vector<std::string> users{"tech", "doc", "nurse", "Doc"};
    EXPECT_EQ(doc.matchPatientAnnotationInfo("s1", "0", users), 0b0110u);
    EXPECT_EQ(doc.matchPatientAnnotationInfo("s1", "1", users), 0b0001u);
    EXPECT_EQ(doc.matchPatientAnnotationInfo("s3", "0", users), 0u);
    EXPECT_EQ(doc.matchPatientAnnotationInfo("s1", "0", {}), 0u);
    EXPECT_TRUE(doc.refreshPatientAnnotationInfo()) << "no server of the patient's: nothing failed";
    EXPECT_TRUE(doc.getPatientAnnotationInfo().empty());
    doc.setCurrentPatient(nullptr);
    EXPECT_FALSE(doc.refreshPatientAnnotationInfo()) << "no patient";
}
