// The perfusion-analysis results the document keeps and the KMD request
// files it writes for an outside program: the exact bytes, the names, the
// refused values, failed writes and what clearing removes.
#include "TempDir.h"

#include "analysis/CompartmentModelResultManager.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"
#include "settings/IniFileMap.h"
#include "ui/base/Observer.h"
#include "util/AppContext.h"
#include "util/CodePage.h"
#include "util/Logger.h"
#include "util/MessageIds.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ResultCodeRecorder : public Observer {
public:
    void update(Subject*, std::int32_t message, std::intptr_t) override { codes.push_back(message); }
    int count(std::int32_t code) const { return int(std::count(codes.begin(), codes.end(), code)); }
    std::vector<std::int32_t> codes;
};

class KmdRequestContext : public IAppContext {
public:
    IniFile* getIniFile(int kind) override { return kind == 1 ? startup.get() : nullptr; }
    std::string getWorkFolder(const std::string& sub) override { return work + sub + "/"; }
    int showMessage(int messageId, const std::string&) override
    {
        messages.push_back(messageId);
        return 0;
    }
    void setKmdPath(const std::string& value)
    {
        std::istringstream in("[DICOM]\nKMD_PATH=" + value + "\n");
        startup = std::make_unique<IniFileMap>();
        startup->parseFile(in);
    }
    std::unique_ptr<IniFileMap> startup = std::make_unique<IniFileMap>();
    std::string work;
    std::vector<int> messages;
};

// 2024-01-01 12:00:00 local time.
std::time_t noonOfNewYear()
{
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

std::unique_ptr<StudyInfo> queriedStudy()
{
    auto study = std::make_unique<StudyInfo>(StudyInfo::kSourceQuery);
    study->setValueString(12, "1.2.3");
    study->setValueString(1, "P1");
    study->setValueString(27, "CT");
    study->setValueString(28, "CHEST");
    study->setValueString(34, "RAD");
    study->setValueString(13, "20240105");
    study->setValueString(2, "ACC1");
    return study;
}

std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class DocumentResultsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        context.work = (tmp.path() / "work").string() + "/";
        util::setAppContext(&context);
        doc.setKmdClock(noonOfNewYear);
        kmd = tmp.path() / "work" / "kmd";
    }
    void TearDown() override { util::setAppContext(nullptr); }

    KmdRequestContext context;
    Logger perfusionLog{Logger::kDebug, "", "pa", 0};  // outlives the document
    QXImageDoc doc;
    fs::path kmd;
};

} // namespace

// --- results ---------------------------------------------------------------------------

TEST_F(DocumentResultsTest, SettingTheCurrentResultTwiceDeletesTheFirstOnce)
{
    ResultCodeRecorder recorder;
    doc.attach(&recorder);
    EXPECT_FALSE(doc.setCurrentCmResult(nullptr));
    EXPECT_TRUE(doc.setCurrentCmResult(new CompartmentModelResultManager()));
    auto* second = new CompartmentModelResultManager();
    EXPECT_TRUE(doc.setCurrentCmResult(second));
    EXPECT_EQ(recorder.count(QXImageDoc::kCmResultDeleted), 1);
    EXPECT_TRUE(doc.setCurrentCmResult(second)) << "the current one again: nothing deleted";
    EXPECT_EQ(recorder.count(QXImageDoc::kCmResultDeleted), 1);
    EXPECT_EQ(doc.getCurrentCmResult(), second);
    EXPECT_EQ(doc.getCmResultList(false), nullptr) << "set, not listed";
    doc.detach(&recorder);
}  // the document deletes the second one (ASan)

TEST_F(DocumentResultsTest, AddingListsTheResultAndAppendingTwiceKeepsOneEntry)
{
    SeriesLoadServices services;
    services.perfusionLog = &perfusionLog;
    doc.setSeriesLoadServices(services);
    CompartmentModelResultManager notTaken;
    EXPECT_FALSE(doc.appendCmResult(&notTaken)) << "no list yet";
    auto* first = new CompartmentModelResultManager();
    ASSERT_TRUE(doc.addCmResult(first));
    ASSERT_NE(doc.getCmResultList(false), nullptr);
    EXPECT_EQ(doc.getCurrentCmResult(), first);
    EXPECT_TRUE(doc.appendCmResult(first)) << "appended twice";
    EXPECT_EQ(doc.getCmResultList(false)->size(), 1) << "held once: deleted once";
    EXPECT_FALSE(doc.appendCmResult(nullptr));
    auto* second = new CompartmentModelResultManager();
    EXPECT_TRUE(doc.addCmResult(second));
    EXPECT_EQ(doc.getCmResultList(false)->size(), 2);
    EXPECT_EQ(doc.getCurrentCmResult(), second);
    EXPECT_EQ(doc.getCmResultList(false)->at(0), first) << "a listed result stays when another becomes current";
}

TEST_F(DocumentResultsTest, DeletingTheListTakesEveryResultAndTheCurrentOne)
{
    ResultCodeRecorder recorder;
    doc.attach(&recorder);
    for (int i = 0; i < 3; ++i)
        doc.addCmResult(new CompartmentModelResultManager());
    ASSERT_EQ(doc.getCmResultList(false)->size(), 3);
    recorder.codes.clear();
    EXPECT_TRUE(doc.deleteCmResults());
    EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{QXImageDoc::kCmResultDeleted, QXImageDoc::kCmResultsDeleted}));
    EXPECT_EQ(doc.getCurrentCmResult(), nullptr);
    EXPECT_EQ(doc.getCmResultList(false), nullptr);
    EXPECT_TRUE(doc.deleteCmResults()) << "nothing left: still true, nothing sent";
    EXPECT_EQ(recorder.codes.size(), 2u);
    doc.detach(&recorder);
}

TEST_F(DocumentResultsTest, AResultOfItsOwnMakerIsNeverDeletedAsTheCurrentOne)
{
    CompartmentModelResultManager kept(1);
    EXPECT_TRUE(doc.setCurrentCmResult(&kept));
    EXPECT_FALSE(doc.deleteCurrentCmResult());
    EXPECT_EQ(doc.getCurrentCmResult(), &kept);
    auto* next = new CompartmentModelResultManager();
    EXPECT_TRUE(doc.setCurrentCmResult(next)) << "the kept one is left to its maker";
    EXPECT_TRUE(doc.deleteCmResults());
    EXPECT_EQ(doc.getCurrentCmResult(), nullptr);
    EXPECT_TRUE(doc.setCurrentCmResult(&kept));
    EXPECT_TRUE(doc.deleteCmResults());
    EXPECT_EQ(doc.getCurrentCmResult(), nullptr);
}  // kept is a stack object: deleting it would fail under ASan

// --- KMD requests ----------------------------------------------------------------------

TEST_F(DocumentResultsTest, ARequestIsOneLineWrittenByteForByte)
{
    auto study = queriedStudy();
    ASSERT_TRUE(doc.writeKmdRequest(nullptr, study.get(), ""));
    EXPECT_TRUE(study->isRetrievalRequested());
    auto other = queriedStudy();
    other->setValueString(1, "P2");
    ASSERT_TRUE(doc.writeKmdRequest(nullptr, other.get(), ""));
    EXPECT_EQ(names(kmd), (std::vector<std::string>{"20240101120000_00000.kmd", "20240101120000_00001.kmd"}))
        << "two requests in one second differ by the counter";
    EXPECT_EQ(TempDir::read(kmd / "20240101120000_00000.kmd"), "I,1.2.3,P1,CT,CHEST,01,RAD,20240105,ACC1\r\n");
    EXPECT_EQ(TempDir::read(kmd / "20240101120000_00001.kmd"), "I,1.2.3,P2,CT,CHEST,01,RAD,20240105,ACC1\r\n");
    EXPECT_EQ(fs::status(kmd / "20240101120000_00000.kmd").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(kmd).permissions() & fs::perms::all, fs::perms::owner_all);

    // Empty columns give empty fields.
    StudyInfo bare(StudyInfo::kSourceQuery);
    ASSERT_TRUE(doc.writeKmdRequest(nullptr, &bare, ""));
    EXPECT_EQ(TempDir::read(kmd / "20240101120000_00002.kmd"), "I,,,,,01,,,\r\n");
}

TEST_F(DocumentResultsTest, TheLineIsInTheLegacyCodePageAndRefusesWhatItCannotCarry)
{
    // A department the language's code page holds: Japanese in CP932, Thai
    // in CP874, an accented letter in CP1252.
    const int codePage = util::legacyCodePage();
    const std::string department = codePage == 932   ? "\xE6\x94\xBE\xE5\xB0\x84\xE7\xB7\x9A"
                                   : codePage == 874 ? "\xE0\xB8\x81"
                                                     : "Radiologie \xC3\xA9";
    auto accented = queriedStudy();
    accented->setValueString(34, department);
    ASSERT_TRUE(doc.writeKmdRequest(nullptr, accented.get(), ""));
    const std::string bytes = TempDir::read(kmd / "20240101120000_00000.kmd");
    EXPECT_EQ(bytes, util::fromUtf8("I,1.2.3,P1,CT,CHEST,01," + department + ",20240105,ACC1") + "\r\n");
    EXPECT_EQ(bytes.find(department), std::string::npos) << "not the UTF-8 bytes";

    auto snowman = queriedStudy();
    snowman->setValueString(1, "P\xE2\x98\x83");  // U+2603, in none of the code pages
    EXPECT_FALSE(doc.writeKmdRequest(nullptr, snowman.get(), ""));
    EXPECT_FALSE(snowman->isRetrievalRequested());
    EXPECT_EQ(names(kmd).size(), 1u);
}

TEST_F(DocumentResultsTest, ValuesThatWouldForgeFieldsOrRequestsAreRefused)
{
    struct Case {
        int column;
        const char* value;
    };
    const Case cases[] = {{1, "P1,EXTRA"}, {1, "P1\r\nI,9.9,X,,,01,,,"}, {1, "P1\n"}, {2, "A,B"}, {34, "R\rD"},
                          {12, "1.2,3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto study = queriedStudy();
        study->setValueString(c.column, c.value);
        EXPECT_FALSE(doc.writeKmdRequest(nullptr, study.get(), ""));
        EXPECT_FALSE(study->isRetrievalRequested());
        EXPECT_FALSE(fs::exists(kmd)) << "nothing written, no folder made";
    }
}

TEST_F(DocumentResultsTest, OnlyAQueriedStudyWithoutItsSeriesIsRequested)
{
    StudyInfo media(StudyInfo::kSourceMedia);
    EXPECT_FALSE(doc.writeKmdRequest(nullptr, &media, ""));
    auto study = queriedStudy();
    auto* series = new SeriesInfo(study.get(), false);
    series->setValueString(0, "1.2.3.4");
    study->addChild(series);
    EXPECT_TRUE(doc.writeKmdRequest(nullptr, study.get(), "1.2.3.4")) << "the series is there";
    EXPECT_FALSE(doc.writeKmdRequest(nullptr, study.get(), "")) << "the study has series";
    EXPECT_FALSE(study->isRetrievalRequested());
    EXPECT_FALSE(fs::exists(kmd));
    EXPECT_TRUE(doc.writeKmdRequest(nullptr, study.get(), "1.2.3.5"));
    EXPECT_TRUE(study->isRetrievalRequested());
}

TEST_F(DocumentResultsTest, AFailedWriteIsFalseAndLeavesTheStudyUnmarked)
{
    // A folder where the file would go.
    fs::create_directories(kmd / "20240101120000_00000.kmd");
    auto study = queriedStudy();
    EXPECT_FALSE(doc.writeKmdRequest(nullptr, study.get(), ""));
    EXPECT_FALSE(study->isRetrievalRequested());
    EXPECT_TRUE(fs::is_directory(kmd / "20240101120000_00000.kmd"));

    // A folder that cannot be made: message 3718.
    tmp.write("file", "x");
    context.setKmdPath((tmp.path() / "file").string());
    EXPECT_FALSE(doc.writeKmdRequest(nullptr, study.get(), ""));
    EXPECT_EQ(context.messages, std::vector<int>{msg::FailedToCreateKMDFile_3718});
    EXPECT_FALSE(study->isRetrievalRequested());
}

TEST_F(DocumentResultsTest, ClearingRemovesOnlyTheFilesThisProgramWrote)
{
    auto study = queriedStudy();
    ASSERT_TRUE(doc.writeKmdRequest(nullptr, study.get(), ""));
    ASSERT_TRUE(doc.writeKmdRequest(nullptr, study.get(), "1.2.3.9"));
    tmp.write("work/kmd/other.kmd", "theirs");
    tmp.write("work/kmd/notes.txt", "theirs");
    tmp.write("work/kmd/sub/20240101120000_00005.kmd", "theirs");
    tmp.write("target.txt", "keep");
    fs::create_symlink(tmp.path() / "target.txt", kmd / "20240101120000_00009.kmd");
    doc.clearPatients();
    EXPECT_EQ(names(kmd), (std::vector<std::string>{"20240101120000_00009.kmd", "notes.txt", "other.kmd", "sub"}));
    EXPECT_EQ(TempDir::read(tmp.path() / "target.txt"), "keep");
    EXPECT_EQ(doc.kmdCounter, 0);

    // A folder with nothing else goes; a folder that is a link stays.
    fs::remove_all(kmd);
    ASSERT_TRUE(doc.writeKmdRequest(nullptr, study.get(), ""));
    EXPECT_EQ(names(kmd), std::vector<std::string>{"20240101120000_00000.kmd"}) << "numbering starts again";
    doc.clearPatients();
    EXPECT_FALSE(fs::exists(kmd));
    tmp.write("elsewhere/20240101120000_00000.kmd", "x");
    fs::create_directory_symlink(tmp.path() / "elsewhere", kmd);
    doc.clearPatients();
    EXPECT_TRUE(fs::exists(tmp.path() / "elsewhere/20240101120000_00000.kmd"));
}
