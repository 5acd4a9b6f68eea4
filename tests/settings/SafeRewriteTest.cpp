#include "settings/IniFileManager.h"

#include "util/Logger.h"
#include "util/Messages.h"

#include "FileSizeLimit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <fstream>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Fails its first `failures` write attempts with the given step and cause.
class FaultyIni : public IniFileManager {
public:
    int failures = 0;
    int attempts = 0;
    std::string step = "Open";
    int cause = 11;

protected:
    bool writeFile(const std::string& target, const std::string& content, FileError& error) override
    {
        if (++attempts <= failures) {
            error.step = step;
            error.cause = cause;
            return false;
        }
        return IniFileManager::writeFile(target, content, error);
    }
};

std::size_t entriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class SafeRewriteTest : public TempDirTest {
protected:
    void SetUp() override
    {
        util::setLanguageIndex(0);
        util::initMessageTable("en");
        IniFile::setRetryPolicy(0, 0);
        IniFile::setMessageBoxHandler([this](const std::string& text) { boxes.push_back(text); });
        file = tmp.write("QXUser.ini", "[S]\nk=old\n");
    }
    void TearDown() override
    {
        IniFile::setMessageBoxHandler(nullptr);
        IniFile::setRetryPolicy(3, 300);
    }
    std::vector<std::string> boxes;
    fs::path file;
};

TEST_F(SafeRewriteTest, Save2RetriesAfterAFailedTry)
{
    FaultyIni ini;
    ASSERT_TRUE(ini.openFile(file.c_str(), 0));
    ini.setValue("S", "k", "new");
    ini.failures = 1;
    EXPECT_TRUE(ini.save2(nullptr, nullptr, 1, 0));
    EXPECT_EQ(ini.attempts, 2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(ini.isModified());
    EXPECT_EQ(TempDir::read(file), "[S]\nk=new\n");
}

TEST_F(SafeRewriteTest, FailedRewriteKeepsTheOldFileAndSaysSo)
{
    FaultyIni ini;
    ASSERT_TRUE(ini.openFile(file.c_str(), 0));
    ini.setValue("S", "k", "new");
    ini.failures = 100;
    EXPECT_FALSE(ini.save2(nullptr, nullptr, 0, 0));
    EXPECT_EQ(ini.attempts, 1);  // retries 0: one try
    EXPECT_EQ(boxes, (std::vector<std::string>{util::getMessage(3130)}));
    EXPECT_TRUE(ini.isModified());
    EXPECT_EQ(TempDir::read(file), "[S]\nk=old\n");
    EXPECT_EQ(entriesIn(tmp.path()), 1u);

    ini.failures = 0;  // the next rewrite writes again
    EXPECT_TRUE(ini.save2(nullptr, nullptr, 0, 0));
    EXPECT_EQ(TempDir::read(file), "[S]\nk=new\n");
}

TEST_F(SafeRewriteTest, FailedFirstWriteLeavesNoFile)
{
    fs::path fresh = tmp.path() / "fresh.ini";
    FaultyIni ini;
    ini.setValue("S", "k", "v");
    ini.failures = 100;
    EXPECT_FALSE(ini.save2(nullptr, fresh.c_str(), 2, 0));
    EXPECT_EQ(ini.attempts, 3);
    EXPECT_EQ(boxes, (std::vector<std::string>{util::getMessage(3127)}));
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(SafeRewriteTest, WriteInterruptedByTheFileSystemKeepsTheOldFile)
{
    const std::string big(4096, 'x');
    for (bool safe : {false, true}) {
        IniFileManager ini;
        ASSERT_TRUE(ini.openFile(file.c_str(), 0));
        ini.setValue("S", "k", big);
        bool saved;
        {
            FileSizeLimit limit(64);
            saved = safe ? ini.save2(nullptr, nullptr, 1, 0) : ini.save(nullptr, 1, 0);
        }
        EXPECT_FALSE(saved) << safe;
        EXPECT_EQ(TempDir::read(file), "[S]\nk=old\n") << safe;
        EXPECT_EQ(entriesIn(tmp.path()), 1u) << safe;  // the partial temporary file is gone
        ini.clear();  // nothing left to save on destruction
    }
    EXPECT_EQ(boxes, (std::vector<std::string>{util::getMessage(3130)}));
}

TEST_F(SafeRewriteTest, LeftoverBackupGoesOnlyAfterASuccessfulWrite)
{
    fs::path backup = tmp.write("QXUser.ini.tmp", "[S]\nk=last good\n");
    FaultyIni ini;
    ASSERT_TRUE(ini.openFile(file.c_str(), 0));
    ini.setValue("S", "k", "new");
    ini.failures = 1;
    EXPECT_FALSE(ini.save2(nullptr, nullptr, 0, 0));
    EXPECT_EQ(TempDir::read(backup), "[S]\nk=last good\n");

    EXPECT_TRUE(ini.save2(nullptr, nullptr, 0, 0));
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(TempDir::read(file), "[S]\nk=new\n");
    EXPECT_EQ(boxes, (std::vector<std::string>{util::getMessage(3130)}));
}

TEST_F(SafeRewriteTest, BackupThatCannotBeDeletedIsReportedAfterSuccess)
{
    tmp.write("QXUser.ini.tmp/inside", "x");  // a non-empty folder cannot be removed
    IniFileManager ini;
    ASSERT_TRUE(ini.openFile(file.c_str(), 0));
    ini.setValue("S", "k", "new");
    EXPECT_TRUE(ini.save2(nullptr, nullptr, 0, 0));
    EXPECT_EQ(TempDir::read(file), "[S]\nk=new\n");
    EXPECT_EQ(boxes, (std::vector<std::string>{util::getMessage(3133)}));
}

TEST_F(SafeRewriteTest, PlainSaveRetries)
{
    FaultyIni ini;
    ASSERT_TRUE(ini.openFile(file.c_str(), 0));
    ini.setValue("S", "k", "new");
    ini.failures = 2;
    EXPECT_TRUE(ini.save(nullptr, 2, 0));
    EXPECT_EQ(ini.attempts, 3);
    ini.setValue("S", "k", "newer");
    ini.failures = 100;
    EXPECT_FALSE(ini.save(nullptr, 0, 0));
    EXPECT_EQ(TempDir::read(file), "[S]\nk=new\n");
    EXPECT_TRUE(boxes.empty());  // save tells nobody
    ini.clear();
}

TEST_F(SafeRewriteTest, ObjectWhoseLoadFailedNeverWritesOverTheFile)
{
    fs::path oversized = tmp.path() / "huge.ini";
    {
        std::ofstream(oversized) << "[S]\nk=v\n";
    }
    fs::resize_file(oversized, 65u << 20);  // sparse, beyond what a settings file may be
    fs::path fifo = tmp.path() / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    for (const fs::path& p : {oversized, fifo}) {
        const auto type = fs::status(p).type();
        {
            IniFileManager ini;
            EXPECT_FALSE(ini.openFile(p.c_str(), 1));
            EXPECT_EQ(ini.getPath(), p.string());
            ini.setValue("S", "k", "only this");
            EXPECT_FALSE(ini.save(nullptr, 0, 0));
            EXPECT_FALSE(ini.save2(nullptr, nullptr, 0, 0));
            ini.removeSection("S", false);
            EXPECT_FALSE(ini.save(nullptr, 0, 0));  // not even deleted
        }
        EXPECT_EQ(fs::status(p).type(), type) << p;
    }
    EXPECT_EQ(fs::file_size(oversized), 65u << 20);

    // Saving elsewhere is still allowed.
    IniFileManager ini;
    EXPECT_FALSE(ini.openFile(fifo.c_str(), 0));
    ini.setValue("S", "k", "v");
    fs::path other = tmp.path() / "other.ini";
    EXPECT_TRUE(ini.save(other.c_str(), 0, 0));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(SafeRewriteTest, Save2EdgeCases)
{
    IniFileManager unnamed;
    unnamed.setValue("S", "k", "v");
    EXPECT_FALSE(unnamed.save2(nullptr, nullptr, 0, 0));
    EXPECT_TRUE(unnamed.isSave2Target());

    IniFileManager empty;
    ASSERT_TRUE(empty.openFile(file.c_str(), 0));
    EXPECT_TRUE(empty.save2(nullptr, nullptr, 0, 0));  // unchanged: nothing to do
    EXPECT_TRUE(fs::exists(file));
    empty.removeSection("S", false);
    EXPECT_TRUE(empty.save2(nullptr, nullptr, 0, 0));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SafeRewriteTest, FailuresAndTheDestructorAreLogged)
{
    const std::string logFolder = (tmp.path() / "log").string() + "/";
    {
        Logger log(Logger::kDebug, logFolder.c_str(), "QXImage", 0);
        IniFile::setLogger(&log);
        {
            FaultyIni ini;
            ASSERT_TRUE(ini.openFile(file.c_str(), 0));
            ini.setValue("S", "k", "new");
            ini.failures = 1;
            ini.cause = 13;
            ini.step = "WriteString";
            EXPECT_TRUE(ini.save2(&log, nullptr, 1, 0));
            IniFileManager unnamed;
            unnamed.setValue("S", "k", "v");
            EXPECT_FALSE(unnamed.save2(&log, nullptr, 0, 0));
        }
        {
            IniFileManager plain;
            plain.openFile(file.c_str(), 0);
        }
        IniFile::setLogger(nullptr);
        const std::string text = TempDir::read(log.dayFilePath(Logger::today()));
        EXPECT_NE(text.find("save2_WriteString: The disk does not have free space."), std::string::npos) << text;
        EXPECT_NE(text.find("save2: File name is not specified."), std::string::npos) << text;
        EXPECT_NE(text.find("the destructor save() is skipped. (file=" + file.string() + ")"), std::string::npos)
            << text;
        EXPECT_NE(text.find("Executed destructor save(). (file=" + file.string() + ")"), std::string::npos) << text;
    }
}

// A new settings file is its owner's only, whatever the umask; an existing
// file keeps its mode.
TEST_F(SafeRewriteTest, NewFilesAreTheOwnersOnly)
{
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    const mode_t previous = ::umask(0);
    int n = 0;
    for (bool safe : {false, true}) {
        for (mode_t mask : {mode_t{0}, mode_t{022}}) {
            ::umask(mask);
            const fs::path fresh = tmp.path() / ("new" + std::to_string(n++) + ".ini");
            IniFileManager ini;
            ini.setValue("S", "k", "v");
            EXPECT_TRUE(safe ? ini.save2(nullptr, fresh.c_str(), 0, 0) : ini.save(fresh.c_str(), 0, 0));
            EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write)
                << fresh;

            IniFileManager old;
            ASSERT_TRUE(old.openFile(file.c_str(), 0));
            old.setValue("S", "k", "again" + std::to_string(n));
            EXPECT_TRUE(safe ? old.save2(nullptr, nullptr, 0, 0) : old.save(nullptr, 0, 0));
            EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                          fs::perms::others_read);
        }
    }
    ::umask(previous);
}

std::vector<fs::path> temporariesOf(const fs::path& file)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with("." + file.filename().string() + "."))
            found.push_back(entry.path());
    return found;
}

void makeOld(const fs::path& path)
{
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(2));
}

// Writers killed between writing and renaming leave their temporaries; the
// next save of the same file clears them away.
TEST_F(SafeRewriteTest, SavesKilledMidwayLeaveNothingOnceTheNextSaveRan)
{
    const std::string big(64 * 1024, 'x');
    std::mt19937 random(26);
    for (int kill = 0; kill < 200; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            IniFileManager ini;
            ini.openFile(file.c_str(), 0);
            for (int i = 0;; ++i) {
                ini.setValue("S", "k", big + std::to_string(i));
                ini.save2(nullptr, nullptr, 0, 0);
            }
        }
        ::usleep(static_cast<useconds_t>(2000 + random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    const std::vector<fs::path> left = temporariesOf(file);
    RecordProperty("temporariesLeftByTheKills", static_cast<int>(left.size()));
    for (const fs::path& t : left)
        makeOld(t);
    IniFileManager ini;
    ASSERT_TRUE(ini.openFile(file.c_str(), 0));
    const std::string value = ini.getValue("S", "k", "");
    EXPECT_TRUE(value == "old" || value.starts_with(big)) << value.size();  // always one whole save
    ini.setValue("S", "k", "last");
    EXPECT_TRUE(ini.save2(nullptr, nullptr, 0, 0));
    EXPECT_LE(temporariesOf(file).size(), 1u) << left.size() << " were left by the kills";
    EXPECT_EQ(TempDir::read(file), "[S]\nk=last\n");
}

TEST(IniFileErrors, CauseTextsAndNumbers)
{
    util::initMessageTable("en");
    EXPECT_EQ(IniFileManager::fileErrorText("save2", "Open", 5), "save2_Open: Could not access to the file.\n");
    EXPECT_EQ(IniFileManager::fileErrorText("save2", "WriteString", 13),
              "save2_WriteString: The disk does not have free space.\n");
    EXPECT_EQ(IniFileManager::fileErrorText("save2", "Open", 99), "save2_Open: Unknown error has occurred.[99]\n");
    EXPECT_EQ(IniFileManager::causeOfErrno(ENOENT), 2);
    EXPECT_EQ(IniFileManager::causeOfErrno(EACCES), 5);
    EXPECT_EQ(IniFileManager::causeOfErrno(ENOSPC), 13);
    EXPECT_EQ(IniFileManager::causeOfErrno(EINVAL), 1);
}

} // namespace
