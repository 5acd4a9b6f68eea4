#include "settings/IniFileManager.h"
#include "ui/base/CommandTable.h"
#include "view/base/GestureCtrl.h"

#include <gtest/gtest.h>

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
    for (const CommandEntry& entry : CommandTable::entries())
        EXPECT_EQ(CommandTable::findById(entry.id), CommandTable::findByName(entry.name)) << entry.name;
}
