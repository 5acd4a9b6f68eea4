#include "StudyTestSupport.h"

#include "TempDir.h"
#include "settings/IniFileManager.h"
#include "util/TextUtil.h"

#include <vector>

namespace {

using MediaIndexTest = EnglishTest;

const std::vector<int> kColumns3 = {1,  2,  3,  4,  5,  6,  8,  9,  10, 116, 12, 13, 14, 27, 28, 29, 44, 43,
                                    31, 32, 39, 33, 36, 47, 48, 49, 56, 57, 58, 59, 60, 61, 62, 63, 30, 78,
                                    79, 80, 81, 82, 83, 84, 85};
const std::vector<int> kExtra3 = {30, 78, 79, 80, 81, 82, 83, 84, 85};
const std::vector<int> kColumns1 = {1, 4, 5, 6, 8, 9, 116, 12, 13, 14, 2, 3, 47, 27, 28, 29, 44, 43, 31, 32, 48, 49, 39};

std::unique_ptr<StudyInfo> sample()
{
    auto s = std::make_unique<StudyInfo>(3);
    for (int c = 1; c < 100; ++c)
        s->setValueString(c, "v" + std::to_string(c));
    s->setValueString(0, "EXAM 1");
    s->setValueString(7, "");
    s->setValueString(9, "19800615");
    s->setValueString(13, "20200102");
    s->setValueString(14, "101500");
    s->setValueString(10, "line one\nline two, with comma");
    s->setValueString(29, "a,b,,c\n");
    s->setValueString(30, "comment, two");
    s->setValueString(85, "last, one");
    s->completeColumns();
    return s;
}

// Writes the study, saves and re-reads the file, then reads the entry back.
std::unique_ptr<StudyInfo> roundTrip(const StudyInfo& study, bool useDisplayName, int version, const TempDir& dir,
                                     std::string* line = nullptr)
{
    IniFileManager out;
    EXPECT_TRUE(study.writeToIni(out, useDisplayName, version));
    const std::string path = (dir / "index.qxx").string();
    EXPECT_TRUE(out.save(path.c_str(), 1, 0));
    IniFileManager in;
    EXPECT_TRUE(in.openFile(path.c_str(), 1));
    if (line)
        *line = in.getString(study.getValue(0, 0), "STUDYINFO", "");
    auto back = std::make_unique<StudyInfo>(3);
    EXPECT_TRUE(back->readFromIni(in, study.getValue(0, 0)));
    return back;
}

} // namespace

TEST_F(MediaIndexTest, VersionsReadBackEqual)
{
    TempDir dir;
    const auto s = sample();
    struct Case {
        int version;
        std::size_t fields;
        const std::vector<int>* columns;
    };
    const Case cases[] = {{3, 53, &kColumns3}, {2, 44, &kColumns3}, {1, 27, &kColumns1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string line;
        const auto back = roundTrip(*s, false, c.version, dir, &line);
        EXPECT_EQ(util::splitString(line, ",").size(), c.fields);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(back->getValue(0, 0), "EXAM 1");
        for (int column : *c.columns) {
            const bool v3only = std::find(kExtra3.begin(), kExtra3.end(), column) != kExtra3.end();
            const std::string expected = c.version == 2 && v3only ? "" : s->getValue(column, 0);
            EXPECT_EQ(back->getValue(column, 0), expected) << column;
        }
        EXPECT_EQ(back->getValue(112, 0), s->getValue(112, 0));
        EXPECT_EQ(back->getValue(116, 0), "039Y");
        EXPECT_EQ(back->getValue(117, 0), "2020/01/02");
        EXPECT_EQ(back->getValue(64, 0), "");  // not carried
    }
    // The comment's escapes as written.
    IniFileManager ini;
    ASSERT_TRUE(s->writeToIni(ini, false, 3));
    const std::string line = ini.getString("EXAM 1", "STUDYINFO", "");
    EXPECT_NE(line.find("line one^n^line two^c^ with comma"), std::string::npos);
    EXPECT_FALSE(s->writeToIni(ini, false, 4));
    EXPECT_FALSE(s->writeToIni(ini, false, 0));
}

TEST_F(MediaIndexTest, NameSubstitutions)
{
    TempDir dir;
    auto s = sample();
    s->setValueString(7, "Uni Name");
    s->completeColumns();
    // The Unicode name stands for the ideographic one.
    auto back = roundTrip(*s, false, 3, dir);
    EXPECT_EQ(back->getValue(4, 0), "Uni Name");
    EXPECT_EQ(back->getValue(5, 0), "v5");

    // English with the display name: the display name alone.
    std::string line;
    back = roundTrip(*s, true, 3, dir, &line);
    const auto fields = util::splitString(line, ",");
    EXPECT_EQ(fields[3], "Uni Name");
    EXPECT_EQ(fields[4], "");
    EXPECT_EQ(fields[5], "");
    EXPECT_EQ(back->getValue(112, 0), "Uni Name");

    // Japanese ignores the display-name choice.
    util::selectMessageTable("ja");
    back = roundTrip(*s, true, 1, dir, &line);
    EXPECT_EQ(util::splitString(line, ",")[2], "v5");
}

TEST_F(MediaIndexTest, FieldCountsChooseTheLayout)
{
    IniFileManager ini;
    auto fieldsOf = [](std::size_t n) {
        std::vector<std::string> f;
        for (std::size_t i = 1; i <= n; ++i)
            f.push_back("f" + std::to_string(i));
        return util::join(f, ",");
    };
    ini.setString("E20", "STUDYINFO", fieldsOf(20));
    ini.setString("E25", "STUDYINFO", fieldsOf(25));
    ini.setString("E44", "STUDYINFO", fieldsOf(44));
    ini.setString("E60", "STUDYINFO", fieldsOf(60));

    StudyInfo s(3);
    s.setValueString(0, "keep");
    s.setValueString(1, "old");
    EXPECT_FALSE(s.readFromIni(ini, "E20"));
    EXPECT_EQ(s.getValue(0, 0), "keep");
    EXPECT_EQ(s.getValue(1, 0), "old");
    EXPECT_EQ(s.getValue(112, 0), "");  // not completed either
    EXPECT_FALSE(s.readFromIni(ini, "missing"));

    // 25 fields: version 1; its fields 26 and 27 keep the old values.
    s.setValueString(49, "old49");
    s.setValueString(39, "old39");
    ASSERT_TRUE(s.readFromIni(ini, "E25"));
    EXPECT_EQ(s.getValue(0, 0), "E25");
    EXPECT_EQ(s.getValue(4, 0), "f2");
    EXPECT_EQ(s.getValue(12, 0), "f9");
    EXPECT_EQ(s.getValue(47, 0), "f17");
    EXPECT_EQ(s.getValue(48, 0), "f25");
    EXPECT_EQ(s.getValue(49, 0), "old49");
    EXPECT_EQ(s.getValue(39, 0), "old39");

    StudyInfo v2(3);
    ASSERT_TRUE(v2.readFromIni(ini, "E44"));
    EXPECT_EQ(v2.getValue(2, 0), "f2");
    EXPECT_EQ(v2.getValue(63, 0), "f41");
    EXPECT_EQ(v2.getValue(30, 0), "");
    StudyInfo v3(3);
    ASSERT_TRUE(v3.readFromIni(ini, "E60"));
    EXPECT_EQ(v3.getValue(30, 0), "f45");
    EXPECT_EQ(v3.getValue(85, 0), "f53");
}

TEST_F(MediaIndexTest, HostileExamIdsAreRefused)
{
    for (const char* id : {"A\nB", "A]B", "[A", "A\rB"}) {
        auto s = sample();
        s->setValueString(0, id);
        IniFileManager ini;
        EXPECT_FALSE(s->writeToIni(ini, false, 3)) << id;
        std::vector<std::string> sections;
        EXPECT_FALSE(ini.getSectionNames(sections, ""));
    }
    // A carriage return in a field is a line break.
    TempDir dir;
    auto s = sample();
    s->setValueString(58, "one\r\ntwo\rthree");
    std::string line;
    const auto back = roundTrip(*s, false, 3, dir, &line);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_EQ(back->getValue(58, 0), "one\ntwo\nthree");
}
