// Launches of outside programs against a recorder program built in the
// tree: templates over hostile study values give exactly the intended
// argument vector and working folder, nothing is expanded twice and no
// shell ever runs; web addresses reach a handler with percent-encoded
// values; the exports write into a fresh folder per launch.

#include "UrlCatcher.h"

#include "TempDir.h"
#include "TestSource.h"

#include "app/base/ExternalLaunchSource.h"
#include "app/base/ExternalProgramLaunch.h"
#include "app/base/ExternalProgramList.h"
#include "app/base/LaunchFolder.h"
#include "app/base/LaunchTemplate.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/UIDCreator.h"
#include "model/ImageDicomConvUtil.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/IniFileMap.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;

class TestSource : public ExternalLaunchSource {
public:
    ImageInfo* focus = nullptr;
    std::vector<Stack> stacks;
    bool hasSecond = false;
    fs::path root;
    std::vector<int> messages;
    std::string patientId;
    int disabledWhileRunning = 0;
    bool enabled = true;

    ImageInfo* focusImage() override { return focus; }
    std::vector<Stack> targetStacks() override { return stacks; }
    bool secondStack(ImageInfo*& second, bool& reconstruction) override
    {
        second = nullptr;
        reconstruction = false;
        return hasSecond;
    }
    std::string currentPatientId() override { return patientId; }
    RECT mainWindowRect() override { return {10, 20, 110, 220}; }
    bool saveReadingState(IniFile& ini) override { return ini.setValue("STATE", "A", "1"); }
    void showMessage(int id) override { messages.push_back(id); }
    fs::path temporaryRoot() override { return root; }
    void setMainWindowEnabled(bool on) override
    {
        enabled = on;
        if (!on)
            ++disabledWhileRunning;
    }
};

class ExternalLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::initMessageTable("en");
        source.root = temp / "Temp";
        recorder = (fs::path(QCoreApplication::applicationDirPath().toStdString()) / "qx_argv_recorder").string();
        ASSERT_TRUE(fs::exists(recorder));
        output = temp / "argv.out";
        qputenv("QX_ARGV_OUT", QByteArray::fromStdString(output.string()));
        qunsetenv("QX_ARGV_SLEEP");
        study = std::make_unique<StudyInfo>(StudyInfo::kSourceMedia);
        image = new ImageInfo(study.get(), false, false);
        auto* series = new SeriesInfo(study.get(), false);
        study->addChild(series);
        series->addImage(image);
        image->setAttrString(ImageAttr::Modality, "MR");
        source.focus = image;
    }

    // A program of the list with the command and parameters.
    void define(const std::string& command, const std::string& parameters, bool wait = false, bool hidden = false)
    {
        IniFileMap ini;
        ini.setValue("ANYPROGRAM", "LIST", "P");
        ini.setValue("ANYPROGRAM:P", "EXE", command);
        ini.setValue("ANYPROGRAM:P", "PARAM", parameters);
        ini.setValue("ANYPROGRAM:P", "WAITEXIT", wait ? "true" : "false");
        ini.setValue("ANYPROGRAM:P", "HDIECALL", hidden ? "true" : "false");
        list.load(ini, false, 16);
    }

    // The working folder and arguments the recorder saw.
    std::vector<std::string> recorded()
    {
        if (!QTest::qWaitFor([&] { return fs::exists(output); }, 10000))
            return {};
        std::ifstream in(output, std::ios::binary);
        std::vector<std::string> parts;
        std::string part;
        while (std::getline(in, part, '\0'))
            parts.push_back(part);
        fs::remove(output);
        return parts;
    }

    TempDir temp;
    TestSource source;
    ExternalProgramList list;
    std::string recorder;
    fs::path output;
    std::unique_ptr<StudyInfo> study;
    ImageInfo* image = nullptr;
};

TEST_F(ExternalLaunch, HostileValuesStayOneArgumentEachAndAreNeverExpandedAgain)
{
    study->setValueString(0, "$(id)");
    study->setValueString(1, "x\"; touch canary; \"");
    image->setAttrString(ImageAttr::SopInstanceUid, "%QXIMAGE_RECT% %PASSWORD% %PATIENTID%");
    define(recorder, "-p %PATIENTID% -e \"%EXAMID%\" -s %SOP_IUID% 'a b' -r %QXIMAGE_RECT% -m %MODALITY%");
    ASSERT_TRUE(list.launchAt(0, source));
    const std::vector<std::string> expected = {fs::path(recorder).parent_path().string(),
                                               "-p", "x\"; touch canary; \"",
                                               "-e", "$(id)",
                                               "-s", "%QXIMAGE_RECT% %PASSWORD% %PATIENTID%",
                                               "a b",
                                               "-r", "10,20,100,200",
                                               "-m", "MR"};
    EXPECT_EQ(recorded(), expected);
    EXPECT_FALSE(fs::exists(fs::path(recorder).parent_path() / "canary"));
    EXPECT_FALSE(fs::exists("canary"));
}

TEST_F(ExternalLaunch, TablesOfTheParts)
{
    study->setValueString(13, "20240131");
    study->updateStudyDateTime();
    const struct {
        const char* patientId;
        const char* parameters;
        std::vector<std::string> arguments;
    } cases[] = {
        {"12345", "-id %PATIENTID:7%", {"-id", "0012345"}},
        {"123456789", "-id %PATIENTID:7% %PATIENTID:10%", {"-id", "3456789", "0123456789"}},
        {"1", "%STUDY_DATE2% %STUDY_DATE%", {"2024/01/31", "20240131"}},
        {"1", "plain text unchanged", {"plain", "text", "unchanged"}},
        {"1", "%UNKNOWN% 100%", {"%UNKNOWN%", "100%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        source.patientId = c.patientId;
        define(recorder, c.parameters);
        ASSERT_TRUE(list.launchAt(0, source));
        std::vector<std::string> got = recorded();
        ASSERT_FALSE(got.empty());
        got.erase(got.begin());
        EXPECT_EQ(got, c.arguments);
    }
    EXPECT_EQ(ExternalProgramLaunch::slashedDate(""), "");
}

TEST_F(ExternalLaunch, LineBreakInAValueRefusesTheLaunch)
{
    study->setValueString(1, "a\nb");
    define(recorder, "%PATIENTID%");
    EXPECT_FALSE(list.launchAt(0, source));
    QTest::qWait(200);
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(ExternalLaunch, WebAddressesGetPercentEncodedValues)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "handle");
    study->setValueString(1, "a b&c=%PASSWORD%");
    define("https://example.org/view", "?id=%PATIENTID%&f=%DICOM%");
    ASSERT_TRUE(list.launchAt(0, source));
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toString(QUrl::FullyEncoded).toStdString(),
              "https://example.org/view?id=a%20b%26c%3D%25PASSWORD%25&f=%25DICOM%25");

    define("https://example.org/view", "?prs=%PRS%");
    EXPECT_FALSE(list.launchAt(0, source));
    EXPECT_EQ(source.messages.back(), msg::PresentationStateFileIsNotBy_1847);
    EXPECT_EQ(catcher.urls.size(), 1u);
    QDesktopServices::unsetUrlHandler("https");
}

TEST_F(ExternalLaunch, ImageLaunchRefusesFilePlaceholders)
{
    define(recorder, "%PRS%");
    EXPECT_FALSE(list.launchForImage(0, *image, nullptr, source));
    EXPECT_EQ(source.messages.back(), msg::CanTExecuteAReconstructedImage_1846);
    define("https://example.org/", "%PRS%");
    EXPECT_FALSE(list.launchForImage(0, *image, nullptr, source));
    EXPECT_EQ(source.messages.back(), msg::CanTExecuteAReconstructedImage_1846);
}

TEST_F(ExternalLaunch, MissingOrUnstartableProgramAnswersFalse)
{
    define((temp / "missing").string(), "");
    EXPECT_FALSE(list.launchAt(0, source));
    EXPECT_EQ(source.messages.back(), msg::ExecutableFileDoesNotExistCannot_1845);
    // A file that exists but is no program the desktop knows.
    const fs::path odd = temp / "odd.unknownkind";
    std::ofstream(odd) << "x";
    fs::permissions(odd, fs::perms::owner_all, fs::perm_options::replace);
    define(odd.string(), "");
    EXPECT_FALSE(list.launchAt(0, source));
}

TEST_F(ExternalLaunch, WaitExitKeepsTheMainWindowDisabledUntilTheEnd)
{
    qputenv("QX_ARGV_SLEEP", "300");
    define(recorder, "one", true, true);
    ASSERT_TRUE(list.launchAt(0, source));
    // The launch returned after the program ended: its output is there.
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(source.disabledWhileRunning, 1);
    EXPECT_TRUE(source.enabled);
}

TEST_F(ExternalLaunch, LocalFocusImageGivesItsOwnPath)
{
    const fs::path own = temp / "own file.dcm";
    std::ofstream(own) << "x";
    image->setDicomPath(own.string());
    define(recorder, "%DICOM%");
    ASSERT_TRUE(list.launchAt(0, source));
    const std::vector<std::string> got = recorded();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], own.string());
    EXPECT_FALSE(fs::exists(source.root) && !fs::is_empty(source.root));
}

TEST_F(ExternalLaunch, SecondStackMissingStartsNothing)
{
    define(recorder, "%DICOM2%");
    EXPECT_FALSE(list.launchAt(0, source));
    QTest::qWait(200);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_TRUE(source.messages.empty());
}

TEST_F(ExternalLaunch, ReadingStateLinkNeedsAServer)
{
    define(recorder, "%PRSLINK%");
    EXPECT_FALSE(list.launchAt(0, source));
    EXPECT_EQ(source.messages.back(), msg::FailedToRegistPresentationStateNot_1858);
}

TEST_F(ExternalLaunch, EveryLaunchWritesIntoAFolderOfItsOwnRemovedWithTheList)
{
    define(recorder, "%PRS%");
    std::set<fs::path> folders;
    {
        ExternalProgramList own;
        IniFileMap ini;
        ini.setValue("ANYPROGRAM", "LIST", "P");
        ini.setValue("ANYPROGRAM:P", "EXE", recorder);
        ini.setValue("ANYPROGRAM:P", "PARAM", "%PRS%");
        own.load(ini, false, 16);
        for (int i = 0; i < 21; ++i) {
            ASSERT_TRUE(own.launchAt(0, source));
            const std::vector<std::string> got = recorded();
            ASSERT_EQ(got.size(), 2u);
            folders.insert(fs::path(got[1]).parent_path());
            EXPECT_EQ(fs::status(fs::path(got[1]).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
        }
        EXPECT_EQ(folders.size(), 21u);
    }
    for (const fs::path& folder : folders)
        EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ExternalLaunch, StaleFoldersOfEndedProcessesGo)
{
    fs::create_directories(source.root / "launch-999999999-abcdef");
    fs::create_directories(source.root / "other");
    const fs::path mine = LaunchFolder::create(source.root);
    ASSERT_FALSE(mine.empty());
    ExternalProgramList::removeStaleLaunchFolders(source.root);
    EXPECT_FALSE(fs::exists(source.root / "launch-999999999-abcdef"));
    EXPECT_TRUE(fs::exists(source.root / "other"));
    EXPECT_TRUE(fs::exists(mine));
}

TEST_F(ExternalLaunch, FolderExportOfTwoStacksAndItsList)
{
    TempDir fixtures;
    ASSERT_EQ(std::system(("/usr/bin/python3 " + std::string(testSourceDir()) +
                           "/tests/app/base/launch/make_launch.py " + fixtures.path().string())
                              .c_str()),
              0);
    UIDCreator::instance().initialize(UIDCreator::kDefaultHospitalCode, UIDCreator::kDefaultTerminalId,
                                      UIDCreator::kDefaultProductNumber, {});
    CTagDic dictionary;
    StudyInfo files(StudyInfo::kSourceMedia);
    auto* series = new SeriesInfo(&files, false);
    files.addChild(series);
    std::vector<SFDicomFile::Ptr> held;
    const auto read = [&](const std::string& name, bool frames) {
        SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
        EXPECT_TRUE(file->loadFile(fixtures.path() / (name + ".dcm"), false, "", nullptr, nullptr));
        held.push_back(file);
        auto* record = new ImageInfo(&files, false, false);
        const int before = series->getImageCount();
        ImageDicomConvUtil::readImageRecord(*file, series, *record, !frames);
        std::vector<ImageInfo*> made;
        for (int i = before; i < series->getImageCount(); ++i)
            made.push_back(series->getImage(i));
        return made;
    };
    ExternalLaunchSource::Stack first, second;
    first.images = read("multi", true);
    ASSERT_EQ(first.images.size(), 30u);
    for (int i = 0; i < 12; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "single%02d", i);
        second.images.push_back(read(name, false).front());
    }
    source.stacks = {first, second};
    source.focus = first.images.front();
    define(recorder, "%FOLDER% %LIST%");
    ASSERT_TRUE(list.launchAt(0, source)) << (source.messages.empty() ? 0 : source.messages.back());
    const std::vector<std::string> got = recorded();
    ASSERT_EQ(got.size(), 3u);
    const fs::path folder = got[1];
    std::vector<std::string> expected;
    for (int i = 1; i <= 13; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "image%07d.dcm", i);
        expected.push_back((folder / name).string());
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "image0000014.dcm"));
    EXPECT_EQ(got[2], (folder / "list.txt").string());
    std::ifstream listed(got[2]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(listed, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, expected);
    SFDicomFile::Ptr firstFile = SFDicomFile::create(&dictionary);
    ASSERT_TRUE(firstFile->loadFile(folder / "image0000001.dcm", false, "", nullptr, nullptr));
    EXPECT_EQ(firstFile->getString(0x0028, 0x0008), "30") << firstFile->getString(0x0028, 0x0010);
}

TEST(LaunchTemplateSplit, ShellLikeQuoting)
{
    const struct {
        const char* text;
        bool ok;
        std::vector<std::string> arguments;
    } cases[] = {
        {"a  b", true, {"a", "b"}},
        {"\"a b\" 'c d' e\\ f", true, {"a b", "c d", "e f"}},
        {"\"\" x", true, {"", "x"}},
        {"'it''s'", true, {"its"}},
        {"\"unclosed", false, {}},
        {"trailing\\", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> out;
        EXPECT_EQ(LaunchTemplate::splitArguments(c.text, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.arguments);
        }
    }
}

} // namespace
