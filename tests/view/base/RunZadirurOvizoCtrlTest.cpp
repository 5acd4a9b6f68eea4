#include "view/base/RunZadirurOvizoCtrl.h"

#include "settings/config/CommandCaptions.h"
#include "settings/config/ConfHost.h"
#include "settings/config/QXImageConf.h"
#include "settings/IniFileManager.h"
#include "util/Messages.h"
#include "view/base/ViewConfTables.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(RunZadirurOvizo, EntryTextsAndSeriesRanges)
{
    struct Case {
        const char* text;
        bool parses;
        const char* name;
        const char* command;
        int min, max;
    };
    const Case cases[] = {
        {" Volume , CMD1 ", true, "Volume", "CMD1", 1, 1},
        {"A,B,2", true, "A", "B", 2, 2},
        {"A,B,2-", true, "A", "B", 2, 0},
        {"A,B,-3", true, "A", "B", 1, 3},
        {"A,B,3-2", true, "A", "B", 3, 3},
        {"A,B, 2 - 5 ", true, "A", "B", 2, 5},
        {"A,B,0", true, "A", "B", 1, 1},
        {"A,B,x", true, "A", "B", 1, 1},
        {"A,B,99999999999999-", true, "A", "B", 1000000, 0},
        {"A", false, "", "", 1, 1},
        {"", false, "", "", 1, 1},
    };
    for (const Case& c : cases) {
        RunZadirurOvizo e;
        ASSERT_EQ(e.parse(c.text), c.parses) << c.text;
        if (!c.parses)
            continue;
        EXPECT_EQ(e.name, c.name) << c.text;
        EXPECT_EQ(e.command, c.command) << c.text;
        EXPECT_EQ(e.minSeries, c.min) << c.text;
        EXPECT_EQ(e.maxSeries, c.max) << c.text;
    }
}

TEST(RunZadirurOvizoCtrl, AMissingKeyEndsTheEntries)
{
    TempDir dir;
    dir.write("AzeLink.ini", "[CALL]\nVP=/opt/ws/run\nLIST=/tmp/list.ini\n"
                             "[COMMAND]\n1=First,C1\n2=Second,C2,2-\n4=Fourth,C4\n");
    util::initMessageTable("en");
    RunZadirurOvizoCtrl ctrl;
    ctrl.load(dir.path().string() + "/");
    EXPECT_TRUE(ctrl.isEnabled());
    ASSERT_EQ(ctrl.getCount(), 2);
    EXPECT_EQ(ctrl.getName(0), "First");
    EXPECT_EQ(ctrl.getName(1), "Second");
    EXPECT_EQ(ctrl.getProgramPath(), "/opt/ws/run");
    EXPECT_EQ(ctrl.getListPath(), "/tmp/list.ini");
    EXPECT_EQ(ctrl.getName(2), "Unassigned");
    EXPECT_EQ(ctrl.getName(-1), util::getMessage(2670));
    EXPECT_EQ(ctrl.getEntry(2), nullptr);
}

TEST(RunZadirurOvizoCtrl, NoEntriesWithoutTheProgramOrTheListFile)
{
    const char* const files[] = {
        nullptr,
        "[CALL]\nVP=/opt/ws/run\n[COMMAND]\n1=First,C1\n",
        "[CALL]\nLIST=/tmp/list.ini\n[COMMAND]\n1=First,C1\n",
        "[CALL]\nVP=/opt/ws/run\nLIST=/tmp/list.ini\n[COMMAND]\n1=Only a name\n2=Second,C2\n",
    };
    for (const char* text : files) {
        TempDir dir;
        if (text)
            dir.write("AzeLink.ini", text);
        RunZadirurOvizoCtrl ctrl;
        ctrl.load(dir.path().string() + "/");
        EXPECT_FALSE(ctrl.isEnabled()) << (text ? text : "no file");
        EXPECT_EQ(ctrl.getCount(), 0);
    }
    // A second load empties what the first read.
    TempDir dir;
    dir.write("AzeLink.ini", "[CALL]\nVP=a\nLIST=b\n[COMMAND]\n1=First,C1\n");
    RunZadirurOvizoCtrl ctrl;
    ctrl.load(dir.path().string() + "/");
    ASSERT_EQ(ctrl.getCount(), 1);
    std::filesystem::remove(dir / "AzeLink.ini");
    ctrl.load(dir.path().string() + "/");
    EXPECT_EQ(ctrl.getCount(), 0);
    EXPECT_FALSE(ctrl.isEnabled());
}

class ProgramFolderHost : public ConfHost {
public:
    explicit ProgramFolderHost(const TempDir& dir) :
        program(dir.path().string() + "/program/"), work(dir.path().string() + "/work/")
    {
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(work);
    }
    IniFile* getIniFile(int kind) override { return kind == 0 ? &common : (kind == 1 ? &startup : nullptr); }
    int getUserLevel() override { return 0; }
    std::string getProgramFolder() override { return program; }
    std::string getWorkFolder(const std::string&) override { return work; }
    std::string getMediumRoot() override { return {}; }

    IniFileManager common;
    IniFileManager startup;
    std::string program;
    std::string work;
};

TEST(RunZadirurOvizoCtrl, TheSettingsMakeAndLoadItFromTheProgramFolder)
{
    TempDir dir;
    ProgramFolderHost host(dir);
    dir.write("program/AzeLink.ini", "[CALL]\nVP=a\nLIST=b\n[COMMAND]\n1=First,C1\n");
    {
        QXImageConf conf;
        conf.setHost(&host);
        ASSERT_TRUE(conf.load());
        EXPECT_EQ(RunZadirurOvizoCtrl::of(conf), nullptr);  // no factory yet
    }
    const ConfTableFactories::Factory before = ConfTableFactories::set(ConfTableId::zadirurOvizo, {});
    registerViewConfTables();
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    RunZadirurOvizoCtrl* ctrl = RunZadirurOvizoCtrl::of(conf);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->getName(0), "First");
    // The command captions of the links read the list's labels.
    std::string caption;
    ASSERT_TRUE(conf.getCommandText(caption, 34177));
    EXPECT_EQ(caption, "First");
    ASSERT_TRUE(conf.getCommandText(caption, 34178));
    EXPECT_EQ(caption, util::getMessage(2670));
    CommandCaptions::setLinkLabels({});
    ConfTableFactories::set(ConfTableId::zadirurOvizo, before);
}

} // namespace
