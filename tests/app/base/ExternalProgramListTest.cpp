#include "app/base/ExternalProgramList.h"

#include "util/Messages.h"
#include "util/SystemUtil.h"

#include "ProgramTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

using programtest::iniFrom;

namespace {

std::string listOf(int n)
{
    std::string list;
    for (int i = 0; i < n; ++i)
        list += (i ? "," : "") + std::string("P") + std::to_string(i);
    return list;
}

} // namespace

TEST(ExternalProgramListTest, NewListIsEmpty)
{
    ExternalProgramList list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.isWakeUpToolEnabled());
    EXPECT_FALSE(list.isClearToolEnabled());
    EXPECT_EQ(list.wakeUpToolCommand(), "");
    EXPECT_EQ(list.nextTempNumber(), 1);
}

TEST(ExternalProgramListTest, ProgramsInListOrderOnTheirCommands)
{
    const auto ini = iniFrom("[ANYPROGRAM]\nLIST=A,B\n"
                             "[ANYPROGRAM:A]\nEXE=/opt/a/run\nPARAM=%PATIENTID%\nICON=\nHDIECALL=true\nWAITEXIT=false\n"
                             "[ANYPROGRAM:B]\nEXE=https://example.org/view\nWAITEXIT=true\nHDIECALL=TRUE\n");
    ExternalProgramList list;
    list.load(*ini, false, ExternalProgramList::kListIconSize);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.getLabel(ExternalProgramList::indexOfCommand(32863)), "A");
    EXPECT_EQ(list.getLabel(ExternalProgramList::indexOfCommand(32864)), "B");

    const ExternalProgram& a = *list.program(0);
    EXPECT_EQ(a.command(), "/opt/a/run");
    EXPECT_EQ(a.parameters(), "%PATIENTID%");
    EXPECT_TRUE(a.isHidden());
    EXPECT_FALSE(a.waitsForExit());
    const ExternalProgram& b = *list.program(1);
    EXPECT_EQ(b.command(), "https://example.org/view");
    EXPECT_EQ(b.parameters(), "");
    EXPECT_TRUE(b.waitsForExit());
    EXPECT_FALSE(b.isHidden());  // only "true" is true
}

TEST(ExternalProgramListTest, NamesAreTakenAsWritten)
{
    IniFileManager ini;
    ini.setValue("ANYPROGRAM", "LIST", " X ,,ビューア,My Tool");
    ini.setValue("ANYPROGRAM: X ", "EXE", "x");
    ini.setValue("ANYPROGRAM:", "EXE", "empty");
    ini.setValue("ANYPROGRAM:ビューア", "EXE", "v");
    ini.setValue("ANYPROGRAM:My Tool", "EXE", "t");
    ExternalProgramList list;
    list.load(ini, false, 20);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.getLabel(0), " X ");
    EXPECT_EQ(list.program(0)->command(), "x");
    EXPECT_EQ(list.getLabel(1), "");
    EXPECT_EQ(list.program(1)->command(), "empty");
    EXPECT_EQ(list.getLabel(2), "ビューア");
    EXPECT_EQ(list.program(2)->command(), "v");
    EXPECT_EQ(list.getLabel(3), "My Tool");
    EXPECT_EQ(list.program(3)->command(), "t");
}

TEST(ExternalProgramListTest, MissingListOrSectionGivesEmptyValues)
{
    ExternalProgramList list;
    list.load(*iniFrom("[ANYPROGRAM]\nLIST=\n"), true, 20);
    EXPECT_TRUE(list.isEmpty());
    list.load(*iniFrom(""), true, 20);
    EXPECT_TRUE(list.isEmpty());

    list.load(*iniFrom("[ANYPROGRAM]\nLIST=Lost\n"), true, 20);
    ASSERT_EQ(list.count(), 1);
    const ExternalProgram& lost = *list.program(0);
    EXPECT_EQ(lost.command(), "");
    EXPECT_EQ(lost.parameters(), "");
    EXPECT_EQ(lost.iconSource(), "");
    EXPECT_FALSE(lost.isHidden());
    EXPECT_FALSE(lost.waitsForExit());
    EXPECT_TRUE(lost.icon().isNull());
}

TEST(ExternalProgramListTest, DomainAndRootInTheCommand)
{
    struct Case {
        const char* option;  // null: no [SERVER] OPTION
        const char* exe;
        std::string command;
    };
    const std::string root = util::getModuleFolder();
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(root.back(), '/');
    const Case cases[] = {
        {"a/b/c", "<DOMAIN>/viewer", "a/b/viewer"},
        {"abc", "<DOMAIN>/viewer", "/viewer"},
        {nullptr, "<DOMAIN>/viewer", "/viewer"},
        {"http://host/app/", "<DOMAIN>x<DOMAIN>", "http://host/appxhttp://host/app"},
        {"a/b", "<ROOT>tools/run", root + "tools/run"},
        {"s/t", "<ROOT><DOMAIN>", root + "s"},
        {"a/b", "<domain>/plain", "<domain>/plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        std::string text = "[ANYPROGRAM]\nLIST=P\n[ANYPROGRAM:P]\nEXE=" + std::string(c.exe) + "\n";
        if (c.option)
            text += "[SERVER]\nOPTION=" + std::string(c.option) + "\n";
        ExternalProgramList list;
        list.load(*iniFrom(text), false, 20);
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.program(0)->command(), c.command);
    }
}

TEST(ExternalProgramListTest, ToolsAreReadWithoutSubstitution)
{
    const auto ini = iniFrom("[SERVER]\nOPTION=a/b/c\n"
                             "[WAKEUPTOOL]\nEXIST=true\nEXE=<ROOT>wake <DOMAIN>\nPARAM=%STUDYUID%\n"
                             "[CLEARTOOL]\nEXIST=True\nEXE=<DOMAIN>/clear\nPARAM=-c\n");
    ExternalProgramList list;
    list.load(*ini, false, 20);
    EXPECT_TRUE(list.isWakeUpToolEnabled());
    EXPECT_EQ(list.wakeUpToolCommand(), "<ROOT>wake <DOMAIN>");
    EXPECT_EQ(list.wakeUpToolParameters(), "%STUDYUID%");
    EXPECT_FALSE(list.isClearToolEnabled());  // only "true" is true
    EXPECT_EQ(list.clearToolCommand(), "<DOMAIN>/clear");
    EXPECT_EQ(list.clearToolParameters(), "-c");
}

TEST(ExternalProgramListTest, IndexOutsideTheListHasTheNoneLabelAndNoIcon)
{
    util::fillMessageTable("en");
    const auto ini = iniFrom("[ANYPROGRAM]\nLIST=A,B,C\n");
    ExternalProgramList list;
    list.load(*ini, true, 20);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(util::getMessage(1864), "(none)");
    for (int index : {25, 3, -1, ExternalProgramList::indexOfCommand(32883)}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list.getLabel(index), "(none)");
        EXPECT_TRUE(list.getIcon(index, 0).isNull());
        EXPECT_TRUE(list.getIcon(index, 20).isNull());
        EXPECT_EQ(list.program(index), nullptr);
    }
    util::fillMessageTable("ja");
    EXPECT_EQ(list.getLabel(25), "未割り当て");
}

TEST(ExternalProgramListTest, TwentyOfTwentyFiveProgramsAreReachable)
{
    ExternalProgramList list;
    list.load(*iniFrom("[ANYPROGRAM]\nLIST=" + listOf(25) + "\n"), false, 20);
    ASSERT_EQ(list.count(), 25);

    const auto& ids = ExternalProgramList::commandIds();
    ASSERT_EQ(ids.size(), 20u);
    std::vector<bool> reached(25, false);
    for (int id = 32800; id < 32950; ++id) {
        const int index = ExternalProgramList::indexOfCommand(id);
        if (index < 0)
            continue;
        EXPECT_EQ(id, 32863 + index);
        EXPECT_EQ(ids[static_cast<std::size_t>(index)], id);
        reached[static_cast<std::size_t>(index)] = true;
    }
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(reached[static_cast<std::size_t>(i)], i < 20) << i;
    EXPECT_EQ(list.getLabel(ExternalProgramList::indexOfCommand(32882)), "P19");
    EXPECT_EQ(ExternalProgramList::indexOfCommand(ExternalProgramList::kPopupCommandId), -1);
}

TEST(ExternalProgramListTest, ReloadReplacesEverythingAndRestartsTheNumbering)
{
    ExternalProgramList list;
    list.load(*iniFrom("[ANYPROGRAM]\nLIST=A,B,C\n[WAKEUPTOOL]\nEXIST=true\nEXE=w\n"), false, 20);
    for (int expected = 1; expected <= 20; ++expected)
        EXPECT_EQ(list.nextTempNumber(), expected);
    EXPECT_EQ(list.nextTempNumber(), 1);  // after 20 comes 1
    EXPECT_EQ(list.nextTempNumber(), 2);

    list.load(*iniFrom("[ANYPROGRAM]\nLIST=X\n[ANYPROGRAM:X]\nEXE=x\n"), false, 20);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.getLabel(0), "X");
    EXPECT_EQ(list.program(0)->command(), "x");
    EXPECT_EQ(list.getLabel(1), util::getMessage(1864));
    EXPECT_FALSE(list.isWakeUpToolEnabled());
    EXPECT_EQ(list.wakeUpToolCommand(), "");
    EXPECT_EQ(list.nextTempNumber(), 1);
}
