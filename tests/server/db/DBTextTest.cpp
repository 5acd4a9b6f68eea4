// The database layer's text functions, dialect translation and error classes.

#include "server/db/DBDiagnostics.h"
#include "server/db/DBDialect.h"
#include "server/db/DBException.h"
#include "server/db/DBManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(DBManagerText, FormatValue)
{
    const struct {
        DBValue value;
        const char* text;
    } cases[] = {
        {DBValue{}, ""},
        {true, "TRUE"},
        {false, "FALSE"},
        {std::int64_t{-32768}, "-32768"},
        {std::int64_t{2147483647}, "2147483647"},
        {DBFloat{0.1f}, "0.100000001"},
        {0.1, "0.10000000000000001"},
        {1234567.0, "1234567"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {DBFloat{std::numeric_limits<float>::infinity()}, "inf"},
        {DBTimestamp{2024, 3, 1, 13, 45, 59}, "20240301"},
        {DBTimestamp{987, 1, 2}, "09870102"},
        {std::string("山田"), "山田"},
        {DBBinary{{1, 2}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DBManager::formatValue(c.value), c.text);
    }
}

TEST(DBManagerText, CutTextKeepsWholeCharacters)
{
    EXPECT_EQ(DBManager::cutText("abcdef", 3), "abc");
    EXPECT_EQ(DBManager::cutText("ab", 3), "ab");
    EXPECT_EQ(DBManager::cutText("abc", -1), "abc");
    EXPECT_EQ(DBManager::cutText("ab山", 3), "ab");   // the third byte starts a character
    EXPECT_EQ(DBManager::cutText("ab山", 4), "ab");
    EXPECT_EQ(DBManager::cutText("ab山", 5), "ab山");
    EXPECT_EQ(DBManager::cutText("山", 0), "");
}

TEST(DBManagerText, LikePatternMatchesLiterally)
{
    EXPECT_EQ(DBManager::likePattern("O'Brien", -1, false), "O'Brien");  // a parameter: no quote doubling
    EXPECT_EQ(DBManager::likePattern("a_b", -1, false), "a\\_b");
    EXPECT_EQ(DBManager::likePattern("50%[x]\\", -1, false), "50\\%\\[x]\\\\");
    EXPECT_EQ(DBManager::likePattern("ab*?", -1, true), "ab%_");
    EXPECT_EQ(DBManager::likePattern("ab*?", -1, false), "ab*?");
    EXPECT_EQ(DBManager::likePattern("ab山_", 3, false), "ab");
}

TEST(DBManagerText, IdentifiersAreChecked)
{
    EXPECT_TRUE(DBManager::isValidIdentifier("QXUser_Settings2"));
    for (const char* bad : {"", "a b", "t;DROP", "t'", "[t]", "t.c", "表"}) {
        EXPECT_FALSE(DBManager::isValidIdentifier(bad)) << bad;
    }
    EXPECT_FALSE(DBManager::isValidIdentifier(std::string(129, 'a')));
}

TEST(DBDiagnosticsTest, ClassesBySqlStateAndNativeCode)
{
    using K = DBDialect::Kind;
    const struct {
        K kind;
        const char* state;
        long native;
        const char* message;
        int code;
    } cases[] = {
        {K::SqlServer, "HY000", 1222, "Lock request time out period exceeded.", DBException::LockTimeout},
        {K::SqlServer, "23000", 2627, "Violation of PRIMARY KEY constraint", DBException::DuplicateKey},
        {K::SqlServer, "23000", 2601, "Cannot insert duplicate key row", DBException::DuplicateKey},
        {K::SqlServer, "08S01", 0, "Communication link failure", DBException::ConnectionLost},
        {K::SqlServer, "42000", 5, "", DBException::Other},  // native numbers belong to their server
        {K::PostgreSQL, "55P03", 1, "canceling statement due to lock timeout", DBException::LockTimeout},
        {K::PostgreSQL, "23505", 1, "duplicate key value", DBException::DuplicateKey},
        {K::PostgreSQL, "57P01", 1, "terminating connection", DBException::ConnectionLost},
        {K::PostgreSQL, "42601", 1, "syntax error", DBException::Other},
        {K::SQLite, "HY000", 5, "database is locked", DBException::LockTimeout},
        {K::SQLite, "HY000", 19, "UNIQUE constraint failed: t.k", DBException::DuplicateKey},
        {K::SQLite, "HY000", 19, "NOT NULL constraint failed: t.k", DBException::Other},
    };
    for (const auto& c : cases) {
        DBDiagnostics d;
        d.records.push_back({"01000", 0, "a warning first"});
        d.records.push_back({c.state, c.native, c.message});
        EXPECT_EQ(d.classify(c.kind), c.code) << c.state << " " << c.native;
    }
}

TEST(DBDiagnosticsTest, TextIsCutToWholeCharacters)
{
    DBDiagnostics d;
    d.records.push_back({"HY000", 7, std::string(300, 'x')});
    EXPECT_EQ(d.text().size(), 256u);
    d.records[0].message = "画像が見つかりません";
    EXPECT_EQ(d.text(3), "画像が");
    EXPECT_EQ(d.text(), "画像が見つかりません (State:HY000,Native:7)");
}

struct DialectCase {
    const char* tsql;
    const char* sqlite;
    const char* postgres;
};

class DBDialectCases : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DBDialectCases, Translates)
{
    const DialectCase& c = GetParam();
    EXPECT_EQ(DBDialect(DBDialect::Kind::SqlServer).translate(c.tsql), c.tsql);
    EXPECT_EQ(DBDialect(DBDialect::Kind::SQLite).translate(c.tsql), c.sqlite);
    EXPECT_EQ(DBDialect(DBDialect::Kind::PostgreSQL).translate(c.tsql), c.postgres);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, DBDialectCases,
    ::testing::Values(
        DialectCase{"SELECT TOP 1 a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a LIMIT 1",
                    "SELECT a FROM t ORDER BY a LIMIT 1"},
        DialectCase{"SELECT DISTINCT TOP (5) a FROM t", "SELECT DISTINCT a FROM t LIMIT 5",
                    "SELECT DISTINCT a FROM t LIMIT 5"},
        DialectCase{"SELECT a FROM t WHERE b IN (SELECT TOP 2 b FROM u) AND c=1",
                    "SELECT a FROM t WHERE b IN (SELECT b FROM u LIMIT 2) AND c=1",
                    "SELECT a FROM t WHERE b IN (SELECT b FROM u LIMIT 2) AND c=1"},
        DialectCase{"ORDER BY CONVERT(int, Series_Number), CONVERT(bigint, x)",
                    "ORDER BY CAST(Series_Number AS INTEGER), CAST(x AS BIGINT)",
                    "ORDER BY CAST(Series_Number AS INTEGER), CAST(x AS BIGINT)"},
        DialectCase{"SELECT CONVERT(char, Entry_Date, 120)", "SELECT strftime('%Y-%m-%d %H:%M:%S', Entry_Date)",
                    "SELECT to_char(Entry_Date, 'YYYY-MM-DD HH24:MI:SS')"},
        DialectCase{"SELECT CONVERT(char(10), d, 120)", "SELECT substr(strftime('%Y-%m-%d %H:%M:%S', d), 1, 10)",
                    "SELECT substr(to_char(d, 'YYYY-MM-DD HH24:MI:SS'), 1, 10)"},
        DialectCase{"SELECT CONVERT(varchar(8), CONVERT(int, x))", "SELECT CAST(CAST(x AS INTEGER) AS TEXT)",
                    "SELECT CAST(CAST(x AS INTEGER) AS VARCHAR(8))"},
        DialectCase{"UPDATE s SET Entry_Date=CURRENT_TIMESTAMP, d=GETDATE()",
                    "UPDATE s SET Entry_Date=datetime('now','localtime'), d=datetime('now','localtime')",
                    "UPDATE s SET Entry_Date=LOCALTIMESTAMP, d=LOCALTIMESTAMP"},
        DialectCase{"SELECT 'a'+CHAR(95)+'b', 1+2", "SELECT 'a'||CHAR(95)||'b', 1+2", "SELECT 'a'||CHR(95)||'b', 1+2"},
        DialectCase{"WHERE n LIKE 'a[_]%' AND m NOT LIKE '[%]x'", "WHERE n LIKE 'a\\_%' ESCAPE '\\' AND m NOT LIKE '\\%x' ESCAPE '\\'",
                    "WHERE n LIKE 'a\\_%' ESCAPE '\\' AND m NOT LIKE '\\%x' ESCAPE '\\'"},
        DialectCase{"WHERE n LIKE '[a-c]*_%'", "WHERE n GLOB '[a-c][*]?*'", "WHERE n SIMILAR TO '[a-c]\\*_%'"},
        DialectCase{"WHERE n LIKE ? ESCAPE '\\'", "WHERE n LIKE ? ESCAPE '\\'", "WHERE n LIKE ? ESCAPE '\\'"},
        DialectCase{"SELECT [Name], [odd name] FROM [Item] WHERE x = N'山''s'",
                    "SELECT [Name], [odd name] FROM [Item] WHERE x = '山''s'",
                    "SELECT Name, \"odd name\" FROM Item WHERE x = '山''s'"},
        DialectCase{"CREATE TABLE t(k varchar(8) NOT NULL,CONSTRAINT PK_t PRIMARY KEY CLUSTERED (k ASC)) ON [PRIMARY]",
                    "CREATE TABLE t(k varchar(8) NOT NULL,CONSTRAINT PK_t PRIMARY KEY (k )) ",
                    "CREATE TABLE t(k varchar(8) NOT NULL,CONSTRAINT PK_t PRIMARY KEY (k )) "},
        DialectCase{"SELECT 'TOP 1 CONVERT(int, x) + CHAR(1) CURRENT_TIMESTAMP' -- TOP 2\n",
                    "SELECT 'TOP 1 CONVERT(int, x) + CHAR(1) CURRENT_TIMESTAMP' -- TOP 2\n",
                    "SELECT 'TOP 1 CONVERT(int, x) + CHAR(1) CURRENT_TIMESTAMP' -- TOP 2\n"},
        DialectCase{"{CALL proc(?)}", "{CALL proc(?)}", "{CALL proc(?)}"}));

TEST(DBDialectTest, KindOfDbmsName)
{
    EXPECT_EQ(DBDialect::kindOfDbms("SQLite"), DBDialect::Kind::SQLite);
    EXPECT_EQ(DBDialect::kindOfDbms("PostgreSQL"), DBDialect::Kind::PostgreSQL);
    EXPECT_EQ(DBDialect::kindOfDbms("Microsoft SQL Server"), DBDialect::Kind::SqlServer);
}

} // namespace
