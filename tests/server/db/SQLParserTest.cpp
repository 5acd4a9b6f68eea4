#include "server/db/SQLParser.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using Statements = std::vector<std::string>;

struct ParseCase {
    const char* name;
    const char* text;
    Statements expected;
};

class SQLParserCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SQLParserCases, GivesTheStatements)
{
    EXPECT_EQ(SQLParser::parseText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SQLParserCases,
    ::testing::Values(
        ParseCase{"OneStatementWithoutSeparator", "SELECT 1", {"SELECT 1"}},
        ParseCase{"SemicolonInsideString", "INSERT INTO t VALUES ('a;b');SELECT 2",
                  {"INSERT INTO t VALUES ('a;b')", "SELECT 2"}},
        ParseCase{"CommentWithSemicolonBetween", "SELECT 1;\n /* a;b */ SELECT 2;\n",
                  {"SELECT 1", "  SELECT 2"}},
        ParseCase{"OnlyCommentsAndBlankLines", "/* nothing */\n\n  \t\r\n-- still nothing;\n", {}},
        ParseCase{"UnclosedCommentDropsTheRest", "SELECT 1; SELECT 2 /* SELECT 3;", {"SELECT 1", " SELECT 2 "}},
        ParseCase{"CommentMarksInsideStringsStay", "SELECT '/* x */', '-- y' FROM t",
                  {"SELECT '/* x */', '-- y' FROM t"}},
        ParseCase{"DashCommentToLineEnd", "SELECT a, -- the key; really\n b FROM t",
                  {"SELECT a, \n b FROM t"}},
        ParseCase{"DoubledQuoteStaysInString", "SELECT 'it''s; fine'", {"SELECT 'it''s; fine'"}},
        ParseCase{"BlankLinesDroppedCrLfRead", "SELECT a,\r\n\r\n   \r\n  b\r\nFROM t;",
                  {"SELECT a,\n  b\nFROM t"}},
        ParseCase{"BlankLineInsideStringKept", "SELECT 'x\n\ny'", {"SELECT 'x\n\ny'"}}),
    [](const auto& info) { return info.param.name; });

class SQLParserFileTest : public TempDirTest {};

TEST_F(SQLParserFileTest, ReadsAFileOfTheFolder)
{
    tmp.write("ConnectCheck.sql", "/* check */\r\nSELECT 1;\r\n");
    const std::string folder = tmp.path().string() + "/";
    EXPECT_EQ(SQLParser::parseFile(folder, "ConnectCheck.sql"), Statements{"SELECT 1"});
}

TEST_F(SQLParserFileTest, LegacyCodePageTextIsDecoded)
{
    tmp.write("a.sql", "SELECT '\xC5'");  // "Å" in CP1252, not UTF-8
    const Statements got = SQLParser::parseFile(tmp.path().string(), "a.sql");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].starts_with("SELECT '")) << got[0];
    EXPECT_NE(got[0], "SELECT '\xC5'");
}

TEST_F(SQLParserFileTest, MissingFileRaisesWithItsName)
{
    try {
        SQLParser::parseFile(tmp.path().string() + "/", "Missing.sql");
        FAIL() << "no exception";
    } catch (const SQLParser::SQLParseException& e) {
        EXPECT_STREQ(e.what(), "SQL File read error: Missing.sql");
    }
}

} // namespace
