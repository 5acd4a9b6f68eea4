#include "settings/IniFileManager.h"
#include "ui/base/CommandTable.h"
#include "view/base/GestureCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GestureCtrlTest, LoadSkipsUnknownCommandsAndKeepsEntries)
{
    const std::string text = "[GESTURE]\nRDR=NEXT_IMAGE\nLU=NO_SUCH_COMMAND\nL=PREV_IMAGE\n";
    IniFileManager ini;
    ini.parseText(text.data(), static_cast<int>(text.size()));
    GestureCtrl table;
    table.setCommand("U", CommandTable::idOf("ZOOM_IN"));
    table.load(&ini, "GESTURE");
    EXPECT_EQ(table.findCommand("RDR"), CommandTable::idOf("NEXT_IMAGE"));
    EXPECT_EQ(table.findCommand("L"), CommandTable::idOf("PREV_IMAGE"));
    EXPECT_EQ(table.findCommand("LU"), 0u);
    EXPECT_EQ(table.findCommand("U"), CommandTable::idOf("ZOOM_IN"));
    EXPECT_EQ(table.findCommand("rdr"), 0u);
    EXPECT_EQ(table.entries().size(), 3u);
}

TEST(GestureCtrlTest, SaveReplacesTheSectionInKeyOrderWithoutUnknownIds)
{
    IniFileManager ini;
    ini.setValue("GESTURE", "OLD", "ZOOM_IN");
    GestureCtrl table;
    table.setCommand("RU", CommandTable::idOf("ZOOM_OUT"));
    table.setCommand("D", CommandTable::idOf("NEXT_IMAGE"));
    table.setCommand("LL", 59999);
    table.save(&ini, "GESTURE");
    EXPECT_EQ(ini.toText(), "[GESTURE]\nD=NEXT_IMAGE\nRU=ZOOM_OUT\n");

    GestureCtrl again;
    again.load(&ini, "GESTURE");
    table.remove("LL");
    EXPECT_TRUE(again == table);
}

TEST(CommandTableTest, NamesAndIdsFindEachOther)
{
    ASSERT_NE(CommandTable::findByName("SELSAMESLICE"), nullptr);
    EXPECT_EQ(CommandTable::findByName("SELSAMESLICE")->id, 34267);
    EXPECT_EQ(CommandTable::idOf("APP_EXIT"), 57665u);
    EXPECT_EQ(CommandTable::findById(33903)->name, std::string("NEXT_IMAGE"));
    EXPECT_EQ(CommandTable::findByName("selsameslice"), nullptr);
    EXPECT_EQ(CommandTable::findById(1), nullptr);
    // Names and ids find each other, except where a name holds two ids or an
    // id two names: there each lookup returns its own later record.
    std::vector<std::string> apart;
    for (const CommandEntry& entry : CommandTable::entries()) {
        const CommandEntry* byId = CommandTable::findById(entry.id);
        const CommandEntry* byName = CommandTable::findByName(entry.name);
        ASSERT_TRUE(byId && byName) << entry.name;
        EXPECT_EQ(byId->id, entry.id);
        EXPECT_EQ(std::string(byName->name), entry.name);
        if (byId != byName)
            apart.push_back(std::string(entry.name) + ":" + std::to_string(entry.id));
    }
    EXPECT_EQ(apart, (std::vector<std::string>{"TP_PAGING_TI:35539", "MPR_RESETWWWL_BASE:33797",
                                               "MPR_INVERTLUT_BASE:33730", "MPR_COLORLUT_BASE:33631",
                                               "ID_SHOW_SLICELINE:34398", "ID_BUILD_CPR:32926", "ID_VRM:34839"}));
}
