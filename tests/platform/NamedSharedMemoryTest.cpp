#include "platform/NamedSharedMemory.h"
#include "platform/RuntimeFolder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SharedMemoryTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        ASSERT_FALSE(util::runtimeFolder().empty());
    }
    std::string file(const std::string& name) { return NamedSharedMemory::pathOf(name); }

    // A writer in a child process; the pipe tells when it is ready.
    pid_t childWriter(const std::string& name, std::size_t size)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return -1;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            NamedSharedMemory m;
            if (!m.create(name, size))
                ::_exit(1);
            m.writableData()[0] = 42;
            char c = 1;
            if (::write(ready[1], &c, 1) != 1)
                ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        bool ok = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        return ok ? pid : -1;
    }
};

TEST_F(SharedMemoryTest, ReaderSeesTheWriterBytesAndTheFileGoesWithTheWriter)
{
    auto writer = std::make_unique<NamedSharedMemory>();
    ASSERT_TRUE(writer->create("Rec", 16)) << writer->errorText();
    std::memcpy(writer->writableData(), "hello", 5);
    struct stat st {};
    ASSERT_EQ(::lstat(file("Rec").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 16);

    NamedSharedMemory reader;
    ASSERT_TRUE(reader.open("Rec", 16, false)) << reader.errorText();
    EXPECT_EQ(std::memcmp(reader.data(), "hello", 5), 0);
    EXPECT_EQ(reader.data()[5], 0);
    EXPECT_EQ(reader.writableData(), nullptr);
    EXPECT_FALSE(reader.storeByte(3, 1));  // read-only

    writer.reset();
    EXPECT_FALSE(fs::exists(file("Rec")));
    NamedSharedMemory late;
    EXPECT_FALSE(late.open("Rec", 16, false));
    // Only temporary names were ever made beside it, and none is left.
    EXPECT_TRUE(fs::is_empty(fs::path(util::runtimeFolder())));
}

TEST_F(SharedMemoryTest, MarkByteSetInOneMappingIsSeenInAnother)
{
    NamedSharedMemory writer;
    ASSERT_TRUE(writer.create("Mark", 8));
    NamedSharedMemory a, b;
    ASSERT_TRUE(a.open("Mark", 8, true));
    ASSERT_TRUE(b.open("Mark", 8, false));
    EXPECT_EQ(b.loadByte(7), 0);
    EXPECT_TRUE(a.storeByte(7, 1));
    EXPECT_EQ(b.loadByte(7), 1);
    EXPECT_EQ(writer.loadByte(7), 1);
    EXPECT_FALSE(a.storeByte(8, 1));
    EXPECT_EQ(a.loadByte(8), 0);
}

TEST_F(SharedMemoryTest, ASecondWriterReplacesTheFirstWhoseEndKeepsTheNewFile)
{
    NamedSharedMemory first;
    ASSERT_TRUE(first.create("Twice", 4));
    first.writableData()[0] = 1;
    NamedSharedMemory second;
    ASSERT_TRUE(second.create("Twice", 4));
    second.writableData()[0] = 2;
    first.close();
    NamedSharedMemory reader;
    ASSERT_TRUE(reader.open("Twice", 4, false));
    EXPECT_EQ(reader.loadByte(0), 2);
}

TEST_F(SharedMemoryTest, WriterNeverOpensAFileSomeoneLeftUnderTheName)
{
    // A symbolic link under the name must not lead the writer anywhere.
    const fs::path victim = tmp.write("victim", "keep");
    fs::create_symlink(victim, file("Planted"));
    NamedSharedMemory writer;
    ASSERT_TRUE(writer.create("Planted", 32));
    EXPECT_EQ(TempDir::read(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(file("Planted")));
}

// Files that are not a live writer's private block of the full size.
TEST_F(SharedMemoryTest, UnsafeOrDeadBlocksAreAbsent)
{
    NamedSharedMemory writer;
    ASSERT_TRUE(writer.create("Good", 100));
    NamedSharedMemory reader;
    EXPECT_TRUE(reader.open("Good", 100, false));
    EXPECT_FALSE(reader.open("Good", 101, false)) << "short";

    // Made to look right, but nobody holds the writer's lock.
    const std::string orphan = file("Orphan");
    int fd = ::open(orphan.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 100), 0);
    EXPECT_FALSE(reader.open("Orphan", 100, false)) << "no writer";
    // Locked, but open to others.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(reader.open("Orphan", 100, false));
    ASSERT_EQ(::fchmod(fd, 0644), 0);
    EXPECT_FALSE(reader.open("Orphan", 100, false)) << "mode 0644";
    ASSERT_EQ(::fchmod(fd, 0600), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
        EXPECT_FALSE(reader.open("Orphan", 100, false)) << "another uid";
    }
    ::close(fd);

    fs::create_symlink(orphan, file("Link"));
    EXPECT_FALSE(reader.open("Link", 100, false)) << "symbolic link";
    fs::create_directory(file("Folder"));
    EXPECT_FALSE(reader.open("Folder", 100, false)) << "folder";
    EXPECT_FALSE(reader.open("Missing", 100, false));
    EXPECT_FALSE(reader.open("../Good", 100, false));
    EXPECT_FALSE(reader.isOpen());
}

TEST_F(SharedMemoryTest, AWriterKilledHardLeavesNothingToRead)
{
    pid_t pid = childWriter("Killed", 64);
    ASSERT_GT(pid, 0);
    NamedSharedMemory reader;
    ASSERT_TRUE(reader.open("Killed", 64, false));
    EXPECT_EQ(reader.loadByte(0), 42);
    reader.close();
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(fs::exists(file("Killed")));  // left behind, but dead
    EXPECT_FALSE(reader.open("Killed", 64, false));
    // A new writer takes the name over.
    NamedSharedMemory writer;
    EXPECT_TRUE(writer.create("Killed", 64));
    EXPECT_TRUE(reader.open("Killed", 64, false));
    EXPECT_EQ(reader.loadByte(0), 0);
}

TEST_F(SharedMemoryTest, WriterRefusesUnusableNames)
{
    NamedSharedMemory m;
    for (const char* name : {"", "a/b", "..", "."})
        EXPECT_FALSE(m.create(name, 4)) << name;
    EXPECT_FALSE(m.create("Zero", 0));
    EXPECT_FALSE(m.errorText().empty());
}

} // namespace
