// Settings objects stored in and loaded from a settings table, against live
// servers: SQLite through its ODBC driver and a PostgreSQL cluster of the
// test's own through psqlODBC.

#include "settings/IniFileManager.h"

#include "DBRecorders.h"
#include "DBTestServers.h"
#include "TempDir.h"

#include "server/db/DBManager.h"
#include "util/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Statements = std::vector<std::string>;

const char* const kTable = "IniTest";

class IniFileTable : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        std::string why;
        const std::string connect = liveConnectString(GetParam(), tmp.path() / "settings.db", why);
        if (connect.empty()) {
            GTEST_SKIP() << why;
        }
        db = std::make_unique<DBManager>(connect, std::string(), &logger, "INITEST");
        db->setLockTimeout(200);
        db->open();
        // The tests of one process share the server: start from nothing.
        db->execute("DROP TABLE IF EXISTS IniTest", 0, 0);
    }

    // A table of the given rows, made by hand; extra goes into the column list.
    void makeTable(const Rows& rows, const std::string& extra = {})
    {
        db->execute("CREATE TABLE IniTest(iniSection varchar(512) NOT NULL, iniKey varchar(256) NOT NULL, "
                    "iniValue varchar(4096) NOT NULL" + extra +
                        ", CONSTRAINT PK_IniTest PRIMARY KEY (iniSection, iniKey))",
                    0, 0);
        for (const auto& r : rows) {
            db->execute("INSERT INTO IniTest(iniSection, iniKey, iniValue) VALUES (?, ?, ?)", {r[0], r[1], r[2]}, 0, 0);
        }
    }

    Rows tableRows()
    {
        RecordingReader reader;
        db->select("SELECT iniSection, iniKey, iniValue FROM IniTest ORDER BY iniSection, iniKey", reader);
        return reader.rows;
    }

    // The statements the database layer ran since the last call.
    Statements takeStatements()
    {
        Statements out;
        for (const RecordingLogger::Line& line : logger.lines) {
            for (const char* prefix : {"DB EXECUTE\n", "DB SELECT\n"}) {
                if (line.message.starts_with(prefix)) {
                    out.push_back(line.message.substr(std::string(prefix).size()));
                }
            }
        }
        logger.lines.clear();
        return out;
    }

    TempDir tmp;
    RecordingLogger logger;
    std::unique_ptr<DBManager> db;
};

const std::string kDeleteSection = "DELETE FROM IniTest WHERE iniSection=?";
const std::string kInsertKey = "INSERT INTO IniTest(iniSection, iniKey, iniValue) VALUES (?, ?, ?)";

TEST_P(IniFileTable, StoredObjectLoadsBackEqual)
{
    const std::string hostile = "O'Brien'); DROP TABLE IniTest; --";
    {
        IniFileManager ini;
        ini.setValue("GENERAL", "Title", "患者一覧");
        ini.setValue("GENERAL", "Quote", hostile);
        ini.setValue("GENERAL", "Lines", "first\nsecond");
        ini.setValue("GENERAL", "Empty", "");
        ini.setValue("VIEW", "Name", "\"quoted\"");
        ASSERT_TRUE(ini.saveTable(db.get(), kTable, 0, 0));
        EXPECT_FALSE(ini.isModified());
    }
    IniFileManager loaded;
    ASSERT_TRUE(loaded.open(db.get(), kTable, 0, 0));
    EXPECT_FALSE(loaded.isModified());
    std::vector<std::string> sections;
    loaded.getSectionNames(sections, "");
    EXPECT_EQ(sections, (std::vector<std::string>{"GENERAL", "VIEW"}));
    EXPECT_EQ(loaded.getValue("GENERAL", "Title", "-"), "患者一覧");
    EXPECT_EQ(loaded.getValue("GENERAL", "Quote", "-"), hostile);
    EXPECT_EQ(loaded.getValue("GENERAL", "Lines", "-"), "first\nsecond");
    EXPECT_EQ(loaded.getValue("GENERAL", "Empty", "-"), "");
    EXPECT_EQ(loaded.getValue("VIEW", "Name", "-"), "quoted");  // raw value kept, quotes dropped on reading
    EXPECT_TRUE(loaded.hasKey("VIEW", "Name"));
}

TEST_P(IniFileTable, StoringAgainReplacesTheSectionsOfTheObject)
{
    makeTable({{"OTHER", "Kept", "yes"}, {"VIEW", "Old", "gone"}});
    IniFileManager ini;
    ini.setValue("VIEW", "Width", "512");
    ASSERT_TRUE(ini.saveTable(db.get(), kTable, 0, 0));  // the table exists: no CREATE failure
    ini.setValue("VIEW", "Width", "640");
    ASSERT_TRUE(ini.saveTable(db.get(), kTable, 0, 0));  // and the rows of the first store are replaced
    EXPECT_EQ(tableRows(), (Rows{{"OTHER", "Kept", "yes"}, {"VIEW", "Width", "640"}}));
}

TEST_P(IniFileTable, LoadedObjectRewritesOnlyTheChangedSection)
{
    makeTable({{"A", "k1", "1"}, {"A", "k2", "2"}, {"B", "k1", "3"}});
    IniFileManager ini;
    ASSERT_TRUE(ini.open(db.get(), kTable, 0, 0));
    ini.setValue("A", "k1", "new");
    takeStatements();
    ASSERT_TRUE(ini.saveTable(db.get(), kTable, 0, 0));
    EXPECT_EQ(takeStatements(), (Statements{kDeleteSection, kInsertKey, kInsertKey}));
    EXPECT_EQ(tableRows(), (Rows{{"A", "k1", "new"}, {"A", "k2", "2"}, {"B", "k1", "3"}}));

    // Nothing changed since: nothing is run.
    takeStatements();
    ASSERT_TRUE(ini.saveTable(db.get(), kTable, 0, 0));
    EXPECT_TRUE(takeStatements().empty());
}

TEST_P(IniFileTable, RemovedAndEmptiedSectionsLoseTheirRows)
{
    makeTable({{"A", "k", "1"}, {"B", "k", "2"}, {"C", "k", "3"}});
    IniFileManager ini;
    ASSERT_TRUE(ini.open(db.get(), kTable, 0, 0));
    ASSERT_TRUE(ini.removeSection("A", false));
    ASSERT_TRUE(ini.removeSection("B", true));
    takeStatements();
    ASSERT_TRUE(ini.saveTable(db.get(), kTable, 0, 0));
    EXPECT_EQ(takeStatements(), (Statements{kDeleteSection, kDeleteSection}));
    EXPECT_EQ(tableRows(), (Rows{{"C", "k", "3"}}));
}

TEST_P(IniFileTable, FailedStoreRollsBackAndKeepsItsWork)
{
    // The check makes the insert fail after the deletes of the same store.
    makeTable({{"A", "k", "1"}, {"B", "k", "2"}}, ", CHECK (iniValue <> 'poison')");
    IniFileManager ini;
    ASSERT_TRUE(ini.open(db.get(), kTable, 0, 0));
    ASSERT_TRUE(ini.removeSection("A", false));
    ini.setValue("B", "k", "poison");
    takeStatements();
    EXPECT_FALSE(ini.saveTable(db.get(), kTable, 0, 0));
    EXPECT_EQ(takeStatements(), (Statements{kDeleteSection, kDeleteSection, kInsertKey}));
    EXPECT_TRUE(ini.isModified());
    EXPECT_EQ(tableRows(), (Rows{{"A", "k", "1"}, {"B", "k", "2"}}));

    // The next store repeats the whole work, the removed section included.
    ini.setValue("B", "k", "3");
    ASSERT_TRUE(ini.saveTable(db.get(), kTable, 0, 0));
    EXPECT_FALSE(ini.isModified());
    EXPECT_EQ(tableRows(), (Rows{{"B", "k", "3"}}));
}

TEST_P(IniFileTable, NamesAndValuesLongerThanTheirColumnsAreRefused)
{
    std::string value4096;
    for (int i = 0; i < 1365; ++i) {
        value4096 += "値";  // three bytes each
    }
    value4096 += "x";
    struct Case {
        std::string section, key, value;
        bool stored;
    };
    const Case cases[] = {
        {std::string(512, 's'), "k", "v", true},
        {std::string(513, 's'), "k", "v", false},
        {"S", std::string(256, 'k'), "v", true},
        {"S", std::string(257, 'k'), "v", false},
        {"S", "k", value4096, true},
        {"S", "k", value4096 + "x", false},
    };
    const auto logFolder = tmp.path() / "log";
    Logger log(Logger::kDebug, logFolder.c_str(), "QXImage", 0);
    IniFile::setLogger(&log);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.section.size()) + "/" + std::to_string(c.key.size()) + "/" +
                     std::to_string(c.value.size()));
        db->execute("DROP TABLE IF EXISTS IniTest", 0, 0);
        takeStatements();
        IniFileManager ini;
        ini.setValue(c.section, c.key, c.value);
        EXPECT_EQ(ini.saveTable(db.get(), kTable, 0, 0), c.stored);
        if (c.stored) {
            IniFileManager loaded;
            ASSERT_TRUE(loaded.open(db.get(), kTable, 0, 0));
            EXPECT_EQ(loaded.getValue(c.section, c.key, "-"), c.value);
        } else {
            EXPECT_TRUE(takeStatements().empty());
            EXPECT_TRUE(ini.isModified());
            const std::string size = std::to_string(std::max({c.section.size(), c.key.size(), c.value.size()}));
            EXPECT_NE(TempDir::read(log.dayFilePath(Logger::today())).find(size + " bytes is longer than"),
                      std::string::npos);
        }
    }
    IniFile::setLogger(nullptr);
}

TEST_P(IniFileTable, MissingTableAndLostConnectionGiveFalse)
{
    IniFileManager ini;
    EXPECT_FALSE(ini.open(db.get(), kTable, 0, 0));
    // Not marked as loaded: the store creates the table.
    ini.setValue("A", "k", "1");
    ASSERT_TRUE(ini.saveTable(db.get(), kTable, 0, 0));

    db->close();
    ini.setValue("A", "k", "2");
    EXPECT_FALSE(ini.saveTable(db.get(), kTable, 0, 0));
    EXPECT_TRUE(ini.isModified());
    db->open();
    ASSERT_TRUE(ini.saveTable(db.get(), kTable, 0, 0));
    EXPECT_EQ(tableRows(), (Rows{{"A", "k", "2"}}));
}

TEST_P(IniFileTable, LoadingIntoAFilledObjectFillsItsSections)
{
    makeTable({{"GENERAL", "Extra", "x"}, {"GENERAL", "Title", "db"}, {"VIEW", "W", "1"}});
    IniFileManager ini;
    ini.setValue("GENERAL", "Title", "local");
    ASSERT_TRUE(ini.open(db.get(), kTable, 0, 0));
    std::vector<std::string> sections;
    ini.getSectionNames(sections, "");
    EXPECT_EQ(sections, (std::vector<std::string>{"GENERAL", "VIEW"}));
    EXPECT_EQ(ini.getValue("GENERAL", "Title", "-"), "local");
    EXPECT_EQ(ini.getValue("GENERAL", "Extra", "-"), "x");
    EXPECT_EQ(ini.getValue("VIEW", "W", "-"), "1");
}

INSTANTIATE_TEST_SUITE_P(Live, IniFileTable, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return backendName(info.param); });

TEST(IniFileTableName, OnlyPlainIdentifiersReachTheDatabase)
{
    TempDir tmp;
    RecordingLogger logger;
    DBManager db(sqliteConnectString(tmp.path() / "settings.db"), {}, &logger, "INITEST");
    db.open();
    for (const char* name : {"", "Ini Test", "IniTest;DROP TABLE x", "Ini-Test", "Ini'Test", "[IniTest]"}) {
        SCOPED_TRACE(name);
        IniFileManager ini;
        EXPECT_FALSE(ini.open(&db, name, 0, 0));
        ini.setValue("A", "k", "1");
        EXPECT_FALSE(ini.saveTable(&db, name, 0, 0));
        EXPECT_TRUE(ini.isModified());
    }
    IniFileManager ini;
    EXPECT_FALSE(ini.open(&db, nullptr, 0, 0));
    ini.setValue("A", "k", "1");
    EXPECT_FALSE(ini.saveTable(&db, nullptr, 0, 0));
    EXPECT_FALSE(ini.saveTable(nullptr, kTable, 0, 0));
    EXPECT_TRUE(logger.lines.empty());
}

} // namespace
