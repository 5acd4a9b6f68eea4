#include "util/CodePage.h"
#include "util/SystemUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// What Python's socket module gives for the host's address; empty when it
// cannot resolve the name.
std::string pythonHostAddress()
{
    FILE* pipe = ::popen("/usr/bin/python3 -c 'import socket\n"
                         "try:\n"
                         "    print(socket.gethostbyname(socket.gethostname()))\n"
                         "except OSError:\n"
                         "    print()' 2>/dev/null",
                         "r");
    if (!pipe)
        return "?";
    char line[256] = {};
    std::string out = std::fgets(line, sizeof line, pipe) ? line : "?";
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace

TEST(SystemUtil, ModulePaths)
{
    const std::string path = util::getModulePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(fs::path(path).is_absolute());
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));

    const std::string folder = util::getModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder + fs::path(path).filename().string(), path);
    EXPECT_EQ(util::getModuleFolder("lang/en/QXImage.ini"), folder + "lang/en/QXImage.ini");
    EXPECT_TRUE(fs::is_directory(folder));

    EXPECT_EQ(util::getModuleName(), "qx_util_tests");
}

TEST(SystemUtil, ErrorTexts)
{
    EXPECT_EQ(util::getSystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(util::getSystemErrorText(EACCES), "Permission denied");
    EXPECT_EQ(util::getSystemErrorText(999999), "");
    errno = ENOENT;
    EXPECT_EQ(util::getLastErrorText(), "No such file or directory");
}

TEST(SystemUtil, ExceptionMessage)
{
    EXPECT_EQ(util::getExceptionMessage(nullptr), "");
    const std::runtime_error shortError("disk full");
    EXPECT_EQ(util::getExceptionMessage(&shortError), "disk full");
    // 100 characters of three bytes: cut to whole characters within 255 bytes.
    std::string japanese;
    for (int i = 0; i < 100; ++i)
        japanese += "検";
    const std::runtime_error longError(japanese);
    const std::string cut = util::getExceptionMessage(&longError);
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_TRUE(util::isValidUtf8(cut));
    const std::runtime_error ascii(std::string(300, 'x'));
    EXPECT_EQ(util::getExceptionMessage(&ascii), std::string(255, 'x'));
}

TEST(SystemUtil, LocalAddressAgreesWithPython)
{
    const std::string want = pythonHostAddress();
    ASSERT_NE(want, "?") << "python3 did not run";
    EXPECT_EQ(util::getLocalIPAddress(), want);
}

TEST(SystemUtil, StartUpValues)
{
    util::setCacheFolder("/tmp/work/Cache/");
    EXPECT_EQ(util::getCacheFolder(), "/tmp/work/Cache/");
    util::setCacheFolder(nullptr);
    EXPECT_EQ(util::getCacheFolder(), "");

    EXPECT_EQ(util::getTempFileMode(), 0);  // until the start-up stores one
    util::setTempFileMode(2);
    EXPECT_EQ(util::getTempFileMode(), 2);
    util::setTempFileMode(0);

    EXPECT_FALSE(util::isCommonDbUsed());
    util::setCommonDbOptions(true, false);
    EXPECT_TRUE(util::isCommonDbUsed());
    EXPECT_FALSE(util::isCommonDbUserLayout());
    util::setCommonDbOptions(false, false);
}
