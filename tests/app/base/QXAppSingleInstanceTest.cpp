#include "util/SystemUtil.h"

#include "TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <signal.h>

namespace fs = std::filesystem;

namespace {

// Real processes of the application object under one temporary runtime
// folder: the viewer's single-instance mutex is a lock of that folder.
class SingleInstanceTest : public TempDirTest {
protected:
    void SetUp() override
    {
        runtime = tmp / "run";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        probe = util::getModuleFolder("qxapp_probe");
        ASSERT_TRUE(fs::exists(probe)) << probe;
    }

    // A program folder with a start-up ini of the instance.
    std::string programFolder(const std::string& name, const std::string& instance)
    {
        tmp.write(name + "/QXLocal.ini", "[GENERAL]\nINSTANCE=" + instance + "\n");
        return (tmp / name).string();
    }

    void startProbe(QProcess& p, const std::string& folder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
        env.insert("XDG_DATA_HOME", QString::fromStdString((tmp / "data").string()));
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(probe), {QString::fromStdString(folder), "1", "1"});
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    // The first line the probe prints.
    static std::string firstLine(QProcess& p)
    {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(20000))
                break;
        return p.readLine().trimmed().toStdString();
    }

    // Runs a probe to its end: its line and exit code.
    std::pair<std::string, int> runToEnd(const std::string& folder)
    {
        QProcess p;
        startProbe(p, folder);
        std::string line = firstLine(p);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(20000));
        return {line, p.exitCode()};
    }

    fs::path runtime;
    std::string probe;
};

TEST_F(SingleInstanceTest, SecondStartFindsTheFirstAndTheNextAfterAKill)
{
    const std::string folder = programFolder("prog", "");
    QProcess a;
    startProbe(a, folder);
    ASSERT_EQ(firstLine(a), "acquired L_QXIMAGE_LMT");

    auto [b, bCode] = runToEnd(programFolder("prog2", ""));
    EXPECT_EQ(b, "running L_QXIMAGE_LMT");
    EXPECT_EQ(bCode, 3);

    // Another instance runs beside them.
    QProcess x;
    startProbe(x, programFolder("progX", "X"));
    EXPECT_EQ(firstLine(x), "acquired XL_QXIMAGE_LMT");

    // A killed holder leaves nothing behind that blocks the next start.
    ::kill(static_cast<pid_t>(a.processId()), SIGKILL);
    ASSERT_TRUE(a.waitForFinished(20000));
    QProcess c;
    startProbe(c, folder);
    EXPECT_EQ(firstLine(c), "acquired L_QXIMAGE_LMT");

    c.closeWriteChannel();
    x.closeWriteChannel();
    EXPECT_TRUE(c.waitForFinished(20000));
    EXPECT_TRUE(x.waitForFinished(20000));
    EXPECT_EQ(c.exitCode(), 0);
}

TEST_F(SingleInstanceTest, UnusableRuntimeFolderIsAnErrorNotARunningInstance)
{
    tmp.write("run/qxv", "a file where the folder belongs");
    auto [line, code] = runToEnd(programFolder("prog", ""));
    EXPECT_EQ(line.rfind("error failed to create mutex L_QXIMAGE_LMT", 0), 0u) << line;
    EXPECT_EQ(code, 2);
}

} // namespace
