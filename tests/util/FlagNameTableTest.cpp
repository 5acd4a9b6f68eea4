#include "util/FlagNameTable.h"

#include <gtest/gtest.h>

TEST(FlagNameTable, EmptyProcessTable)
{
    FlagNameTable& table = util::getFlagNameTable();
    EXPECT_EQ(&table, &util::getFlagNameTable());
    EXPECT_EQ(table.toText(-1), "");
    EXPECT_EQ(table.fromText("A,B"), 0);
    EXPECT_FALSE(table.hasFlag(-1, "0"));
}

TEST(FlagNameTable, NamesBothWays)
{
    FlagNameTable table;
    EXPECT_TRUE(table.add(0x1, "A"));
    EXPECT_TRUE(table.add(0x4, "C"));
    EXPECT_TRUE(table.add(0x80000000u, "TOP"));
    EXPECT_TRUE(table.add(0x6, "BC"));  // not one bit: never printed, but read
    EXPECT_FALSE(table.add(0x1, "again"));

    EXPECT_EQ(table.toText(0x5), "C,A");
    EXPECT_EQ(table.toText(0x2), "");
    EXPECT_EQ(table.toText(static_cast<std::int32_t>(0x80000001u)), "TOP,A");
    EXPECT_EQ(table.toTextFromNumber("5"), "C,A");
    EXPECT_EQ(table.toTextFromNumber(" 4 apples"), "C");
    EXPECT_EQ(table.fromText("A|C"), 0x5);
    EXPECT_EQ(table.fromText(",,A\\BC,"), 0x7);
    EXPECT_EQ(table.fromText("a,X"), 0);
    EXPECT_TRUE(table.hasFlag(0x4, "12"));
    EXPECT_FALSE(table.hasFlag(0x1, "12"));
    EXPECT_FALSE(table.hasFlag(-1, "zero"));

    table.clear();
    EXPECT_EQ(table.toText(0x5), "");
    EXPECT_TRUE(table.add(0x1, "A"));
}
