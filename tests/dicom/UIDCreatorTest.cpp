// UIDs and serial counters: the counter file in the work folder, wrapping,
// the prefix from the settings, refused settings, and many threads and two
// processes drawing from one counter file at once.
#include "TempDir.h"

#include "dicom/UIDCreator.h"
#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::tm makeTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

std::string counterValue(const std::filesystem::path& file, const char* key)
{
    IniFileManager ini;
    ini.openFile(file.c_str(), 0);
    std::string value = ini.getValue("SERIAL", key, "");
    ini.clear();
    return value;
}

class UIDCreatorTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(creator.initialize(UIDCreator::kDefaultHospitalCode, UIDCreator::kDefaultTerminalId,
                                       UIDCreator::kDefaultProductNumber, tmp.path()));
    }
    void store(const char* key, const std::string& value)
    {
        tmp.write("QXSerial.ini", std::string("[SERIAL]\r\n") + key + "=" + value + "\r\n");
    }
    UIDCreator creator;
};

TEST_F(UIDCreatorTest, FirstUseStartsEveryCounterAtOneInTheWorkFolder)
{
    EXPECT_EQ(creator.getSerialFilePath(), tmp / "QXSerial.ini");
    EXPECT_EQ(creator.nextInstanceSerial(), 1);
    EXPECT_EQ(creator.nextSeriesSerial(), 1);
    EXPECT_EQ(creator.nextPrintSerial(), 1);
    EXPECT_EQ(creator.nextInstanceSerial(), 2);
    EXPECT_EQ(counterValue(tmp / "QXSerial.ini", "SOP"), "2");
    EXPECT_EQ(counterValue(tmp / "QXSerial.ini", "SERIES"), "1");
    EXPECT_EQ(counterValue(tmp / "QXSerial.ini", "PRINT"), "1");
}

TEST_F(UIDCreatorTest, CountersWrapAtTheirLimits)
{
    struct Case {
        const char* key;
        const char* stored;
        int next;
    };
    const Case cases[] = {
        {"SOP", "99999", 1}, {"SOP", "99998", 99999}, {"SERIES", "99999", 1}, {"PRINT", "999", 1},
        {"PRINT", "998", 999}, {"SOP", "-5", -4}, {"SOP", "150000", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        store(c.key, c.stored);
        const std::string key = c.key;
        const int n = key == "SOP" ? creator.nextInstanceSerial()
                                   : key == "SERIES" ? creator.nextSeriesSerial() : creator.nextPrintSerial();
        EXPECT_EQ(n, c.next);
    }
}

TEST_F(UIDCreatorTest, UIDsFromThePrefixTimeAndSerial)
{
    EXPECT_EQ(creator.getImplementationClassUID(),
              std::string(UIDCreator::kDefaultOrganisationRoot) + "." + UIDCreator::kDefaultProductNumber);
    EXPECT_EQ(creator.getUIDPrefix(), creator.getImplementationClassUID() + ".1020000000");
    store("SERIES", "11");
    const std::tm t = makeTime(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(creator.createSeriesUID(t), creator.getUIDPrefix() + ".2.20240305140709.12");
    store("SOP", "99998");
    const std::string sop = creator.createSOPInstanceUID(t);
    EXPECT_EQ(sop, creator.getUIDPrefix() + ".3.20240305140709.99999");
    EXPECT_EQ(sop.size(), 62u);
    EXPECT_TRUE(UIDCreator::isValidUID(sop));
}

TEST_F(UIDCreatorTest, SettingsThatWouldMakeInvalidUIDsAreRefused)
{
    struct Case {
        const char* hospital;
        const char* terminal;
        const char* product;
        const char* root;
    };
    const Case cases[] = {
        {"20A00", "000", "10000001", UIDCreator::kDefaultOrganisationRoot},
        {"20000", "0.1", "10000001", UIDCreator::kDefaultOrganisationRoot},
        {"2000000000000", "000", "10000001", UIDCreator::kDefaultOrganisationRoot},
        {"20000", "000", "0100", UIDCreator::kDefaultOrganisationRoot},
        {"20000", "000", "", UIDCreator::kDefaultOrganisationRoot},
        {"20000", "000", "10000001", "1.02.3"},
        {"20000", "000", "10000001", "1..2"},
        {"20000", "000", "10000001", "1.2.840.99999.99999.99999.99999.9"},
    };
    const std::string prefix = creator.getUIDPrefix();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hospital) + " " + c.terminal + " " + c.product + " " + c.root);
        EXPECT_FALSE(creator.initialize(c.hospital, c.terminal, c.product, tmp.path(), c.root));
        EXPECT_FALSE(creator.getLastError().empty());
        EXPECT_EQ(creator.getUIDPrefix(), prefix);
    }
}

TEST_F(UIDCreatorTest, SettingsGiveTheParts)
{
    IniFileManager common, startup;
    common.setValue("UID", "HOSPITAL_CODE", "123");
    common.setValue("UID", "ORGANIZATION_ROOT", "1.2.3.4");
    common.setValue("UID", "PRODUCT_NUMBER", "77");
    startup.setValue("UID", "TERMINAL_ID", "9");
    ASSERT_TRUE(creator.initializeFromSettings(&common, &startup, tmp.path()));
    EXPECT_EQ(creator.getUIDPrefix(), "1.2.3.4.77.101239");
    ASSERT_TRUE(creator.initializeFromSettings(nullptr, nullptr, tmp.path()));
    EXPECT_EQ(creator.getUIDPrefix(), std::string(UIDCreator::kDefaultOrganisationRoot) + "." +
                                          UIDCreator::kDefaultProductNumber + ".1020000000");
    common.clear();
    startup.clear();
}

TEST_F(UIDCreatorTest, AnUnreadableOrUnwritableCounterHandsOutNothing)
{
    store("SOP", "abc");
    EXPECT_EQ(creator.createSOPInstanceUID(makeTime(2024, 1, 1, 0, 0, 0)), "");
    EXPECT_NE(creator.getLastError().find("SOP"), std::string::npos);
    EXPECT_EQ(counterValue(tmp / "QXSerial.ini", "SOP"), "abc");

    const auto notAFolder = tmp.write("file", "x");
    ASSERT_TRUE(creator.initialize("20000", "000", "10000001", notAFolder));
    EXPECT_EQ(creator.nextSeriesSerial(), 0);
    EXPECT_FALSE(creator.getLastError().empty());
}

// A folder in memory for the many counter steps (each one is flushed to disk).
class MemoryFolder {
public:
    MemoryFolder()
    {
        char name[] = "/dev/shm/qxuidXXXXXX";
        if (::mkdtemp(name))
            path = name;
    }
    ~MemoryFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// 8 threads in each of 2 processes make 100,000 UIDs of one fixed time, half
// SOP and half series UIDs: only the counters can keep them apart.
TEST(UIDCreatorConcurrencyTest, ThreadsAndProcessesNeverShareAUID)
{
    MemoryFolder memory;
    TempDir disk;
    const std::filesystem::path folder = memory.path.empty() ? disk.path() : memory.path;
    constexpr int kThreads = 8;
    constexpr int kPerThread = 6250;
    const std::tm t = makeTime(2024, 3, 5, 14, 7, 9);

    auto work = [&](const std::filesystem::path& out) {
        UIDCreator creator;
        if (!creator.initialize("20000", "000", "10000001", folder))
            return false;
        std::vector<std::vector<std::string>> made(kThreads);
        {
            std::vector<std::jthread> threads;
            for (int i = 0; i < kThreads; ++i)
                threads.emplace_back([&, i] {
                    for (int n = 0; n < kPerThread; ++n)
                        made[i].push_back(n % 2 ? creator.createSeriesUID(t) : creator.createSOPInstanceUID(t));
                });
        }
        std::ofstream file(out);
        for (const auto& list : made)
            for (const auto& uid : list)
                file << uid << "\n";
        return static_cast<bool>(file);
    };

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(work(disk / "child.txt") ? 0 : 1);
    ASSERT_TRUE(work(disk / "parent.txt"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::set<std::string> all;
    std::size_t count = 0;
    for (const char* name : {"parent.txt", "child.txt"}) {
        std::ifstream in(disk / name);
        for (std::string line; std::getline(in, line); ++count) {
            EXPECT_TRUE(UIDCreator::isValidUID(line)) << line;
            all.insert(line);
        }
    }
    EXPECT_EQ(count, 100000u);
    EXPECT_EQ(all.size(), count);
    EXPECT_EQ(counterValue(folder / "QXSerial.ini", "SOP"), "50000");
    EXPECT_EQ(counterValue(folder / "QXSerial.ini", "SERIES"), "50000");
}

} // namespace
