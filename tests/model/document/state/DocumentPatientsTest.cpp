// Emptying the document of its patients: what goes, what stays, the order
// of the notifications and the KMD request folder.
#include "TempDir.h"

#include "analysis/CompartmentModelResultManager.h"
#include "analysis/VorlaJudgeList.h"
#include "analysis/ZVMJudgeDocument.h"
#include "model/LandmarkInfo.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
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
