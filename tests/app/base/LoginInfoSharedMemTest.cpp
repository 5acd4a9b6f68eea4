#include "app/base/LoginInfo.h"
#include "platform/NamedSharedMemory.h"
#include "platform/RuntimeFolder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A process of its own that runs body and reports its answer as exit code
// (0 true, 1 false); keep lets the child live until the parent kills it,
// after telling through the pipe that body ran.
struct HandOverChild {
    pid_t pid = -1;
    int readyFd = -1;

    static HandOverChild start(const std::function<bool()>& body, bool keep)
    {
        HandOverChild c;
        int p[2];
        if (::pipe(p) != 0)
            return c;
        c.pid = ::fork();
        if (c.pid == 0) {
            ::close(p[0]);
            const bool ok = body();
            char b = ok ? 1 : 0;
            if (::write(p[1], &b, 1) != 1)
                ::_exit(3);
            if (keep)
                ::pause();
            ::_exit(ok ? 0 : 1);
        }
        ::close(p[1]);
        c.readyFd = p[0];
        return c;
    }
    bool answer()
    {
        char b = 0;
        const bool got = ::read(readyFd, &b, 1) == 1;
        ::close(readyFd);
        return got && b == 1;
    }
    int wait()
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

class HandOverTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        ASSERT_FALSE(util::runtimeFolder().empty());
        writer.level = 0;
        writer.userId = "u1";
        writer.userName = "User One";
        writer.password = "secret";
        writer.permissions = 0x30801;
        writer.computerName = "pc1";
        writer.report = "rep";
    }
    std::string recordFile(const std::string& name) { return NamedSharedMemory::pathOf(name); }

    LoginInfo writer{nullptr, nullptr};
};

// The record as the offset table lays it out, built here field by field.
std::string recordByTable(std::int32_t level, const std::string& id, const std::string& name, std::uint32_t tick,
                          std::uint32_t mask, const std::string& computer, const std::string& report)
{
    std::string r(860, '\0');
    auto u32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&r[at], &v, 4); };  // the test host is LE
    u32(0, static_cast<std::uint32_t>(level));
    r.replace(4, id.size(), id);
    r.replace(37, name.size(), name);
    u32(208, tick);
    u32(212, mask);
    r.replace(216, computer.size(), computer);
    r.replace(730, report.size(), report);
    return r;
}

TEST_F(HandOverTest, RecordEqualsTheOffsetTableAndAnotherProcessReadsItBack)
{
    writer.level = 3;
    ASSERT_TRUE(writer.writeSharedMem(nullptr, LoginInfo::kTovaRecordName));
    const std::string bytes = TempDir::read(recordFile("QXTova_LoginUser_Information"));
    EXPECT_EQ(bytes, recordByTable(3, "u1", "User One", writer.loginTick, 0x30801, "pc1", "rep"));

    const std::uint32_t tick = writer.loginTick;
    HandOverChild reader = HandOverChild::start(
        [tick] {
            LoginInfo info(nullptr, nullptr);
            info.password = "stale";
            return info.openLoginSharedMem() && info.level == 3 && info.userId == "u1" && info.userName == "User One"
                   && info.password.empty() && info.permissions == 0x30801 && info.computerName == "pc1"
                   && info.report == "rep" && info.loginTick == tick && info.dicomSaveMode == 0 && info.sendTo.empty()
                   && info.useAntAutoSave && !info.useAnnotationSave && !info.useShutterSave && !info.useSearch
                   && !info.useConfig && !info.enableExcludeSpecifiedStudies && !info.useStudyComment;
        },
        false);
    EXPECT_TRUE(reader.answer());
    EXPECT_EQ(reader.wait(), 0);
}

TEST_F(HandOverTest, TextsAreCutToTheirFieldsAtCharacterBoundaries)
{
    struct Case {
        std::string id;
        std::string computer;
        std::string expectedId;
        std::string expectedComputer;
    };
    const std::string kana = "\xe3\x81\x82";  // one character, three bytes
    const Case cases[] = {
        {std::string(40, 'a'), "pc", std::string(32, 'a'), "pc"},
        {std::string(31, 'b') + kana, "pc", std::string(31, 'b'), "pc"},
        {std::string(29, 'c') + kana, "pc", std::string(29, 'c') + kana, "pc"},
        {"u", std::string(600, 'p'), "u", std::string(512, 'p')},
    };
    for (const Case& c : cases) {
        writer.userId = c.id;
        writer.computerName = c.computer;
        ASSERT_TRUE(writer.writeSharedMem(nullptr, "Cut"));
        LoginInfo info(nullptr, nullptr);
        ASSERT_TRUE(info.openSharedMem("Cut"));
        EXPECT_EQ(info.userId, c.expectedId);
        EXPECT_EQ(info.computerName, c.expectedComputer);
        const std::string bytes = TempDir::read(recordFile("Cut"));
        EXPECT_EQ(bytes.substr(78, 129), std::string(129, '\0')) << "password field";
    }
}

TEST_F(HandOverTest, RecordsNotSafeOrAliveAreAbsent)
{
    LoginInfo reader(nullptr, nullptr);
    EXPECT_FALSE(reader.openLoginSharedMem()) << "none";
    ASSERT_TRUE(writer.writeSharedMem(nullptr, LoginInfo::kTovaRecordName));
    const std::string file = recordFile("QXTova_LoginUser_Information");
    EXPECT_TRUE(reader.openLoginSharedMem());

    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_FALSE(reader.openLoginSharedMem()) << "mode 0644";
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(reader.openLoginSharedMem()) << "another uid";
        ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
    }
    EXPECT_TRUE(reader.openLoginSharedMem());

    // A symbolic link under the name, to a live record.
    ASSERT_TRUE(writer.writeSharedMem(nullptr, "Elsewhere"));
    fs::create_symlink(recordFile("Elsewhere"), recordFile("Linked"));
    EXPECT_FALSE(reader.openSharedMem("Linked")) << "symbolic link";

    // 100 bytes, even with a holder of the lock.
    int fd = ::open(recordFile("Short").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 100), 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(reader.openSharedMem("Short")) << "100 bytes";
    ::close(fd);

    // The writer killed with SIGKILL leaves its file, but no live writer.
    HandOverChild dead = HandOverChild::start(
        [this] {
            writer.userId = "dead";
            return writer.writeSharedMem(nullptr, "Killed");
        },
        true);
    ASSERT_TRUE(dead.answer());
    EXPECT_TRUE(reader.openSharedMem("Killed"));
    ::kill(dead.pid, SIGKILL);
    EXPECT_EQ(dead.wait(), 128 + SIGKILL);
    EXPECT_TRUE(fs::exists(recordFile("Killed")));
    EXPECT_FALSE(reader.openSharedMem("Killed")) << "dead writer";
}

TEST_F(HandOverTest, ExitMarksAcrossProcesses)
{
    LoginInfo closer(nullptr, nullptr);
    EXPECT_TRUE(closer.isClientGoingToExit()) << "missing counts as going";
    EXPECT_FALSE(closer.setExitOnClient());
    ASSERT_TRUE(writer.writeSharedMem(nullptr, LoginInfo::kClientRecordName));
    EXPECT_FALSE(closer.isClientGoingToExit());

    HandOverChild setter = HandOverChild::start(
        [] {
            LoginInfo other(nullptr, nullptr);
            return other.setExitOnClient();
        },
        false);
    EXPECT_TRUE(setter.answer());
    EXPECT_EQ(setter.wait(), 0);
    EXPECT_TRUE(closer.isClientGoingToExit());
    // A new write starts over with the mark clear.
    ASSERT_TRUE(writer.writeSharedMem(nullptr, LoginInfo::kClientRecordName));
    EXPECT_FALSE(closer.isClientGoingToExit());
    // The writer's record goes with it.
    writer.writeSharedMem(nullptr, "Other");
    EXPECT_TRUE(closer.isClientGoingToExit());
}

TEST_F(HandOverTest, EveryOperationNamesTheRecordWithTheInstanceKey)
{
    const std::string key(32, 'a');
    writer.instanceKey = key;
    ASSERT_TRUE(writer.writeSharedMem(nullptr, LoginInfo::kTovaRecordName));
    EXPECT_TRUE(fs::exists(recordFile(std::string("QXTova_LoginUser_Information") + key)));
    EXPECT_FALSE(fs::exists(recordFile("QXTova_LoginUser_Information")));
    NamedSharedMemory keyBlock;
    EXPECT_TRUE(keyBlock.open(key, 1, false));

    LoginInfo plain(nullptr, nullptr);
    EXPECT_FALSE(plain.openLoginSharedMem()) << "another instance's record";
    LoginInfo same(nullptr, nullptr);
    same.instanceKey = key;
    EXPECT_TRUE(same.openLoginSharedMem());
    EXPECT_FALSE(same.isTovaGoingToExit());
    EXPECT_TRUE(same.setExitOnTova());
    EXPECT_TRUE(same.isTovaGoingToExit());
    EXPECT_TRUE(plain.isTovaGoingToExit()) << "no record of its own instance";
}

} // namespace
