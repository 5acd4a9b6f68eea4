// One suite against live servers: SQLite through its ODBC driver and a
// PostgreSQL cluster of the test's own through psqlODBC.

#include "DBRecorders.h"
#include "DBTestServers.h"
#include "TempDir.h"

#include "server/db/DBException.h"
#include "server/db/DBManager.h"
#include "server/db/SQLParser.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

class DBManagerLive : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        std::string why;
        connectString_ = liveConnectString(GetParam(), tmp.path() / "test.db", why);
        if (connectString_.empty()) {
            GTEST_SKIP() << why;
        }
        db = makeManager();
        db->open();
        // The tests of one process share the server: start from nothing.
        db->execute("DROP TABLE IF EXISTS Item", 0, 0);
        db->execute("DROP TABLE IF EXISTS Image", 0, 0);
        const std::string blob = GetParam() == Backend::PostgreSQL ? "bytea" : "blob";
        db->execute("CREATE TABLE Item(Id int NOT NULL, Name varchar(64) NOT NULL, Note varchar(4096) NULL, Data " +
                        blob + " NULL, CONSTRAINT PK_Item PRIMARY KEY CLUSTERED (Id ASC)) ON [PRIMARY]",
                    0, 0);
    }

    std::unique_ptr<DBManager> makeManager(std::string sqlFolder = {})
    {
        auto m = std::make_unique<DBManager>(connectString_, std::move(sqlFolder), &logger, "DBTEST");
        m->setLockTimeout(200);
        return m;
    }

    void insertItem(std::int64_t id, const std::string& name, DBValue note = {})
    {
        db->execute("INSERT INTO Item(Id, Name, Note) VALUES (?, ?, ?)", {id, name, note}, 0, 0);
    }

    std::vector<std::vector<std::string>> query(const std::string& sql, const DBParams& params = {})
    {
        RecordingReader reader;
        db->select(sql, params, reader);
        return reader.rows;
    }

    TempDir tmp;
    RecordingLogger logger;
    std::string connectString_;
    std::unique_ptr<DBManager> db;
};

using Rows = std::vector<std::vector<std::string>>;

TEST_P(DBManagerLive, ValuesGoInAsParametersAndComeBackAsText)
{
    const std::string japanese = "山田^太郎 O'Brien";
    insertItem(1, japanese, std::string("x'); DROP TABLE Item; --"));
    insertItem(2, "plain");
    db->execute("UPDATE Item SET Data = ? WHERE Id = ?", {DBBinary{{0, 1, 2, 255}}, std::int64_t{1}}, 0, 0);

    RecordingReader reader;
    db->select("SELECT Id, Name, Note, Data FROM Item ORDER BY Id", {}, reader);
    ASSERT_EQ(reader.rows.size(), 2u);
    EXPECT_EQ(reader.rows[0], (std::vector<std::string>{"1", japanese, "x'); DROP TABLE Item; --", "<binary>"}));
    EXPECT_EQ(reader.rows[1], (std::vector<std::string>{"2", "plain", "", "<binary>"}));
    ASSERT_EQ(reader.binaries.size(), 2u);
    EXPECT_EQ(reader.binaries[0], (std::vector<unsigned char>{0, 1, 2, 255}));
    EXPECT_TRUE(reader.binaries[1].empty());
}

TEST_P(DBManagerLive, FlatReadCallsTheReaderInOrder)
{
    insertItem(7, "seven");
    RecordingReader reader;
    db->select("SELECT Id, Name FROM Item", reader);
    const std::vector<std::string> expected{"begin", "row 2", "col 0 id=7", "col 1 name=seven", "rowend", "end"};
    std::vector<std::string> got = reader.events;
    for (std::string& e : got) {  // column names come back in the server's case
        for (char& c : e) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    EXPECT_EQ(got, expected);
}

TEST_P(DBManagerLive, LongTextsAreReadWhole)
{
    std::string text;
    for (int i = 0; text.size() < 4000; ++i) {
        text += "画像" + std::to_string(i);  // multibyte, past the read chunk
    }
    text = DBManager::cutText(text, 4000);
    insertItem(1, "long", text);
    EXPECT_EQ(query("SELECT Note FROM Item"), (Rows{{text}}));
}

TEST_P(DBManagerLive, GroupedQueryBreaksOnKeyChanges)
{
    db->execute("CREATE TABLE Image(Study varchar(8), Series varchar(8), Sop varchar(8))", 0, 0);
    for (const auto& [study, series] : {std::pair{"S1", "A"}, {"S1", "B"}, {"S2", "C"}}) {
        db->execute("INSERT INTO Image VALUES (?, ?, ?)", {std::string(study), std::string(series), std::string("x")}, 0, 0);
    }
    RecordingReader reader;
    std::vector<DBResultReader::Group> groups{{0, 0, {}}, {1, -1, {}}};
    db->select("SELECT Study, Series, Sop FROM Image ORDER BY Study, Series", reader, &groups);

    std::vector<std::string> groupEvents;
    for (const std::string& e : reader.events) {
        if (!e.starts_with("col")) {
            groupEvents.push_back(e);
        }
    }
    const std::vector<std::string> expected{
        "open 0", "begin 0", "open 1", "begin 1", "end 1 A", "begin 1", "end 1 B", "close 1", "end 0 S1",
        "begin 0", "open 1", "begin 1", "end 1 C", "close 1", "end 0 S2", "close 0"};
    EXPECT_EQ(groupEvents, expected);
    // Each group hands over its own columns: the key (and, innermost, the rest).
    EXPECT_EQ(std::count_if(reader.events.begin(), reader.events.end(),
                            [](const std::string& e) { return e.starts_with("col 0"); }),
              2);
    EXPECT_EQ(std::count_if(reader.events.begin(), reader.events.end(),
                            [](const std::string& e) { return e.starts_with("col 2"); }),
              3);
}

TEST_P(DBManagerLive, DuplicateKeyIsCode2)
{
    insertItem(1, "a");
    try {
        insertItem(1, "b");
        FAIL() << "no exception";
    } catch (const DBException& e) {
        EXPECT_EQ(e.code(), DBException::DuplicateKey) << e.what();
        EXPECT_LE(std::string(e.what()).size(), 256u * 4);
    }
    EXPECT_TRUE(db->checkConnection());
}

TEST_P(DBManagerLive, LockTimeOutIsRetriedThenCode1)
{
    insertItem(1, "a");
    std::unique_ptr<DBManager> holder = makeManager();
    holder->open();
    ASSERT_TRUE(holder->beginTrans());
    holder->execute("UPDATE Item SET Name = ? WHERE Id = ?", {std::string("held"), std::int64_t{1}}, 0, 0);

    try {
        db->execute("UPDATE Item SET Name = ? WHERE Id = ?", {std::string("blocked"), std::int64_t{1}}, 3, 10);
        FAIL() << "no exception";
    } catch (const DBException& e) {
        EXPECT_EQ(e.code(), DBException::LockTimeout) << e.what();
    }
    EXPECT_EQ(logger.count("DB EXECUTE RETRY("), 3);
    EXPECT_EQ(logger.count("DB EXECUTE RETRY(3/3)"), 1);

    EXPECT_TRUE(holder->rollbackTrans());
    db->execute("UPDATE Item SET Name = ? WHERE Id = ?", {std::string("free"), std::int64_t{1}}, 3, 10);
    EXPECT_EQ(query("SELECT Name FROM Item"), (Rows{{"free"}}));
}

TEST_P(DBManagerLive, TransactionsCommitAndRollBack)
{
    EXPECT_FALSE(db->rollbackTrans());  // nothing pending
    ASSERT_TRUE(db->beginTrans());
    insertItem(1, "gone");
    EXPECT_TRUE(db->rollbackTrans());
    EXPECT_TRUE(query("SELECT Id FROM Item").empty());

    ASSERT_TRUE(db->beginTrans());
    insertItem(2, "kept");
    ASSERT_TRUE(db->commitTrans());
    EXPECT_FALSE(db->rollbackTrans());
    EXPECT_EQ(query("SELECT Name FROM Item"), (Rows{{"kept"}}));
}

TEST_P(DBManagerLive, RunAsksTheDriverWhetherRowsCome)
{
    insertItem(1, "a");
    RecordingReader reader;
    db->run("select Name from Item", &reader, 3, 10);  // lower case still reads rows
    EXPECT_EQ(reader.rows, (Rows{{"a"}}));

    RecordingReader untouched;
    db->run("UPDATE Item SET Name = 'b'", &untouched, 3, 10);
    EXPECT_TRUE(untouched.events.empty());
    db->run("DELETE FROM Item WHERE Id = 99", nullptr, 0, 0);  // no row hit is no failure
}

TEST_P(DBManagerLive, StatementsAndFailuresAreLogged)
{
    db->execute("DELETE FROM Item", 0, 0);
    EXPECT_EQ(logger.count("DB EXECUTE\nDELETE FROM Item"), 1);
    EXPECT_GE(logger.count("DB EXECUTE COMPLETE"), 1);
    query("SELECT Id FROM Item");
    EXPECT_EQ(logger.count("DB SELECT COMPLETE (0Record)"), 1);
    for (const auto& line : logger.lines) {
        EXPECT_EQ(line.tag, "DBTEST");
    }
    EXPECT_THROW(db->execute("SELEC nothing", 0, 0), DBException);
}

TEST_P(DBManagerLive, ClosedConnectionIsNotOpened)
{
    db->close();
    EXPECT_FALSE(db->checkConnection());
    for (auto call : {+[](DBManager& m) { m.execute("DELETE FROM Item", 0, 0); },
                      +[](DBManager& m) { RecordingReader r; m.select("SELECT 1", r); },
                      +[](DBManager& m) { m.beginTrans(); }, +[](DBManager& m) { m.commitTrans(); }}) {
        try {
            call(*db);
            ADD_FAILURE() << "no exception";
        } catch (const DBException& e) {
            EXPECT_STREQ(e.what(), "database not opened.");
            EXPECT_EQ(e.code(), DBException::Other);
        }
    }
    EXPECT_FALSE(db->rollbackTrans());
}

TEST_P(DBManagerLive, ConnectionCheckRunsTheContentsFile)
{
    const std::string folder = tmp.path().string() + "/";
    tmp.write("ConnectCheck.sql", "/* is the server there? */\nSELECT 1;\nSELECT 2;\n");
    std::unique_ptr<DBManager> checked = makeManager(folder);
    EXPECT_FALSE(checked->checkConnection());
    checked->open();
    EXPECT_TRUE(checked->checkConnection());

    tmp.write("ConnectCheck.sql", "SELECT * FROM NoSuchTable");
    EXPECT_FALSE(checked->checkConnection());  // the failure closes the connection
    EXPECT_FALSE(checked->isOpen());

    checked->open();
    tmp.write("ConnectCheck.sql", "-- nothing\n/* at all */\n");
    try {
        checked->checkConnection();
        FAIL() << "no exception";
    } catch (const DBException& e) {
        EXPECT_STREQ(e.what(), "invalid SQL contents file.");
    }
    std::filesystem::remove(tmp.path() / "ConnectCheck.sql");
    EXPECT_THROW(checked->checkConnection(), SQLParser::SQLParseException);
}

TEST_P(DBManagerLive, OpenFailureNamesTheDriverError)
{
    DBManager bad("DRIVER=/nonexistent/driver.so;Database=x");
    try {
        bad.open();
        FAIL() << "no exception";
    } catch (const DBException& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("database open error (")) << e.what();
        EXPECT_EQ(e.code(), DBException::Other);
    }
    EXPECT_FALSE(bad.isOpen());
}

TEST_P(DBManagerLive, DialectRunsTheSqlServerForms)
{
    insertItem(10, "a_b");
    insertItem(9, "axb");
    insertItem(100, "50%");
    EXPECT_EQ(query("SELECT TOP 1 Id FROM Item ORDER BY Id DESC"), (Rows{{"100"}}));
    EXPECT_EQ(query("SELECT Name FROM Item WHERE Id IN (SELECT TOP (2) Id FROM Item ORDER BY Id) ORDER BY Id"),
              (Rows{{"axb"}, {"a_b"}}));
    EXPECT_EQ(query("SELECT Name FROM Item ORDER BY CONVERT(int, CONVERT(varchar(8), Id)) DESC"),
              (Rows{{"50%"}, {"a_b"}, {"axb"}}));
    EXPECT_EQ(query("SELECT 'a'+CHAR(95)+'b' FROM Item WHERE Id = 9"), (Rows{{"a_b"}}));
    EXPECT_EQ(query("SELECT Name FROM Item WHERE Name LIKE 'a[_]%' ORDER BY Id"), (Rows{{"a_b"}}));
    EXPECT_EQ(query("SELECT Name FROM Item WHERE Name LIKE 'a[x_]b' ORDER BY Id"), (Rows{{"axb"}, {"a_b"}}));
    EXPECT_EQ(query("SELECT [Name] FROM [Item] WHERE Name LIKE N'%[%]'"), (Rows{{"50%"}}));
    EXPECT_EQ(query("SELECT Name FROM Item WHERE Name LIKE ? ESCAPE '\\'", {DBManager::likePattern("a_b", -1, false)}),
              (Rows{{"a_b"}}));
    EXPECT_EQ(query("SELECT Name FROM Item WHERE Name LIKE ? ESCAPE '\\' ORDER BY Id",
                    {DBManager::likePattern("a?b", -1, true)}),
              (Rows{{"axb"}, {"a_b"}}));
}

TEST_P(DBManagerLive, CurrentTimestampIsLocalTime)
{
    db->execute("DROP TABLE IF EXISTS Stamp", 0, 0);
    db->execute("CREATE TABLE Stamp(Id int, Entry_Date timestamp)", 0, 0);
    const std::time_t before = std::time(nullptr);
    db->execute("INSERT INTO Stamp VALUES (1, CURRENT_TIMESTAMP)", 0, 0);
    const Rows rows = query("SELECT CONVERT(char, Entry_Date, 120), CONVERT(char(10), Entry_Date, 120), Entry_Date FROM Stamp");
    ASSERT_EQ(rows.size(), 1u);
    std::tm local{};
    localtime_r(&before, &local);
    char expected[32];
    std::strftime(expected, sizeof(expected), "%Y-%m-%d %H:%M", &local);  // to the minute
    EXPECT_EQ(rows[0][0].substr(0, 16), expected) << rows[0][0];
    EXPECT_EQ(rows[0][0].size(), 19u) << rows[0][0];
    EXPECT_EQ(rows[0][1], std::string(expected).substr(0, 10));
    db->execute("DROP TABLE Stamp", 0, 0);
}

TEST_P(DBManagerLive, ReconnectsAfterTheServerRestarts)
{
    if (GetParam() != Backend::PostgreSQL) {
        GTEST_SKIP() << "an embedded database has no server to restart";
    }
    insertItem(1, "before");
    ASSERT_TRUE(PostgresServer::shared()->restart());
    try {
        insertItem(2, "lost");
        FAIL() << "no exception";
    } catch (const DBException& e) {
        EXPECT_EQ(e.code(), DBException::ConnectionLost) << e.what();
    }
    EXPECT_FALSE(db->checkConnection());
    db->open();
    insertItem(3, "after");
    EXPECT_EQ(query("SELECT Name FROM Item ORDER BY Id"), (Rows{{"before"}, {"after"}}));
}

INSTANTIATE_TEST_SUITE_P(Servers, DBManagerLive, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return backendName(info.param); });

} // namespace
