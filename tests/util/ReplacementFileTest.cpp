#include "util/ReplacementFile.h"

#include "FileSizeLimit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void makeOld(const fs::path& path)
{
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(2));
}

class ReplacementFileTest : public TempDirTest {};

TEST_F(ReplacementFileTest, ReplacesTheFileOnlyWhenCommitted)
{
    const fs::path target = tmp.write("a.dcm", "old");
    {
        ReplacementFile file(target, 0600);
        ASSERT_TRUE(file.isOpen());
        EXPECT_TRUE(ReplacementFile::isTemporaryName(file.temporaryPath().filename().string(), "a.dcm"));
        EXPECT_TRUE(file.write("new"));
        EXPECT_EQ(TempDir::read(target), "old");
    }  // not committed
    EXPECT_EQ(TempDir::read(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);

    const mode_t previous = ::umask(077);
    ReplacementFile file(target, 0640);
    ::umask(previous);
    ASSERT_TRUE(file.write("new"));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(TempDir::read(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ReplacementFileTest, FailuresGiveTheStepAndTheSystemsReason)
{
    const fs::path target = tmp.write("a.dcm", "old");
    {
        ReplacementFile file(target, 0600);
        FileSizeLimit limit(4);
        EXPECT_FALSE(file.write("more than four bytes"));
        EXPECT_EQ(file.failedStep(), ReplacementFile::Step::write);
        EXPECT_EQ(file.error(), EFBIG);
        EXPECT_EQ(file.errorText(), "File too large");
    }
    EXPECT_EQ(TempDir::read(target), "old");

    ReplacementFile missing(tmp.path() / "no folder" / "a.dcm", 0600);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.commit());
    EXPECT_EQ(missing.failedStep(), ReplacementFile::Step::create);
    EXPECT_EQ(missing.errorText(), "No such file or directory");
}

TEST_F(ReplacementFileTest, TemporaryNames)
{
    struct Case {
        const char* name;
        bool temporary;
    } cases[] = {
        {".a.dcm.0123abcz", true}, {".a.dcm.0123abc", false}, {".a.dcm.0123abcde", false},
        {".a.dcm.0123ABCD", false}, {"a.dcm.0123abcd", false},  {".b.dcm.0123abcd", false},
        {".a.dcm-0123abcd", false}, {".a.dcm.tmp", false},       {".a.dcm.0123abc/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplacementFile::isTemporaryName(c.name, "a.dcm"), c.temporary) << c.name;
    EXPECT_FALSE(ReplacementFile::isTemporaryName("..0123abcd", ""));
}

// Only temporaries of the same file that are old and that no live writer
// locks are taken away; anything else in the folder stays.
TEST_F(ReplacementFileTest, StaleTemporariesOfTheSameFileAreRemoved)
{
    const fs::path target = tmp.write("QXUser.ini", "[S]\n");
    const fs::path stale = tmp.write(".QXUser.ini.stale000", "x");
    const fs::path young = tmp.write(".QXUser.ini.young000", "x");
    const fs::path held = tmp.write(".QXUser.ini.held0000", "x");
    const fs::path otherFile = tmp.write(".Other.ini.stale000", "x");
    const fs::path otherName = tmp.write(".QXUser.ini.stale", "x");
    const fs::path backup = tmp.write("QXUser.ini.tmp", "x");
    const fs::path folder = tmp.path() / ".QXUser.ini.folder00";
    fs::create_directory(folder);
    const fs::path link = tmp.path() / ".QXUser.ini.link0000";
    fs::create_symlink(backup, link);
    for (const fs::path& p : {stale, held, otherFile, otherName, backup, folder})
        makeOld(p);
    const int lock = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(ReplacementFile::removeStaleTemporaries(target), 1);
    EXPECT_FALSE(fs::exists(stale));
    for (const fs::path& p : {young, held, otherFile, otherName, backup, folder, target})
        EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_symlink(link));

    ::close(lock);
    // A replacement of the file clears the ones its writer no longer holds.
    ReplacementFile file(target, 0600);
    EXPECT_FALSE(fs::exists(held));
    EXPECT_TRUE(fs::exists(young));
    EXPECT_TRUE(fs::exists(otherFile));
}

// The temporary of a writer at work is locked, so a second writer of the
// same file leaves it alone even when it is old.
TEST_F(ReplacementFileTest, AWriterAtWorkKeepsItsTemporary)
{
    const fs::path target = tmp.path() / "a.dcm";
    ReplacementFile first(target, 0600);
    ASSERT_TRUE(first.write("first"));
    makeOld(first.temporaryPath());
    ReplacementFile second(target, 0600);
    EXPECT_TRUE(fs::exists(first.temporaryPath()));
    ASSERT_TRUE(second.write("second"));
    EXPECT_TRUE(second.commit());
    EXPECT_TRUE(first.commit());
    EXPECT_EQ(TempDir::read(target), "first");
}

} // namespace
