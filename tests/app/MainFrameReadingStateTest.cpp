// The frame's reading states on a started viewer: the auto-save at its
// tick, the operation snapshots, the user switch with a stand-in restart
// program, and the names proposed for saved states.

#include "app/MainFrame.h"
#include "app/widgets/MessageBoxCustom.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/OperationQue.h"
#include "model/document/QXImageDoc.h"
#include "output/widgets/SavePresentationDlg.h"
#include "output/widgets/SaveStackStateDlg.h"
#include "settings/IniFileManager.h"
#include "settings/config/QXImageConf.h"

#include "AppStartupFixture.h"

#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kStudyUid = "1.2.826.0.1.3680043.10.98.7";

class MainFrameReadingStateTest : public AppStartupTest {
protected:
    void SetUp() override
    {
        AppStartupTest::SetUp();
        MessageBoxCustom::setAnswerer([this](const MessageBoxCustom::Record& box) {
            boxes.push_back(box.text);
            return 1;
        });
    }
    void TearDown() override
    {
        MessageBoxCustom::setAnswerer(nullptr);
        if (app)
            app->ExitInstance();
    }
    MainFrame* start(const std::string& startupIni = "")
    {
        writeIni(startupIni);
        writeRecord();
        app = makeApp();
        if (!app->InitInstance(""))
            return nullptr;
        frame = app->getMainFrame();
        doc = app->getDocument();
        return frame;
    }
    // One patient with one study of two series of three images, one stack
    // for each series.
    void loadPatient(const std::string& name = "YAMADA^TARO")
    {
        auto* patient = new PatientInfo();
        patient->setValueString(PatientInfo::kPatientId, "PID98");
        patient->setValueString(PatientInfo::kViewName, name);
        study->setValueString(1, "PID98");
        study->setValueString(12, kStudyUid);
        study->setValueString(13, "20240131");
        study->setValueString(27, "MR");
        study->setValueString(112, name);
        for (int s = 1; s <= 2; ++s) {
            auto* series = new SeriesInfo(study.get(), false);
            series->setValueString(0, "1.2.3." + std::to_string(s));
            series->setValueString(1, std::to_string(s));
            for (int i = 1; i <= 3; ++i) {
                auto* image = new ImageInfo(nullptr, false, false);
                image->setAttrString(ImageAttr::SeriesNumber, std::to_string(s));
                image->setAttrString(ImageAttr::SeriesInstanceUid, "1.2.3." + std::to_string(s));
                image->setAttrString(ImageAttr::SopInstanceUid, "1.2.3." + std::to_string(s) + "." + std::to_string(i));
                image->setAttrString(ImageAttr::InstanceNumber, std::to_string(i));
                image->setAttr(ImageAttr::SopClassUid, "1.2.840.10008.5.1.4.1.1.2");
                image->setAttr(ImageAttr::Modality, "CT");
                image->setAttr(ImageAttr::BodyPartExamined, "HEAD");
                image->setStudy(study.get());
                series->addImage(image);
            }
            study->addChild(series);
        }
        patient->addStudy(study.get(), false);
        patient->organize(kStudyUid);
        ASSERT_EQ(doc->installPatient(patient), patient);
        for (int s = 0; s < 2; ++s)
            ASSERT_TRUE(doc->getModelAt(s, true)->setSeries(
                static_cast<SeriesInfo*>(study->getChild(static_cast<unsigned>(s))), true));
    }
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::unique_ptr<StudyInfo> study = std::make_unique<StudyInfo>(3);
    std::unique_ptr<QXImageApp> app;
    MainFrame* frame = nullptr;
    QXImageDoc* doc = nullptr;
    std::vector<std::string> boxes;
};

constexpr const char* kAutoSaveOn = "[MODE]\nAUTOSAVE=true\nAUTOSAVE:TIME=1\n";

TEST_F(MainFrameReadingStateTest, AutoSaveKeepsAStateOnlyForStudiesNotFromLocalFiles)
{
    ASSERT_NE(start(kAutoSaveOn), nullptr);
    const fs::path path = frame->getAutoSavePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(frame->isTimerArmed(MainFrame::kAutoSaveTimerId));
    loadPatient();

    // Loaded by patient ID: written, readable by its owner only.
    doc->localLoad = false;
    frame->autoSave();
    ASSERT_TRUE(fs::is_regular_file(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    IniFileManager state;
    const std::string text = read(path);
    state.parseText(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(state.getString("HISTORY", "MAIN_STUDY", ""), kStudyUid);
    EXPECT_EQ(state.getString("LAYOUT", "STACK_COUNT", ""), std::to_string(doc->getModelCount()));

    // The frame's timer 8 runs it.
    fs::remove(path);
    QTimer* tick = frame->timer(MainFrame::kAutoSaveTimerId);
    ASSERT_NE(tick, nullptr);
    tick->setInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(path); }, 5000));
    tick->stop();

    // From local files: gone at the tick and not written again.
    doc->localLoad = true;
    frame->autoSave();
    EXPECT_FALSE(fs::exists(path));
    frame->autoSave();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(MainFrameReadingStateTest, AutoSaveNeitherFollowsALinkNorRemovesAFolder)
{
    ASSERT_NE(start(kAutoSaveOn), nullptr);
    loadPatient();
    const fs::path path = frame->getAutoSavePath();
    fs::create_directories(path.parent_path());
    const fs::path target = tmp / "precious.txt";
    std::ofstream(target) << "keep me";
    fs::create_symlink(target, path);
    frame->autoSave();
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(read(target), "keep me");

    fs::remove(path);
    fs::create_directories(path / "inside");
    frame->autoSave();
    EXPECT_TRUE(fs::is_directory(path / "inside"));
}

TEST_F(MainFrameReadingStateTest, AKilledAutoSaveLeavesNoFileOrAWholeOne)
{
    ASSERT_NE(start(kAutoSaveOn), nullptr);
    loadPatient();
    const fs::path path = frame->getAutoSavePath();
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (;;) {
                frame->autoSave();
                const char tick = 1;
                if (::write(ready[1], &tick, 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(ready[1]);
        char ticks[16];
        std::size_t got = 0;
        while (got < 3 + static_cast<std::size_t>(round) * 3) {
            const ssize_t n = ::read(ready[0], ticks, sizeof ticks);
            ASSERT_GT(n, 0);
            got += static_cast<std::size_t>(n);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        if (!fs::exists(path))
            continue;
        const std::string text = read(path);
        IniFileManager state;
        ASSERT_TRUE(state.parseText(text.data(), static_cast<int>(text.size())));
        EXPECT_EQ(state.getString("HISTORY", "MAIN_STUDY", ""), kStudyUid) << "round " << round;
        EXPECT_EQ(state.getString("LAYOUT", "ShareListDlg", ""), "false") << "round " << round;
        // No work file of the save is left beside it under the final name.
        for (const auto& entry : fs::directory_iterator(path.parent_path()))
            EXPECT_FALSE(entry.path().filename().string().rfind(path.filename().string() + ".", 0) == 0
                         && fs::file_size(entry.path()) == 0);
    }
}

TEST_F(MainFrameReadingStateTest, SnapshotsFollowTheActiveStackAndDropUndoneOnes)
{
    ASSERT_NE(start(), nullptr);
    frame->recordOperationSnapshot();
    ASSERT_NE(doc->operationQueue, nullptr);
    EXPECT_EQ(doc->operationQueue->size(), 0);
    loadPatient("SATO^HANAKO");
    for (int i = 0; i < 10; ++i) {
        doc->setActiveModel(doc->getModelAt(i % 2, false));
        frame->recordOperationSnapshot();
    }
    ASSERT_EQ(doc->operationQueue->size(), 10);
    const std::string name = doc->operationQueue->at(9)->name;
    EXPECT_EQ(name, "Operation_" + QDate::currentDate().toString("yyyy/MM/dd").toStdString() + " : SATO^HANAKO");
    // The last snapshot has the second stack in focus.
    IniFile* last = doc->operationQueue->at(9)->state();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getString("STACK:2", "FOCUS", ""), "true");

    ASSERT_NE(doc->previousQueuedPresentation(), nullptr);
    ASSERT_NE(doc->previousQueuedPresentation(), nullptr);
    IniFile* kept = doc->operationQueue->at(7)->state();
    doc->setActiveModel(doc->getModelAt(0, false));
    frame->recordOperationSnapshot();
    EXPECT_EQ(doc->operationQueue->size(), 9);
    EXPECT_EQ(doc->operationQueue->getCursor(), 8);
    EXPECT_EQ(doc->operationQueue->at(7)->state(), kept);
}

// A stand-in restart program that writes each argument on a line of its own.
class UserSwitchTest : public MainFrameReadingStateTest {
protected:
    void writeRestartProgram()
    {
        const fs::path program = tmp / "prog" / "RestartQXProcess";
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << (tmp / "args.part").string() << "'\nmv '" << (tmp / "args.part").string()
                               << "' '" << (tmp / "args").string() << "'\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    std::vector<std::string> waitForArguments()
    {
        for (int i = 0; i < 200 && !fs::exists(tmp / "args"); ++i)
            ::usleep(20000);
        std::vector<std::string> lines;
        std::ifstream in(tmp / "args");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    fs::path tempFolder() const { return fs::path(app->getWorkFolder("Temp/PrsToRestartTemp")); }
};

TEST_F(UserSwitchTest, TheUserAndThePathArriveAsTwoWholeArguments)
{
    // A data folder whose name holds a blank and a double quote.
    ::setenv("XDG_DATA_HOME", (tmp / "da ta\"x").c_str(), 1);
    writeRestartProgram();
    ASSERT_NE(start(), nullptr);
    loadPatient();
    frame->reLoginUser = [](std::string& user) {
        user = "u1";
        return true;
    };
    frame->onRestartQxProcess();
    EXPECT_TRUE(boxes.empty());
    const std::vector<std::string> arguments = waitForArguments();
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], "/Uu1");
    const fs::path file = arguments[1];
    EXPECT_EQ(file.parent_path(), tempFolder().parent_path());
    EXPECT_NE(arguments[1].find("da ta\"x"), std::string::npos);
    const std::string name = file.filename().string();
    ASSERT_EQ(name.size(), std::string("tmpPrsToRes20240131_093015123_.prs").size());
    EXPECT_EQ(name.rfind("tmpPrsToRes", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(file));
    struct stat st {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(UserSwitchTest, ACancelledReLoginLeavesNoFile)
{
    writeRestartProgram();
    ASSERT_NE(start(), nullptr);
    loadPatient();
    frame->reLoginUser = [](std::string&) { return false; };
    frame->onRestartQxProcess();
    EXPECT_TRUE(!fs::exists(tempFolder()) || fs::is_empty(tempFolder()));
    EXPECT_FALSE(fs::exists(tmp / "args"));
}

TEST_F(UserSwitchTest, AMissingProgramIsToldAndNothingIsWritten)
{
    ASSERT_NE(start(), nullptr);
    loadPatient();
    bool asked = false;
    frame->reLoginUser = [&](std::string&) { return asked = true; };
    frame->onRestartQxProcess();
    EXPECT_FALSE(asked);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "RestartQXProcess does not exist (" + (tmp / "prog").string() + "/)");
    EXPECT_FALSE(fs::exists(tempFolder()));
    EXPECT_NE(logText().find("RestartQXProcess doesn't exist"), std::string::npos);
}

bool isValidUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size())).toUtf8().toStdString() == text;
}

TEST_F(MainFrameReadingStateTest, SaveNamesFromThePatterns)
{
    ASSERT_NE(start(), nullptr);
    std::string none;
    EXPECT_FALSE(frame->makeSaveFolderName(none, 0, nullptr));
    loadPatient("YAMADA/../TARO");
    QXImageConf* conf = app->getConf();
    ASSERT_NE(conf, nullptr);
    const std::string today = QDate::currentDate().toString("yyyyMMdd").toStdString();
    const std::string space = "\xE3\x80\x80";
    struct Case {
        int kind;
        std::string pattern;
        bool withImage;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, "SAVEDATE_PNAME", false, today + "_YAMADA_.._TARO"},
        {0, "SAVEDATE-STUDYDATE", false, today + "-20240131"},
        {0, "SAVEDATE PNAME_X", false, "_"},
        {0, "SAVEDATE" + space + "MODALITY_SERIESNO", false, today + space},
        {0, "MODALITY" + space + "SERIESNO" + space + "BODYPARTS", false, "MR" + space + space},
        {0, "MODALITY SERIESNO BODYPARTS", true, "CT 1 HEAD"},
        // The trailing blank of the empty body part goes with the file name.
        {2, "", false, "20240131  MR"},
        {0, "savedate PNAME", false, " YAMADA_.._TARO"},
        {0, "..", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        conf->readingStateNamePatterns[static_cast<std::size_t>(c.kind)] = c.pattern;
        std::string out;
        ImageInfo* image = c.withImage ? doc->getModelAt(0, false)->getFocusImage() : nullptr;
        ASSERT_TRUE(frame->makeSaveFolderName(out, c.kind, image));
        EXPECT_EQ(out, c.expected);
        EXPECT_TRUE(isValidUtf8(out));
        EXPECT_EQ(out.find('/'), std::string::npos);
        EXPECT_NE(out, "..");
    }
    // Kind 1 takes the active stack's focus image; without an active stack
    // there is none and the text stays as it was.
    doc->clearActiveModel();
    std::string kept = "kept";
    EXPECT_FALSE(frame->makeSaveFolderName(kept, 1, nullptr));
    EXPECT_EQ(kept, "kept");
    doc->setActiveModel(doc->getModelAt(1, false));
    conf->readingStateNamePatterns[1] = "SERIESNO-MODALITY";
    std::string out;
    ASSERT_TRUE(frame->makeSaveFolderName(out, 1, nullptr));
    EXPECT_EQ(out, "2-CT");
}

TEST(SaveDialogs, TheAccessorsGiveTheTypedTextsAsUtf8)
{
    SavePresentationDlg presentation;
    presentation.nameEdit()->setText(QString::fromUtf8("読影　一"));
    QTest::keyClicks(presentation.passwordEdit(), "p w");
    EXPECT_EQ(presentation.getName(), "読影　一");
    EXPECT_EQ(presentation.getPassword(), "p w");
    EXPECT_EQ(presentation.findChild<QLineEdit*>("c3553"), presentation.nameEdit());
    EXPECT_EQ(presentation.findChild<QLineEdit*>("c3879"), presentation.passwordEdit());
    EXPECT_EQ(presentation.passwordEdit()->echoMode(), QLineEdit::Password);
    SaveStackStateDlg stack;
    stack.nameEdit()->setText(QString::fromUtf8("スタック"));
    EXPECT_EQ(stack.getName(), "スタック");
}

} // namespace
