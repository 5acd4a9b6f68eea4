// Loading a study's series into the document: the edge cases of every call,
// retrieved studies read from their own folder below tempPath (foreign
// files, hostile UIDs, failed retrievals, nested event loops), the SOP class
// exclusion and the marks of annotated images.
#include "SeriesLoadingFixtures.h"

#include "dicom/net/SCPInfoList.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackProfileSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every path below the folder, folders marked with a trailing "/".
std::vector<std::string> listing(const fs::path& root)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        out.push_back(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

SeriesInfo* addSeries(StudyInfo& study, const std::string& uid, const std::vector<std::pair<std::string, std::string>>& images)
{
    auto* series = new SeriesInfo(&study, false);
    series->setValueString(0, uid);
    for (const auto& [sop, sopClass] : images) {
        auto* image = new ImageInfo(&study, false, false);
        image->setAttrString(static_cast<int>(ImageAttr::SopInstanceUid), sop);
        image->setAttrString(static_cast<int>(ImageAttr::SopClassUid), sopClass);
        image->setAttrString(static_cast<int>(ImageAttr::PositionNo), "0");
        series->addImage(image);
    }
    study.addChild(series);
    return series;
}

class SeriesLoadingTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(retrievedFixtures().empty());
        context.work = (tmp.path() / "work").string() + "/";
        util::setAppContext(&context);
        doc.setHost(&host);
        // A retrieving workstation: its own node, files into tempPath.
        temp = tmp.path() / "a" / "b" / "temp";
        doc.tempPath = temp.string() + "/";
        doc.scpList = new SCPInfoList();
        doc.transferAe = "QXVIEW";
        doc.retrieveMode = 0;
        host.retrieve = [this](StudyInfo& study) {
            copyFixtures({"ct/ct0.dcm", "ct/ct1.dcm", "ct/ct2.dcm"}, temp / study.getValue(12, 0));
            return true;
        };
    }
    void TearDown() override { util::setAppContext(nullptr); }

    static std::unique_ptr<StudyInfo> retrievedStudy(const std::string& uid = kRetrievedStudy)
    {
        auto study = std::make_unique<StudyInfo>(StudyInfo::kSourceQuery);
        study->setValueString(12, uid);
        return study;
    }
    static int imageCount(const StudyInfo& study)
    {
        int n = 0;
        for (int i = 0; i < study.getChildCount(); ++i)
            n += study.getSeries(i)->getImageCount();
        return n;
    }

    LoadingContext context;
    RecordingHost host;
    QXImageDoc doc;
    fs::path temp;
};

} // namespace

TEST_F(SeriesLoadingTest, PresentSeriesNeedNoLoadAndOtherCallsFail)
{
    // A study of the application server without a server: any query would
    // fail, so a true answer shows that none ran.
    StudyInfo server(StudyInfo::kSourceServer);
    server.setValueString(12, "1.2.3");
    addSeries(server, "1.2.3.4", {{"1.2.3.4.1", "1.2.840.10008.5.1.4.1.1.2"}});
    EXPECT_TRUE(doc.loadSeries(nullptr, &server, "1.2.3.4")) << "the series of the key is there";
    EXPECT_TRUE(doc.loadSeries(nullptr, &server, "")) << "the study has its series: they are present";
    EXPECT_FALSE(doc.loadSeries(nullptr, &server, "1.2.3.5")) << "another series needs the server";

    StudyInfo media(StudyInfo::kSourceMedia);
    EXPECT_FALSE(doc.loadSeries(nullptr, &media, "")) << "a media study without series has nothing to load";
    StudyInfo other(4);
    EXPECT_FALSE(doc.loadSeries(nullptr, &other, ""));
    StudyInfo local(StudyInfo::kSourceLocalStore);
    EXPECT_FALSE(doc.loadSeries(nullptr, &local, "")) << "no local database";
    StudyInfo web(StudyInfo::kSourceDicomWeb);
    EXPECT_FALSE(doc.loadSeries(nullptr, &web, "")) << "no DICOMweb client";
    EXPECT_FALSE(doc.loadSeries(nullptr, nullptr, ""));
}

TEST_F(SeriesLoadingTest, ASeriesKeyThatIsNoUidReachesNoSource)
{
    for (const char* key : {"1.2' OR '1'='1", "1.2;3", "../1", "1..2", ".1", "1.", "a.b",
                            "1.2345678901234567890123456789012345678901234567890123456789012345"}) {
        SCOPED_TRACE(key);
        auto study = retrievedStudy();
        EXPECT_FALSE(doc.loadSeries(nullptr, study.get(), key));
        EXPECT_TRUE(host.retrievals.empty());
        EXPECT_FALSE(fs::exists(temp));
    }
    auto study = retrievedStudy();
    EXPECT_TRUE(doc.loadSeries(nullptr, study.get(), std::string(kRetrievedStudy) + ".1"));
    EXPECT_EQ(host.retrievals.size(), 1u);
}

TEST_F(SeriesLoadingTest, ARetrievalFillsTheStudyFromItsOwnFolder)
{
    auto study = retrievedStudy();
    ASSERT_TRUE(doc.loadSeries(nullptr, study.get(), ""));
    ASSERT_EQ(host.retrievals.size(), 1u);
    EXPECT_EQ(host.retrievals[0].first, study.get());
    EXPECT_EQ(host.retrievals[0].second, "QXVIEW");
    ASSERT_EQ(study->getChildCount(), 1);
    EXPECT_EQ(imageCount(*study), 3);
    EXPECT_EQ(study->getSeries(0)->getImage(0)->getStudy(), study.get()) << "the images moved with their series";
    EXPECT_EQ(study->getValue(1, 0), "QXRET1") << "the study's columns come from its files";
    EXPECT_FALSE(doc.retrieving);
    const fs::path folder = temp / kRetrievedStudy;
    ASSERT_TRUE(fs::is_directory(folder)) << "the folder stays, so the study is not retrieved twice";
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(temp).permissions() & fs::perms::all, fs::perms::owner_all);
    std::string folderText;
    ASSERT_TRUE(doc.retrievalFolder(kRetrievedStudy, folderText));
    EXPECT_EQ(folderText, folder.string() + "/");
}

TEST_F(SeriesLoadingTest, AnExistingFolderIsReadWithoutRetrievalAndWithoutForeignFiles)
{
    copyFixtures({"ct/ct0.dcm", "ct/ct1.dcm", "ct/ct2.dcm", "ct/foreign.dcm"}, temp / kRetrievedStudy);
    auto study = retrievedStudy();
    ASSERT_TRUE(doc.loadSeries(nullptr, study.get(), ""));
    EXPECT_TRUE(host.retrievals.empty());
    ASSERT_EQ(study->getChildCount(), 1);
    EXPECT_EQ(imageCount(*study), 3) << "the foreign study's file is not read as the study";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(study->getSeries(0)->getImage(i)->getAttr(ImageAttr::SeriesInstanceUid),
                  std::string(kRetrievedStudy) + ".1");
}

TEST_F(SeriesLoadingTest, HostileStudyUidsTouchNothingOutsideTempPath)
{
    // Sentinels where the UIDs would lead.
    const fs::path root = tmp.path();
    tmp.write("a/x/keep.txt", "keep");
    tmp.write("etc/keep.txt", "keep");
    fs::create_directories(temp);
    tmp.write("a/b/temp/1.2.3/keep.txt", "keep");
    const std::vector<std::string> before = listing(root);
    for (const char* uid : {"../../x", "/etc", "1.2.3/..", "..", ".", "", "1.2.3/../../..", "1.2.3\\.."}) {
        SCOPED_TRACE(uid);
        auto study = retrievedStudy(uid);
        EXPECT_FALSE(doc.loadSeries(nullptr, study.get(), ""));
        EXPECT_TRUE(host.retrievals.empty());
        EXPECT_FALSE(doc.retrieving);
        std::string folder;
        EXPECT_FALSE(doc.retrievalFolder(uid, folder));
        EXPECT_TRUE(folder.empty());
    }
    EXPECT_EQ(listing(root), before);
}

TEST_F(SeriesLoadingTest, AFolderThatIsALinkIsNeitherReadNorDeleted)
{
    tmp.write("elsewhere/keep.txt", "keep");
    fs::create_directories(temp);
    fs::create_directory_symlink(tmp.path() / "elsewhere", temp / kRetrievedStudy);
    auto study = retrievedStudy();
    EXPECT_FALSE(doc.loadSeries(nullptr, study.get(), ""));
    EXPECT_TRUE(host.retrievals.empty());
    EXPECT_TRUE(fs::exists(tmp.path() / "elsewhere" / "keep.txt"));
}

TEST_F(SeriesLoadingTest, AFailedRetrievalIsNotTriedAgain)
{
    host.retrieve = [this](StudyInfo& study) {
        // Part of the files arrived, and a link a peer left behind.
        copyFixtures({"ct/ct0.dcm"}, temp / study.getValue(12, 0));
        fs::create_directory_symlink(tmp.path() / "outside", temp / study.getValue(12, 0) / "link");
        return false;
    };
    tmp.write("outside/keep.txt", "keep");
    auto study = retrievedStudy();
    EXPECT_FALSE(doc.loadSeries(nullptr, study.get(), ""));
    EXPECT_EQ(host.retrievals.size(), 1u);
    EXPECT_TRUE(study->isLoadFailed());
    EXPECT_FALSE(doc.retrieving);
    EXPECT_FALSE(fs::exists(temp / kRetrievedStudy)) << "the folder of a failed retrieval goes";
    EXPECT_TRUE(fs::exists(tmp.path() / "outside" / "keep.txt")) << "the link went, not its target";

    host.retrieve = nullptr;
    EXPECT_FALSE(doc.loadSeries(nullptr, study.get(), ""));
    EXPECT_EQ(host.retrievals.size(), 1u) << "no dialog for a study whose retrieval failed";
}

TEST_F(SeriesLoadingTest, RetrievalNeedsNodesADestinationAndNoRetrievalRunning)
{
    auto study = retrievedStudy();
    doc.retrieving = true;
    EXPECT_FALSE(doc.loadSeries(nullptr, study.get(), ""));
    EXPECT_TRUE(doc.retrieving) << "the running retrieval's flag stays";
    EXPECT_TRUE(host.retrievals.empty());
    EXPECT_FALSE(study->isLoadFailed());
    doc.retrieving = false;

    doc.transferAe.clear();
    EXPECT_FALSE(doc.retrieveStudy(study.get()));
    EXPECT_FALSE(doc.loadSeries(nullptr, study.get(), ""));
    EXPECT_TRUE(host.retrievals.empty());
    EXPECT_TRUE(study->isLoadFailed());
    EXPECT_FALSE(fs::exists(temp / kRetrievedStudy));
}

TEST_F(SeriesLoadingTest, DocumentChangesFromTheDialogsEventLoopAreRefused)
{
    auto* patient = new PatientInfo();
    patient->setValueString(PatientInfo::kPatientId, "QXRET1");
    ASSERT_EQ(doc.installPatient(patient), patient);
    auto other = retrievedStudy("1.2.826.0.1.3680043.10.69.9");
    bool checked = false;
    host.retrieve = [&](StudyInfo& study) {
        // What a click in the still running main window would ask.
        EXPECT_TRUE(doc.isInModalDialog());
        EXPECT_FALSE(doc.loadSeries(nullptr, other.get(), ""));
        doc.clearPatients();
        EXPECT_EQ(doc.patients->size(), 1u) << "the patients stay";
        EXPECT_FALSE(doc.setCurrentPatient(nullptr));
        EXPECT_EQ(doc.getCurrentPatient(), patient);
        auto* intruder = new PatientInfo();
        EXPECT_EQ(doc.installPatient(intruder), nullptr);
        delete intruder;
        checked = true;
        copyFixtures({"ct/ct0.dcm"}, temp / study.getValue(12, 0));
        return true;
    };
    auto study = retrievedStudy();
    EXPECT_TRUE(doc.loadSeries(patient, study.get(), ""));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(doc.isInModalDialog());
    EXPECT_EQ(host.retrievals.size(), 1u);
    doc.clearPatients();
    EXPECT_EQ(doc.patients->size(), 0u);
}

TEST_F(SeriesLoadingTest, TheWaitAfterARetrievalIsBounded)
{
    doc.receiveWaitMs = 150;
    auto study = retrievedStudy();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(doc.loadSeries(nullptr, study.get(), ""));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(QXImageDoc::kMaxReceiveWaitMs, 30000);
}

TEST_F(SeriesLoadingTest, ExcludedSopClassesLeaveTheStudyAndItsImageCount)
{
    // The secondary capture and the PDF of the study arrive with its slices.
    copyFixtures({"ct/ct0.dcm", "ct/ct1.dcm", "ct/ct2.dcm", "extra/sc.dcm", "extra/pdf.dcm"}, temp / kRetrievedStudy);
    SeriesLoadSettings settings;
    settings.exclusion = true;
    settings.excludedSopClasses = {kSecondaryCapture, kEncapsulatedPdf};
    doc.setSeriesLoadSettings(settings);

    auto study = retrievedStudy();
    ASSERT_TRUE(doc.loadSeries(nullptr, study.get(), ""));
    ASSERT_EQ(study->getChildCount(), 1) << "the series that held only excluded objects are gone";
    EXPECT_EQ(imageCount(*study), 3);
    EXPECT_EQ(study->getValue(47, 0), "3");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(study->getSeries(0)->getImage(i)->getAttr(ImageAttr::SopClassUid),
                  std::string("1.2.840.10008.5.1.4.1.1.2"));

    // Without the exclusion the other objects stay.
    doc.setSeriesLoadSettings({});
    auto all = retrievedStudy();
    ASSERT_TRUE(doc.loadSeries(nullptr, all.get(), ""));
    EXPECT_EQ(all->getChildCount(), 3);
    EXPECT_EQ(imageCount(*all), 5);
}

TEST_F(SeriesLoadingTest, TheExclusionNeedsItsSwitchAndClasses)
{
    struct Case {
        bool on;
        std::set<std::string> classes;
        bool result;
        int remaining;
    };
    const Case cases[] = {
        {true, {}, false, 3},
        {false, {kSecondaryCapture}, false, 3},
        {true, {"1.2.9"}, true, 3},
        {true, {kSecondaryCapture}, true, 1},
    };
    for (const Case& c : cases) {
        StudyInfo study(StudyInfo::kSourceMedia);
        addSeries(study, "1", {{"1.1", "1.2.840.10008.5.1.4.1.1.2"}, {"1.2", kSecondaryCapture}});
        addSeries(study, "2", {{"2.1", kSecondaryCapture}});
        SeriesLoadSettings settings;
        settings.exclusion = c.on;
        settings.excludedSopClasses = c.classes;
        doc.setSeriesLoadSettings(settings);
        EXPECT_EQ(doc.excludeSopClasses(&study), c.result);
        EXPECT_EQ(imageCount(study), c.remaining);
        if (c.result) {
            EXPECT_EQ(study.getValue(47, 0), std::to_string(c.remaining));
        }
    }
}

TEST_F(SeriesLoadingTest, AnnotatedImagesAreMarkedWhenTheOptionIsOn)
{
    StudyInfo study(StudyInfo::kSourceServer);
    SeriesInfo* first = addSeries(study, "1", {{"1.1", ""}, {"1.2", ""}});
    SeriesInfo* second = addSeries(study, "2", {{"2.1", ""}});
    second->getImage(0)->setAnnotatedMark(true);
    second->setAnnotationMark(true);
    doc.annotatedImages["0,1.2"] = "user";

    doc.markAnnotatedImages(&study, true);
    EXPECT_FALSE(first->getImage(1)->hasAnnotatedMark()) << "the option is off";

    SeriesLoadSettings settings;
    settings.annotationMarkOption = true;
    doc.setSeriesLoadSettings(settings);
    doc.markAnnotatedImages(&study, false);
    EXPECT_FALSE(first->getImage(0)->hasAnnotatedMark());
    EXPECT_TRUE(first->getImage(1)->hasAnnotatedMark());
    EXPECT_TRUE(first->hasAnnotationMark());
    EXPECT_TRUE(second->getImage(0)->hasAnnotatedMark()) << "kept without clearOthers";
    EXPECT_FALSE(second->hasAnnotationMark()) << "the series tells what it found";
    doc.markAnnotatedImages(&study, true);
    EXPECT_FALSE(second->getImage(0)->hasAnnotatedMark());
}

TEST_F(SeriesLoadingTest, TheOptionalStepsRunWhenTheirSwitchesAreOn)
{
    copyFixtures({"ct/ct0.dcm"}, temp / kRetrievedStudy);
    std::vector<std::string> steps;
    SeriesLoadServices services;
    services.collectSrObjects = [&](QXImageDoc& d, StudyInfo&) {
        EXPECT_EQ(&d, &doc);
        steps.push_back("sr");
    };
    services.loadSceneStatus = [&](StudyInfo&, VMkRequester*) {
        steps.push_back("scene");
        throw std::runtime_error("no scene status");  // ignored
    };
    doc.setSeriesLoadServices(services);
    doc.setStudyProfileApplier([&](StudyInfo*) { steps.push_back("profile"); });
    auto* patient = new PatientInfo();
    patient->setValueString(PatientInfo::kPatientId, "QXRET1");
    doc.installPatient(patient);

    // Off: only the display profile.
    auto plain = retrievedStudy();
    ASSERT_TRUE(doc.loadSeries(patient, plain.get(), ""));
    EXPECT_EQ(steps, std::vector<std::string>{"profile"});
    EXPECT_EQ(plain->getAttachState(), 0);

    steps.clear();
    SeriesLoadSettings settings;
    settings.srAuto = true;
    settings.sceneOption = true;
    settings.sceneStatusLoad = true;
    settings.attachOption = true;
    doc.setSeriesLoadSettings(settings);
    auto study = retrievedStudy();
    ASSERT_TRUE(doc.loadSeries(patient, study.get(), ""));
    EXPECT_EQ(steps, (std::vector<std::string>{"sr", "profile", "scene"}));
    ASSERT_NE(study->getAttachList(false), nullptr) << "made for the patient's study";
    EXPECT_EQ(study->getAttachState(), -1) << "a retrieved study has no attachments to load";

    // The biplane pairing keeps the viewer's biplane state.
    StackProfileSettings& stack = ImageModel::profileSettings();
    const StackProfileSettings saved = stack;
    stack.useBiplane = true;
    stack.keepBiplaneState = true;
    for (const auto& [before, after] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{3, 2}}) {
        stack.biplaneDisplayMode = before;
        auto paired = retrievedStudy();
        ASSERT_TRUE(doc.loadSeries(patient, paired.get(), ""));
        EXPECT_EQ(stack.biplaneDisplayMode, after) << before;
    }
    stack = saved;

    // An anonymous patient's study gets no attachment list.
    patient->setAnonymised(true);
    auto anonymous = retrievedStudy();
    ASSERT_TRUE(doc.loadSeries(patient, anonymous.get(), ""));
    EXPECT_EQ(anonymous->getAttachList(false), nullptr);
}

TEST_F(SeriesLoadingTest, TheChangerDialogAnswersForTheServerQuery)
{
    StudyInfo study(StudyInfo::kSourceServer);
    ImageInfo image(&study, false, false);
    host.changerResult = 2;
    EXPECT_EQ(doc.onChangerRequest(&image), 2);
    ASSERT_EQ(host.changerImages.size(), 1u);
    EXPECT_EQ(host.changerImages[0], &image);
    EXPECT_EQ(doc.onChangerRequest(nullptr), 0);
    doc.setHost(nullptr);
    EXPECT_EQ(doc.onChangerRequest(&image), 0) << "no window: no dialog";
    EXPECT_FALSE(doc.isInModalDialog());
}
