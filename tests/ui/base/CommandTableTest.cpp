#include "ui/base/CommandTable.h"
#include "ui/base/UserPopup.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandTable, LooksUpByExactIdAndName)
{
    const CommandEntry* macro = CommandTable::findByName("MACROCOMMAND_5");
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(macro->id, 33404);
    EXPECT_EQ(CommandTable::findById(33404), macro);
    ASSERT_NE(CommandTable::findById(32863), nullptr);
    EXPECT_EQ(CommandTable::findById(32863)->name, "ANYPROGRAM_1");
    for (const char* name : {"macrocommand_5", " MACROCOMMAND_5", "", "-", "+"})
        EXPECT_EQ(CommandTable::findByName(name), nullptr) << name;
    EXPECT_EQ(CommandTable::findById(0), nullptr);
    EXPECT_EQ(CommandTable::findById(-1), nullptr);
}

TEST(CommandTable, AppendsSeparatorsMarkersAndAvailableCommands)
{
    std::vector<int> list;
    EXPECT_TRUE(CommandTable::appendCommandByName(list, "-"));
    EXPECT_TRUE(CommandTable::appendCommandByName(list, "+"));
    EXPECT_TRUE(CommandTable::appendCommandByName(list, "MACROCOMMAND_1"));
    EXPECT_FALSE(CommandTable::appendCommandByName(list, "NOT_A_COMMAND"));
    EXPECT_EQ(list, (std::vector<int>{0, -1, 33400}));

    CommandTable::setDisabledTest([](int id) { return id == 33400; });
    list.clear();
    EXPECT_FALSE(CommandTable::appendCommandByName(list, "MACROCOMMAND_1"));
    EXPECT_TRUE(CommandTable::appendCommand(list, 0));  // never disabled
    EXPECT_TRUE(CommandTable::appendCommandByName(list, "MACROCOMMAND_2"));
    CommandTable::setDisabledTest({});
    EXPECT_EQ(list, (std::vector<int>{0, 33401}));
}

TEST(UserPopup, TextsBothWays)
{
    struct Case {
        const char* text;
        std::vector<int> ids;
        const char* saved;
    };
    const Case cases[] = {
        {"MACROCOMMAND_1,-,+,MACROCOMMAND_2", {33400, 0, -1, 33401}, "MACROCOMMAND_1,-,+,MACROCOMMAND_2"},
        {"-", {0}, "-"},
        {"MACROCOMMAND_1,,UNKNOWN,MACROCOMMAND_2", {33400, 33401}, "MACROCOMMAND_1,MACROCOMMAND_2"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        UserPopup popup(3);
        popup.fromString(c.text, false);
        EXPECT_EQ(popup.getCommands(), c.ids) << c.text;
        EXPECT_EQ(popup.toString(), c.saved) << c.text;
    }
    // An id without a name leaves its comma.
    UserPopup popup(0);
    popup.commands() = {33400, 12345, 0};
    EXPECT_EQ(popup.toString(), "MACROCOMMAND_1,,-");
    popup.commands() = {12345, 33400};
    EXPECT_EQ(popup.toString(), "MACROCOMMAND_1");
}

} // namespace
