#include "settings/IniFileManager.h"

#include "util/CodePage.h"
#include "util/Messages.h"

#include "TempDir.h"
#include "TestSource.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path dataFile(const char* name)
{
    return fs::path(testSourceDir()) / "tests/settings/data" / name;
}

std::string fromText(IniFileManager& ini, const std::string& text)
{
    ini.parseText(text.data(), static_cast<int>(text.size()));
    return ini.toText();
}

std::string fileLayout(const std::string& text)
{
    IniFileManager ini;
    std::istringstream in(text);
    EXPECT_TRUE(ini.parseFile(in));
    return ini.toText();
}

class IniFileManagerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        util::setLanguageIndex(0);
        util::initMessageTable("en");
        IniFile::setRetryPolicy(0, 0);
    }
    void TearDown() override { IniFile::setRetryPolicy(3, 300); }
};

TEST_F(IniFileManagerTest, HandEditedFileChangesOneKeyAndSavesToTheGolden)
{
    fs::path file = tmp.path() / "QXUser.ini";
    fs::copy_file(dataFile("hand-edited.ini"), file);
    {
        IniFileManager ini;
        ASSERT_TRUE(ini.openFile(file.c_str(), -1));
        EXPECT_EQ(ini.getString("GENERAL", "Title", ""), "患者一覧");
        EXPECT_EQ(ini.getString("GENERAL", "Count", ""), "3");  // the first of two keeps
        EXPECT_EQ(ini.getString("VIEW", "Name", ""), "検査");  // read from CP932
        EXPECT_EQ(ini.getString("VIEW", "Width ", ""), "512");
        EXPECT_FALSE(ini.hasKey("VIEW", "Width"));
        EXPECT_EQ(ini.getString("VIEW", "Note", ""), "first\nsecond");
        EXPECT_EQ(ini.getString("GENERAL", "Extra", ""), "yes");
        EXPECT_FALSE(ini.isModified());
        ASSERT_TRUE(ini.setInt("GENERAL", "Count", 5));
        ASSERT_TRUE(ini.save(nullptr, 0, 0));
        EXPECT_FALSE(ini.isModified());
    }
    EXPECT_EQ(TempDir::read(file), TempDir::read(dataFile("hand-edited.golden.ini")));
    // Only the settings file is in the folder: no temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

TEST_F(IniFileManagerTest, UnchangedFileIsNeverRewritten)
{
    fs::path file = tmp.path() / "a.ini";
    fs::copy_file(dataFile("hand-edited.ini"), file);
    const std::string before = TempDir::read(file);
    {
        IniFileManager ini;
        ASSERT_TRUE(ini.openFile(file.c_str(), 0));
        ini.getString("GENERAL", "Title", "");
        EXPECT_TRUE(ini.save(nullptr, 0, 0));  // nothing changed: nothing written
    }
    EXPECT_EQ(TempDir::read(file), before);
}

TEST_F(IniFileManagerTest, CleanFileRewritesByteForByteInItsOwnLineEnds)
{
    const std::string lf = "; top\n[A]\nx=1\n\ny=two words \n[B]\nz=\"q\"\n; tail\n";
    std::string crlf;
    for (char c : lf) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    for (const std::string& text : {lf, crlf}) {
        fs::path file = tmp.write("clean.ini", text);
        IniFileManager ini;
        ASSERT_TRUE(ini.openFile(file.c_str(), 0));
        ASSERT_TRUE(ini.save(file.c_str(), 0, 0));  // a given path forces the write
        EXPECT_EQ(TempDir::read(file), text);
    }
}

TEST_F(IniFileManagerTest, ReadingRules)
{
    // Duplicate headers merge and lose their comments; a key line before the
    // first header is text; a TAB line after a header continues the last key.
    const std::string text =
        "k0=before\n"
        "[A]\n"
        "a=1\n"
        "; about B\n"
        "[B]\n"
        "\tcontinued\n"
        "b=2\n"
        "; dropped with the header\n"
        "[A]\n"
        "a=ignored\n"
        "c=3\n"
        "[]\n"
        "orphan=x\n"
        "[C] trailing words\n"
        "; lost with the empty key\n"
        "=no key\n"
        "d=4\n";
    IniFileManager ini;
    std::istringstream in(text);
    ASSERT_TRUE(ini.parseFile(in));
    EXPECT_EQ(ini.getString("A", "a", ""), "1\ncontinued");
    EXPECT_EQ(ini.getString("A", "c", ""), "3");
    EXPECT_TRUE(ini.hasSection("C"));
    EXPECT_FALSE(ini.hasSection(""));
    EXPECT_EQ(ini.getString("C", "d", ""), "4");
    EXPECT_EQ(ini.toText(),
              "k0=before\n[A]\na=1\n\tcontinued\nc=3\n; about B\n[B]\nb=2\norphan=x\n[C]\nd=4\n");
}

TEST_F(IniFileManagerTest, FileAndTextKeyRulesDiffer)
{
    const std::string text = "[S]\n  key = value  \nwith blank=v\n";
    IniFileManager fromFile, fromMemory;
    std::istringstream in(text);
    fromFile.parseFile(in);
    fromText(fromMemory, text);
    EXPECT_FALSE(fromFile.hasKey("S", "key"));
    EXPECT_EQ(fromFile.getString("S", "key ", ""), "value  ");
    EXPECT_EQ(fromFile.getString("S", "with blank", ""), "v");
    EXPECT_EQ(fromMemory.getString("S", "key", ""), "value  ");
    EXPECT_FALSE(fromMemory.hasKey("S", "with blank"));
    EXPECT_EQ(fromMemory.toText(), "[S]\nkey=value  \nwith blank=v\n");
}

TEST_F(IniFileManagerTest, ParseTextLineEnds)
{
    IniFileManager lf, crlf, noEnd;
    EXPECT_EQ(fromText(lf, "[S]\nk=v\n"), fromText(crlf, "[S]\r\nk=v\r\n"));
    fromText(noEnd, "[S]\nk=v");
    EXPECT_FALSE(noEnd.hasKey("S", "k"));  // a last line without LF is not read
    EXPECT_TRUE(noEnd.parseText(nullptr, 5));
    EXPECT_TRUE(noEnd.parseText("[T]\n", 0));
    EXPECT_FALSE(noEnd.hasSection("T"));
}

TEST_F(IniFileManagerTest, QuotesAndMultiLineValues)
{
    IniFileManager ini, copy;
    ini.setValue("S", "q", "\"quoted text\"");
    ini.setValue("S", "two", "\"\"");
    ini.setValue("S", "one", "\"");
    ini.setValue("S", "lines", "first\r\nsecond");
    EXPECT_EQ(ini.getString("S", "q", ""), "quoted text");
    EXPECT_EQ(ini.getString("S", "two", "x"), "");
    EXPECT_EQ(ini.getString("S", "one", ""), "\"");
    EXPECT_TRUE(ini.copyTo(&copy));
    EXPECT_FALSE(ini.copyTo(nullptr));
    EXPECT_EQ(copy.toText(), ini.toText());
    EXPECT_EQ(ini.toText(), "[S]\nq=\"quoted text\"\ntwo=\"\"\none=\"\nlines=first\n\tsecond\n");
    // Written continuation lines read back to the value without its CR.
    EXPECT_EQ(fileLayout(ini.toText()), ini.toText());
}

TEST_F(IniFileManagerTest, SectionsKeysAndPrefixes)
{
    IniFileManager ini;
    EXPECT_FALSE(ini.setValue("", "k", "v"));
    EXPECT_FALSE(ini.setValue("S", "", "v"));
    ini.setValue("Tool-1", "b", "1");
    ini.setValue("Tool-1", "a", "2");
    ini.setValue("Tool-1", "ab", "3");
    ini.setValue("Other", "k", "v");
    ini.setValue("Tool-2", "k", "v");

    std::vector<std::string> names{"kept"};
    EXPECT_TRUE(ini.getSectionNames(names, "Tool-"));
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "Tool-1", "Tool-2"}));
    std::vector<std::string> keys{"stale"};
    EXPECT_TRUE(ini.getKeyNames(keys, "Tool-1", "a"));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "ab"}));
    EXPECT_FALSE(ini.getKeyNames(keys, "Tool-1", "abc"));
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(ini.getKeyNames(keys, "missing", ""));
    EXPECT_FALSE(ini.hasKey("tool-1", "a"));  // names compare exactly

    EXPECT_TRUE(ini.removeSection("Tool-1", true));
    EXPECT_TRUE(ini.hasSection("Tool-1"));
    EXPECT_FALSE(ini.hasKey("Tool-1", "a"));
    EXPECT_TRUE(ini.removeSection("Other", false));
    EXPECT_FALSE(ini.hasSection("Other"));
    EXPECT_FALSE(ini.removeSection("Other", false));
    EXPECT_FALSE(ini.removeSection("", true));
    EXPECT_EQ(ini.toTextFiltered("Tool-2", true), "[Tool-2]\nk=v\n");
    EXPECT_EQ(ini.toTextFiltered("Tool-2", false), "[Tool-1]\n");

    ini.clear();
    EXPECT_TRUE(ini.isEmpty());
    EXPECT_FALSE(ini.isModified());
    EXPECT_TRUE(ini.getPath().empty());
}

TEST_F(IniFileManagerTest, ReadingIntoAFilledObjectKeepsExistingValues)
{
    IniFileManager ini;
    ini.setValue("S", "k", "mine");
    fromText(ini, "[S]\nk=theirs\nn=new\n");
    EXPECT_EQ(ini.getString("S", "k", ""), "mine");
    EXPECT_EQ(ini.getString("S", "n", ""), "new");
}

TEST_F(IniFileManagerTest, OpenFileMissingAndRemembered)
{
    fs::path file = tmp.path() / "sub" / "new.ini";
    {
        IniFileManager ini;
        EXPECT_FALSE(ini.openFile(file.c_str(), 0));
        EXPECT_EQ(ini.getPath(), file.string());
        ini.setValue("S", "k", "v");
    }  // the destructor writes the remembered path, creating its folder
    EXPECT_EQ(TempDir::read(file), "[S]\r\nk=v\r\n");

    IniFileManager unchanged;
    EXPECT_TRUE(unchanged.openFile(file.c_str(), 0));
    EXPECT_FALSE(unchanged.openFile(nullptr, 0));
}

TEST_F(IniFileManagerTest, DestructorSaveAndSave2Mark)
{
    fs::path file = tmp.write("d.ini", "[S]\nk=old\n");
    {
        IniFileManager ini;
        ASSERT_TRUE(ini.openFile(file.c_str(), 0));
        ini.setValue("S", "k", "first");
        ASSERT_TRUE(ini.save2(nullptr, nullptr, 0, 0));
        EXPECT_TRUE(ini.isSave2Target());
        ini.setValue("S", "k", "later");
    }  // marked by save2: the destructor does not save
    EXPECT_EQ(TempDir::read(file), "[S]\nk=first\n");
}

TEST_F(IniFileManagerTest, ObjectWithoutSectionsDeletesTheFile)
{
    fs::path file = tmp.write("gone.ini", "[S]\nk=v\n");
    IniFileManager ini;
    ASSERT_TRUE(ini.openFile(file.c_str(), 0));
    ASSERT_TRUE(ini.removeSection("S", false));
    EXPECT_TRUE(ini.save(nullptr, 0, 0));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(ini.isModified());  // left set, as nothing was written
}

TEST_F(IniFileManagerTest, SaveKeepsModeAndSymbolicLinks)
{
    fs::path real = tmp.write("real.ini", "[S]\nk=v\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::path link = tmp.path() / "link.ini";
    fs::create_symlink(real, link);
    IniFileManager ini;
    ASSERT_TRUE(ini.openFile(link.c_str(), 0));
    ini.setValue("S", "k", "w");
    ASSERT_TRUE(ini.save(nullptr, 0, 0));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TempDir::read(real), "[S]\nk=w\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace
