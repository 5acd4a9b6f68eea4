#include "util/Logger.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string dayFile(const Logger& log) { return log.dayFilePath(Logger::today()); }

const std::string kIndent(58, ' ');

} // namespace

TEST_F(TempDirTest, LevelsAndRecordFormat)
{
    struct Case {
        int outputLevel;
        std::string written;  // the levels of -1, 0, 1, 2, 3 that appear
    };
    const Case cases[] = {{1, "PMWE"}, {2, "WE"}, {-1, "PDMWE"}, {0, "PDMWE"}, {3, "E"}};
    for (const auto& c : cases) {
        const std::string folder = (tmp / ("lv" + std::to_string(c.outputLevel))).string();
        Logger log(c.outputLevel, folder.c_str(), "QXImage", 30);
        for (int level = -1; level <= 3; ++level)
            log.write(level, "m");
        std::string seen;
        for (const auto& line : lines(TempDir::read(dayFile(log))))
            seen += line.at(line.find_first_not_of(' ', 22));  // first letter of the level name
        EXPECT_EQ(seen, c.written) << c.outputLevel;
    }
}

TEST_F(TempDirTest, HeaderTagsAndContinuationLines)
{
    const std::string folder = (tmp / "log").string();
    Logger log(0, (folder + "  ").c_str(), "QXImage ", 30);
    EXPECT_EQ(log.getFilePrefix(), "QXImage");
    log.write(Logger::kDebug, "first\nsecond");
    log.write(Logger::kError, "x", "ThisTagIsLongerThan23Chars");
    log.writeFormat(Logger::kWarning, "n=%d %s", 7, "患者");

    const auto got = lines(TempDir::read(dayFile(log)));
    ASSERT_EQ(got.size(), 4u);
    const std::string pid = "PID[" + std::to_string(::getpid()) + "]";
    const std::regex date(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d : )");
    for (int i : {0, 2, 3})
        EXPECT_TRUE(std::regex_search(got[static_cast<std::size_t>(i)].substr(0, 22), date)) << got[static_cast<std::size_t>(i)];
    EXPECT_EQ(got[0].substr(19), " :   DEBUG : " + std::string(23 - pid.size(), ' ') + pid + " : first");
    EXPECT_EQ(got[0].find("first"), 58u);
    EXPECT_EQ(got[1], kIndent + "second");
    EXPECT_EQ(got[2].substr(19), " :   ERROR : ThisTagIsLongerThan23Chars : x");
    EXPECT_EQ(got[3].substr(19, 13), " : WARNING : ");
    EXPECT_TRUE(got[3].ends_with(" : n=7 患者"));

    // Patient data: the folder and the file are private.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dayFile(log)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(TempDirTest, EmptyFolderWritesNothing)
{
    Logger log(0, "", "QXImage", 30);
    log.write(Logger::kError, "dropped");
    EXPECT_FALSE(fs::exists(log.dayFilePath(Logger::today())));
}

TEST_F(TempDirTest, FailedOpenIsRetriedByLaterRecords)
{
    const std::string folder = (tmp / "blocked").string();
    tmp.write("blocked", "a file where the folder should be");
    Logger log(0, folder.c_str(), "QXImage", 30);
    log.write(Logger::kError, "dropped");
    fs::remove(tmp / "blocked");
    fs::create_directory(tmp / "blocked");
    log.write(Logger::kError, "written");
    const auto got = lines(TempDir::read(dayFile(log)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].ends_with(" : written"));
}

TEST_F(TempDirTest, SubLoggersAreOwned)
{
    Logger log(0, (tmp / "main").string().c_str(), "QXImage", 30);
    Logger* wado = log.createWadoLogger(0, (tmp / "wado").string().c_str(), "WADO", 30);
    ASSERT_EQ(wado, log.wadoLogger.get());
    wado->write(Logger::kMessage, "request");
    EXPECT_EQ(lines(TempDir::read(wado->dayFilePath(Logger::today()))).size(), 1u);
    EXPECT_NE(log.createQidoLogger(0, "", "QIDO", 30), nullptr);
}

TEST_F(TempDirTest, OldFilesPastKeepDaysAreDeleted)
{
    const year_month_day today{year(2024), March, day(31)};
    const char* names[] = {
        "QXImage_20240331.log",  // today
        "QXImage_20240301.log",  // age 30: kept
        "QXImage_20240229.log",  // age 31: deleted
        "QXImage_20230101.log",  // deleted
        "QXImage_20250101.log",  // future: kept
        "QXImage_2024AB01.log",  // not a date
        "QXImage_20241399.log",  // not a date
        "QXImage_20230229.log",  // no such day
        "Other_20200101.log",    // another prefix
        "QXImage_20200101.txt",  // another pattern
        "QXImage_202001011.log", // longer
    };
    for (const char* n : names)
        tmp.write(std::string("log/") + n, "x");
    fs::create_directory(tmp / "log/QXImage_20000101.log");  // a folder is never deleted
    fs::create_directory(tmp / "outside");
    fs::create_symlink(tmp / "outside", tmp / "log/QXImage_20000102.log");

    Logger::removeOldLogFiles((tmp / "log").string(), "QXImage_YYYYMMDD.log", 30, today);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp / "log"))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    const std::vector<std::string> expected = {
        "Other_20200101.log",   "QXImage_20000101.log", "QXImage_20230229.log", "QXImage_20240301.log",
        "QXImage_20240331.log", "QXImage_20241399.log", "QXImage_202001011.log", "QXImage_2024AB01.log",
        "QXImage_20250101.log", "QXImage_20200101.txt",
    };
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(left, sortedExpected);
    EXPECT_TRUE(fs::exists(tmp / "outside"));

    // keep-days 0 keeps everything; a prefix holding "MM" still finds the date.
    Logger::removeOldLogFiles((tmp / "log").string(), "QXImage_YYYYMMDD.log", 0, today);
    EXPECT_TRUE(fs::exists(tmp / "log/QXImage_20240301.log"));
    tmp.write("log/MMDD_20200101.log", "x");
    Logger::removeOldLogFiles((tmp / "log").string(), "MMDD_YYYYMMDD.log", 30, today);
    EXPECT_FALSE(fs::exists(tmp / "log/MMDD_20200101.log"));
}

TEST_F(TempDirTest, ConstructionCleansTheFolder)
{
    const auto old = year_month_day(sys_days(Logger::today()) - days(40));
    Logger probe(0, (tmp / "log").string().c_str(), "QXImage", 30);
    const std::string oldFile = probe.dayFilePath(old);
    tmp.write(fs::path(oldFile).lexically_relative(tmp.path()).string(), "old");
    Logger log(0, (tmp / "log").string().c_str(), "QXImage", 30);
    EXPECT_FALSE(fs::exists(oldFile));
}

// Eight threads in each of two processes append to one day file: every line
// is a whole record or a whole continuation line, and none is lost.
TEST_F(TempDirTest, ThreadsAndProcessesShareOneDayFile)
{
    constexpr int kThreads = 8;
    constexpr int kRecords = 300;
    const std::string folder = (tmp / "shared").string();
    auto run = [&folder] {
        Logger log(0, folder.c_str(), "QXImage", 30);
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log, t] {
                for (int i = 0; i < kRecords; ++i)
                    log.write(Logger::kMessage, "thread " + std::to_string(t) + " record " + std::to_string(i) +
                                                    " " + std::string(200, 'a' + t) + "\ncontinued " +
                                                    std::to_string(t));
            });
    };
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        run();
        ::_exit(0);
    }
    run();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string file = Logger(0, folder.c_str(), "QXImage", 30).dayFilePath(Logger::today());
    const auto got = lines(TempDir::read(file));
    ASSERT_EQ(got.size(), 2u * kThreads * kRecords * 2);
    const std::regex head(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d : MESSAGE : +PID\[(\d+)\] : thread (\d) record \d+ ([a-h]{200}))");
    const std::regex tail(" {58}continued (\\d)");
    std::map<std::string, int> perProcess;
    for (std::size_t i = 0; i < got.size(); i += 2) {
        std::smatch h, c;
        ASSERT_TRUE(std::regex_match(got[i], h, head)) << got[i];
        ASSERT_TRUE(std::regex_match(got[i + 1], c, tail)) << got[i + 1];
        EXPECT_EQ(h[2], c[1]);
        EXPECT_EQ(h[3].str(), std::string(200, static_cast<char>('a' + std::stoi(h[2]))));
        ++perProcess[h[1]];
    }
    ASSERT_EQ(perProcess.size(), 2u);
    for (const auto& [pid, count] : perProcess)
        EXPECT_EQ(count, kThreads * kRecords) << pid;
}

TEST(ProcessLoggerTest, SetIgnoresNullAndClearTakesOnlyTheCurrent)
{
    Logger first(1, "", "a", 0);
    Logger second(1, "", "b", 0);
    Logger::setProcessLogger(&first);
    Logger::setProcessLogger(nullptr);
    EXPECT_EQ(Logger::processLogger(), &first);
    Logger::clearProcessLogger(&second);  // not the current one
    EXPECT_EQ(Logger::processLogger(), &first);
    Logger::setProcessLogger(&second);
    Logger::clearProcessLogger(&second);
    EXPECT_EQ(Logger::processLogger(), nullptr);
}
