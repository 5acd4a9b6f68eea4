#include "QXImageConfTestHost.h"

#include "settings/config/SettingsIo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = TempDir::read(e.path());
    }
    return files;
}

std::string viewerValue(const QXImageConf& conf)
{
    return conf.getIniFile() ? conf.getIniFile()->getValue("T", "FROM", "") : "?";
}

TEST(QXImageConfIniChoice, ReadsTheWorkFolderFirstAndOnlyEverWritesIt)
{
    // Which places hold a QXUser.ini, and which content is read.
    struct Case {
        bool work, root, other, program;
        const char* read;  // "" for none: the legacy import on an empty ini
    };
    const Case cases[] = {
        {true, true, true, true, "work"},    {false, true, true, true, "root"},
        {false, false, true, true, "other"}, {false, false, false, true, "program"},
        {false, true, false, true, "root"},  {false, false, false, false, ""},
        {true, false, false, false, "work"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ConfTestHost host(dir);
        if (c.work)
            dir.write("work/QXUser.ini", "[T]\nFROM=work\n");
        if (c.root)
            dir.write("medium/QXUser.ini", "[T]\nFROM=root\n");
        if (c.other)
            dir.write("medium/OTHER/QXUser.ini", "[T]\nFROM=other\n");
        if (c.program)
            dir.write("medium/program/QXUser.ini", "[T]\nFROM=program\n");
        const auto mediumBefore = snapshot(dir / "medium");
        {
            QXImageConf conf;
            conf.setHost(&host);
            ASSERT_TRUE(conf.load());
            EXPECT_EQ(viewerValue(conf), c.read) << c.read;
            conf.getIniFile()->setValue("T", "SAVED", "1");
            EXPECT_TRUE(conf.save(""));
        }
        EXPECT_EQ(snapshot(dir / "medium"), mediumBefore) << c.read;
        const std::string written = TempDir::read(dir / "work/QXUser.ini");
        EXPECT_NE(written.find("SAVED=1"), std::string::npos) << c.read;
        if (*c.read) {
            EXPECT_NE(written.find(std::string("FROM=") + c.read), std::string::npos) << c.read;
        }
    }
}

TEST(QXImageConfIniChoice, AFurtherPathGetsACopyAndTheIniKeepsItsOwnFile)
{
    TempDir dir;
    ConfTestHost host(dir);
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    conf.getIniFile()->setValue("T", "K", "1");
    const fs::path further = dir / "export/copy.ini";
    EXPECT_TRUE(conf.save(further.string()));
    EXPECT_NE(TempDir::read(further).find("K=1"), std::string::npos);
    conf.getIniFile()->setValue("T", "K", "2");
    EXPECT_TRUE(conf.save(""));
    EXPECT_NE(TempDir::read(dir / "work/QXUser.ini").find("K=2"), std::string::npos);
    EXPECT_NE(TempDir::read(further).find("K=1"), std::string::npos);  // not the ini's file
}

// A viewer ini whose writes fail, as a full disk would.
class FailingIni : public IniFileManager {
protected:
    bool writeFile(const std::string&, const std::string&, FileError& error) override
    {
        error.step = "write";
        error.cause = 13;
        return false;
    }
};

class FailingConf : public QXImageConf {
public:
    bool failing = false;

protected:
    std::unique_ptr<IniFileManager> makeIni() const override
    {
        if (failing)
            return std::make_unique<FailingIni>();
        return QXImageConf::makeIni();
    }
};

TEST(QXImageConfIniChoice, AFailedSaveReportsFalseAndLeavesThePreviousFile)
{
    TempDir dir;
    ConfTestHost host(dir);
    dir.write("work/QXUser.ini", "[T]\nFROM=work\n");
    FailingConf conf;
    conf.failing = true;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    conf.getIniFile()->setValue("T", "FROM", "changed");
    EXPECT_FALSE(conf.save(""));
    EXPECT_EQ(TempDir::read(dir / "work/QXUser.ini"), "[T]\nFROM=work\n");
}

TEST(QXImageConfIniChoice, AReloadedFileIsReadButNeverWrittenBack)
{
    TempDir dir;
    ConfTestHost host(dir);
    dir.write("work/QXUser.ini", "[T]\nFROM=work\nOLD=1\n");
    const fs::path imported = dir.write("import/other.ini", "[T]\nFROM=import\n");
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    conf.reloadIniFile(imported.string());
    EXPECT_EQ(viewerValue(conf), "import");
    EXPECT_FALSE(conf.getIniFile()->hasKey("T", "OLD"));
    EXPECT_TRUE(conf.save(""));
    EXPECT_EQ(TempDir::read(imported), "[T]\nFROM=import\n");
    EXPECT_NE(TempDir::read(dir / "work/QXUser.ini").find("FROM=import"), std::string::npos);
    // A path that does not open: an empty ini, defaults everywhere.
    conf.reloadIniFile((dir / "none.ini").string());
    EXPECT_EQ(viewerValue(conf), "");
}

TEST(QXImageConfServerPath, AUserOfLevelThreeWithoutTheStoreCannotLoad)
{
    TempDir dir;
    ConfTestHost host(dir);
    host.level = 3;  // standalone: no requester
    QXImageConf conf;
    conf.setHost(&host);
    EXPECT_FALSE(conf.load());
    EXPECT_EQ(conf.getIniFile(), nullptr);
}

TEST(QXImageConfServerPath, UploadsForLevelThreeAndStoresLocallyWithoutARequester)
{
    TempDir dir;
    ConfTestHost host(dir);
    host.level = 4;
    host.requester = true;
    host.startup.setValue("MONITOR", "SEGMENT", "seg");
    host.userSettings = [] {
        auto ini = std::make_unique<IniFileManager>();
        ini->setValue("T", "FROM", "store");
        return std::unique_ptr<IniFile>(std::move(ini));
    };
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    EXPECT_EQ(conf.segment, "seg");
    EXPECT_EQ(viewerValue(conf), "store");
    EXPECT_TRUE(conf.save(""));
    EXPECT_EQ(host.uploads, 1);
    EXPECT_FALSE(fs::exists(dir / "work/QXUser.ini"));
    host.uploadResult = false;
    EXPECT_FALSE(conf.save(""));  // the failed upload is the result

    // The same user once the requester is gone stores to the work folder.
    host.requester = false;
    EXPECT_TRUE(conf.save(""));
    EXPECT_NE(TempDir::read(dir / "work/QXUser.ini").find("FROM=store"), std::string::npos);
}

TEST(QXImageConfServerPath, AFailedReloadOfTheDefaultsKeepsTheOldValues)
{
    TempDir dir;
    ConfTestHost host(dir);
    dir.write("work/QXUser.ini", "[T]\nFROM=work\n[OVERLAY]\nSCALE_HORZ=77\n");
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    IniFile* before = conf.getIniFile();
    EXPECT_FALSE(conf.reloadUserIni());
    EXPECT_EQ(conf.getIniFile(), before);
    EXPECT_EQ(viewerValue(conf), "work");
    EXPECT_EQ(conf.overlayScaleHorz, 77);
}

TEST(QXImageConfServerPath, SharedSettingsReplaceOnlyWithANewerMente)
{
    struct Case {
        const char* own;
        const char* shared;
        bool copied;
    };
    const Case cases[] = {{"3", "3", false}, {"3", "4", true}, {"", "1", true}, {"5", "x", false}};
    for (const Case& c : cases) {
        TempDir dir;
        ConfTestHost host(dir);
        host.requester = true;
        dir.write("work/QXUser.ini", std::string("[file]\nmente=") + c.own + "\n[T]\nFROM=work\n");
        host.shared = [&c] {
            auto ini = std::make_unique<IniFileManager>();
            ini->setValue("file", "mente", c.shared);
            ini->setValue("T", "FROM", "shared");
            return ini;
        };
        QXImageConf conf;
        conf.setHost(&host);
        ASSERT_TRUE(conf.load());
        EXPECT_EQ(host.sharedName, "QXUserAll.ini");
        EXPECT_EQ(viewerValue(conf), c.copied ? "shared" : "work") << c.own << "/" << c.shared;
    }
}

TEST(QXImageConfServerPath, ABrokenSharedReplyIsSkipped)
{
    TempDir dir;
    ConfTestHost host(dir);
    host.requester = true;
    dir.write("work/QXUser.ini", "[T]\nFROM=work\n");
    host.shared = []() -> std::unique_ptr<IniFileManager> { throw std::runtime_error("broken reply"); };
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    EXPECT_EQ(viewerValue(conf), "work");
}

TEST(QXImageConfClientIni, TheSearchModalityIsReadOnlyWithItsSwitch)
{
    TempDir dir;
    ConfTestHost host(dir);
    dir.write("medium/program/QXClient_User.ini", "[SEARCH]\nCONVMODALITY=true\nSEARCH_MODALITY=CT|CT,CTX\n");
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    EXPECT_EQ(conf.searchModality, "CT|CT,CTX");
    dir.write("medium/program/QXClient_User.ini", "[SEARCH]\nCONVMODALITY=false\nSEARCH_MODALITY=CT|CT\n");
    QXImageConf off;
    off.setHost(&host);
    ASSERT_TRUE(off.load());
    EXPECT_EQ(off.searchModality, "");
}

TEST(QXImageConfMount, TheMediumRootIsTheMountPointOfTheProgram)
{
    const std::string root = ConfHost::mountPointOf("/proc/self");
    EXPECT_EQ(root, "/proc/");
    EXPECT_EQ(ConfHost::mountPointOf("/"), "/");
}

} // namespace
