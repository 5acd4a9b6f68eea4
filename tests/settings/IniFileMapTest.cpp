#include "settings/IniFileMap.h"

#include "TempDir.h"
#include "server/db/DBManager.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

void parseInto(IniFileMap& map, const std::string& text)
{
    std::istringstream in(text);
    EXPECT_TRUE(map.parseFile(in));
}

TEST(IniFileMap, LinesFollowTheReadingRules)
{
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* expected;  // null: the key is missing
    };
    const Case cases[] = {
        {"[A]\nx=1\n[A]\nx=2\n", "A", "x", "1"},
        {"[A]\nKey = value \n", "A", "Key ", "value"},
        {"[A]\n  \tKey\t=\t value\t\n", "A", "Key\t", "value"},
        {"[A]\nv=line1\n\tline2\n\tline3\n", "A", "v", "line1\nline2\nline3"},
        {"[A]\nv=1\nno equals sign\n\t2\n", "A", "v", "1\n2"},
        {"[A]\nq=\"quoted\"\n", "A", "q", "\"quoted\""},
        {"[A]\n=empty key\n", "A", "", "empty key"},
        {"[]\nk=in the empty section\n", "", "k", "in the empty section"},
        {"[a]b] trailing\nk=1\n", "a]b", "k", "1"},
        {"x=1\n[A]\n", "A", "x", nullptr},
        {"[A]\r\nk=v\r\n", "A", "k", "v"},
        {"[A]\nk=a=b\n", "A", "k", "a=b"},
        {"[A]\nk=値 \n", "A", "k", "値"},
        {"[A]\nk=\x93\xfa\x96\x7b\n", "A", "k", "日本"},  // legacy code page
        // A TAB line after an ignored key line continues nothing.
        {"[A]\nx=1\nx=2\n\tmore\n", "A", "x", "1"},
        // A TAB line right after a header does not carry a value over.
        {"[A]\nx=1\n[B]\n\tmore\n", "B", "x", nullptr},
        // Without a last key a TAB line is an ordinary line.
        {"[A]\n\tk=v\n", "A", "k", "v"},
    };
    for (const auto& c : cases) {
        IniFileMap map;
        parseInto(map, c.text);
        if (c.expected) {
            EXPECT_TRUE(map.hasKey(c.section, c.key)) << c.text;
            EXPECT_EQ(map.getValue(c.section, c.key, "<none>"), c.expected) << c.text;
        } else {
            EXPECT_FALSE(map.hasKey(c.section, c.key)) << c.text;
        }
    }
}

TEST(IniFileMap, ReadingMergesAndKeepsTheFirstValue)
{
    IniFileMap map;
    parseInto(map, "[A]\nx=1\n");
    parseInto(map, "[A]\nx=2\ny=3\n");
    EXPECT_EQ(map.getValue("A", "x", ""), "1");
    EXPECT_EQ(map.getValue("A", "y", ""), "3");
    // setValue replaces.
    EXPECT_TRUE(map.setValue("A", "x", "4"));
    EXPECT_EQ(map.getValue("A", "x", ""), "4");
}

TEST(IniFileMap, NamesComeBackSorted)
{
    IniFileMap map;
    parseInto(map, "[b]\nz=1\nk2=1\nk1=1\n[a]\n[B]\n[ab]\n");
    std::vector<std::string> names{"stale"};
    EXPECT_TRUE(map.getSectionNames(names, ""));
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "ab", "b"}));
    EXPECT_TRUE(map.getSectionNames(names, "a"));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "ab"}));
    EXPECT_FALSE(map.getSectionNames(names, "abc"));
    EXPECT_TRUE(names.empty());

    EXPECT_TRUE(map.getKeyNames(names, "b", ""));
    EXPECT_EQ(names, (std::vector<std::string>{"k1", "k2", "z"}));
    EXPECT_TRUE(map.getKeyNames(names, "b", "k"));
    EXPECT_EQ(names, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_FALSE(map.getKeyNames(names, "a", ""));
    EXPECT_FALSE(map.getKeyNames(names, "missing", ""));
    map.setValue("", "k", "v");
    EXPECT_FALSE(map.getKeyNames(names, "", ""));
}

TEST(IniFileMap, RemovingSectionsAlwaysSucceeds)
{
    IniFileMap map;
    parseInto(map, "[A]\nx=1\n[B]\ny=2\n");
    EXPECT_TRUE(map.removeSection("A", true));
    EXPECT_TRUE(map.hasSection("A"));
    EXPECT_FALSE(map.hasKey("A", "x"));
    EXPECT_TRUE(map.removeSection("B", false));
    EXPECT_FALSE(map.hasSection("B"));
    EXPECT_TRUE(map.removeSection("missing", false));
    EXPECT_TRUE(map.removeSection("missing", true));
    EXPECT_FALSE(map.hasSection("missing"));
}

TEST(IniFileMap, TypedGettersReadTheStoredText)
{
    IniFileMap map;
    parseInto(map, "[S]\nn= 42 \nb=false\n");
    EXPECT_EQ(map.getInt("S", "n", 0, 0, 0), 42);
    EXPECT_FALSE(map.getBool("S", "b", true));
    EXPECT_EQ(map.getValue("S", "missing", "dflt"), "dflt");
}

class IniFileMapFiles : public TempDirTest {};

TEST_F(IniFileMapFiles, FilesAreReadButNeverWritten)
{
    auto path = tmp.write("a.ini", "[A]\nx=1\n");
    IniFileMap map;
    EXPECT_TRUE(map.openFile(path.c_str(), 0));
    EXPECT_EQ(map.getValue("A", "x", ""), "1");
    EXPECT_FALSE(map.openFile((tmp / "missing.ini").c_str(), 3));
    EXPECT_FALSE(map.openFile(tmp.path().c_str(), 0));  // a folder
    EXPECT_FALSE(map.openFile(nullptr, 0));

    EXPECT_FALSE(map.save(path.c_str(), 0, 0));
    EXPECT_FALSE(map.save2(nullptr, path.c_str(), 0, 0));
    EXPECT_FALSE(map.saveTable(nullptr, "t", 0, 0));
    EXPECT_EQ(TempDir::read(path), "[A]\nx=1\n");
}

TEST_F(IniFileMapFiles, SettingsTablesLoadRowByRow)
{
    auto db = tmp / "settings.db";
    DBManager manager("DRIVER=SQLite3;Database=" + db.string() + ";");
    manager.open();
    manager.execute("CREATE TABLE QXSettings (id INTEGER PRIMARY KEY, iniSection TEXT, iniKey TEXT, iniValue TEXT)",
                    0, 0);
    manager.execute("INSERT INTO QXSettings (iniSection, iniKey, iniValue) VALUES "
                    "('A', 'x', '1'), ('A', 'x', '2'), ('B', 'y', ' padded '), (NULL, 'z', '3'), ('C', '', '4')",
                    0, 0);
    IniFileMap map;
    EXPECT_TRUE(map.open(&manager, "QXSettings", 0, 0));
    EXPECT_EQ(map.getValue("A", "x", ""), "2");  // a later row replaces
    EXPECT_EQ(map.getValue("B", "y", ""), " padded ");
    EXPECT_TRUE(map.hasSection("C"));
    EXPECT_FALSE(map.hasKey("C", ""));

    EXPECT_FALSE(map.open(&manager, "Missing", 0, 0));
    EXPECT_FALSE(map.open(&manager, "QXSettings; DROP TABLE QXSettings", 0, 0));
    EXPECT_FALSE(map.open(nullptr, "QXSettings", 0, 0));
    IniFileMap again;
    EXPECT_TRUE(again.open(&manager, "QXSettings", 0, 0));
}

} // namespace
