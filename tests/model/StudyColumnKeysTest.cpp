#include "StudyTestSupport.h"

#include "ui/base/ListColumns.h"
#include "ui/base/TreeItem.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

std::vector<const ColumnKeyEntry*> entries()
{
    std::vector<const ColumnKeyEntry*> out;
    for (const ColumnKeyEntry* e = StudyInfo::getColumnKeyTable(); e->keyName; ++e)
        out.push_back(e);
    return out;
}

std::vector<std::string> keysFor(unsigned bits)
{
    std::vector<std::string> out;
    for (const ColumnKeyEntry* e : entries())
        if (e->isAvailable(bits))
            out.emplace_back(e->keyName);
    return out;
}

bool has(const std::vector<std::string>& keys, const char* key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

TEST(StudyColumnKeysTest, TableInOrderWithTitlesOfTheFirstLanguage)
{
    util::selectMessageTable("en");
    const auto table = entries();
    ASSERT_EQ(table.size(), 101u);
    EXPECT_STREQ(table.front()->keyName, "Mark");
    EXPECT_STREQ(table.back()->keyName, "MODALITIES_IN_STUDY");
    EXPECT_EQ(table[101 - 1] + 1, StudyInfo::getColumnKeyTable() + 101);  // the terminator follows
    const ColumnKeyEntry& end = StudyInfo::getColumnKeyTable()[101];
    EXPECT_EQ(end.keyName, nullptr);
    EXPECT_EQ(end.defaultWidth, 0);

    struct Row {
        std::size_t index;
        const char* key;
        int column, kind, alignment, width;
        const char* tags;
        bool profile;
        unsigned availability;
        const char* title;
    };
    const Row rows[] = {
        {0, "Mark", -1, 0, 0, 20, nullptr, false, 15, ""},
        {4, "PATIENT_ID", 1, 0, 0, 70, "00100020LO", false, 15, "Patient ID"},
        {5, "VIEW_NAME", 112, 5, 0, 100, "00100010PN", false, 15, "Patient name"},
        {9, "NAME_UNICODE", 7, 0, 0, 70, "00100010PN", false, 15, "Patient name (unicode)"},
        {10, "SEX", 8, 0, 2, 30, "00100040CS", false, 15, "Patient sex"},
        {12, "AGE", 116, 4, 0, 50, "00101010AS", false, 15, "Patient age"},
        {14, "SERVER_NAME", 40, 0, 0, 100, nullptr, true, 15, "Server name"},
        {19, "ACCESSION_NUM", 2, 1, 0, 100, "00080050SH", false, 15, "Accession number"},
        {21, "STUDY_DATETIME", 119, 2, 0, 120, "00080020DA,00080030TM", false, 15, "Study date and time"},
        {24, "RESERVE1", 100, 0, 0, 100, nullptr, false, 15, "RESERVE1"},
        {49, "BMI", 128, 3, 1, 50, "00101020DS,00101030DS", false, 15, "BMI"},
        {72, "REQUEST_STATUS", 123, 0, 2, 50, nullptr, false, 3, "Priority"},
        {93, "VORLA_WHO", 109, 0, 0, 50, nullptr, false, 16, "WHO"},
        {100, "MODALITIES_IN_STUDY", 140, 0, 2, 50, nullptr, false, 15, "Modalities in Study"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const ColumnKeyEntry& e = *table[r.index];
        EXPECT_STREQ(e.keyName, r.key);
        EXPECT_EQ(e.itemColumn, r.column);
        EXPECT_EQ(e.compareKind, r.kind);
        EXPECT_EQ(e.alignment, r.alignment);
        EXPECT_EQ(e.defaultWidth, r.width);
        if (r.tags) {
            EXPECT_STREQ(e.tags, r.tags);
        } else {
            EXPECT_EQ(e.tags, nullptr);
        }
        EXPECT_EQ(e.profileChoice, r.profile);
        EXPECT_EQ(e.availability, r.availability);
        EXPECT_EQ(e.title, r.title);
    }
    // Every column a key names is a study column; keys are unique.
    std::set<std::string> keys;
    for (const ColumnKeyEntry* e : table) {
        EXPECT_TRUE(keys.insert(e->keyName).second) << e->keyName;
        EXPECT_LT(e->itemColumn, StudyInfo::kColumnCount);
    }

    // Titles stay in the language of the first use.
    util::selectMessageTable("ja");
    EXPECT_EQ(table[4]->title, "Patient ID");
    EXPECT_EQ(entries()[4]->title, "Patient ID");

    StudyInfo::applyColumnTitles({{"PATIENT_ID", "Karte"}, {"NOPE", "x"}});
    EXPECT_EQ(table[4]->title, "Karte");
    EXPECT_EQ(table[5]->title, "Patient name");
}

TEST(StudyColumnKeysTest, JapaneseTitlesWhenJapaneseComesFirst)
{
    util::selectMessageTable("ja");
    EXPECT_EQ(entries()[4]->title, "\xE6\x82\xA3\xE8\x80\x85ID");  // 患者ID
}

TEST(StudyColumnKeysTest, AvailabilityBitSets)
{
    const auto all = keysFor(0);
    EXPECT_EQ(all.size(), 101u);
    const auto standalone = keysFor(2);
    const auto trial = keysFor(18);
    std::vector<std::string> expected2, expected18;
    for (const ColumnKeyEntry* e : entries()) {
        if (e->availability == 3 || e->availability == 15)
            expected2.emplace_back(e->keyName);
        if (e->availability == 3 || e->availability == 15 || e->availability == 16)
            expected18.emplace_back(e->keyName);
    }
    EXPECT_EQ(standalone, expected2);
    EXPECT_EQ(trial, expected18);
    for (const char* key : {"EXAM_ID", "GROUP_ID", "COMMENT1", "COMMENT10", "ORDER_ROOM", "VORLA_MARKER"})
        EXPECT_FALSE(has(standalone, key)) << key;
    for (const char* key : {"PATIENT_ID", "READ_JUDGE", "REQUEST_STATUS", "MODALITIES_IN_STUDY"})
        EXPECT_TRUE(has(standalone, key)) << key;
    for (const char* key : {"VORLA_MARKER", "VORLA_DATE", "READ_JUDGE"})
        EXPECT_TRUE(has(trial, key)) << key;
    EXPECT_FALSE(has(trial, "COMMENT1"));
    EXPECT_EQ(standalone.size(), 65u);
}

TEST(StudyColumnKeysTest, ListsSortByTheEntrysKind)
{
    ListColumns columns(StudyInfo::getColumnKeyTable());
    columns.setColumns("ACCESSION_NO,ACCESSION_NUM", "ACCESSION_NUM", {});
    StudyInfo a(3), b(3);
    a.setValueString(2, "9");
    b.setValueString(2, "10");
    EXPECT_LT(columns.compare(a, b), 0);  // numbers
    columns.setColumns("ACCESSION_NO,ACCESSION_NUM", "ACCESSION_NO", {});
    EXPECT_GT(columns.compare(a, b), 0);  // text
}

TEST(StudyColumnKeysTest, TemplateKeys)
{
    util::selectMessageTable("en");
    auto s = makeStudy(3, {{1, "P1"}, {4, "Name"}, {5, "Kana"}, {8, "F"}, {13, "20200102"}, {14, "0930"},
                           {2, "ACC"}, {27, "CT"}, {28, "HEAD"}, {33, "Inst"}, {58, "C1"}, {37, "ST"}});
    std::map<std::string, std::string> v;
    s->setValueString(116, "045Y");
    s->fillTemplateKeys(v);
    EXPECT_EQ(v["PATIENTID"], "P1");
    EXPECT_EQ(v["NAME"], "Name");
    EXPECT_EQ(v["RUBI"], "Kana");
    EXPECT_EQ(v["DATE"], "2020/01/02");
    EXPECT_EQ(v["TIME"], "09:30:00");
    EXPECT_EQ(v["STUDYDATE_YEAR"], "2020");
    EXPECT_EQ(v["STUDYDATE_MONTH"], "1");
    EXPECT_EQ(v["STUDYDATE_DAY"], "2");
    EXPECT_EQ(v["ACCESSION_NO"], "ACC");
    EXPECT_EQ(v["MODALITY"], "CT");
    EXPECT_EQ(v["BODYPART"], "HEAD");
    EXPECT_EQ(v["COMMENT"], "C1");
    EXPECT_EQ(v["INSTITUTION"], "Inst");
    EXPECT_EQ(v["STATIONNAME"], "ST");
    EXPECT_EQ(v["AGE"], "45");
    EXPECT_EQ(v["SEX"], "Female");
    EXPECT_EQ(v["SEX0"], "F");

    struct Case {
        const char *age, *sex, *ageKey, *sexKey;
    };
    const Case cases[] = {{"045M", "M", "0", "Male"}, {"Y", "O", "0", nullptr}, {"", "", "0", nullptr},
                          {"3Y", "f", "3", nullptr}};
    for (const Case& c : cases) {
        auto t = makeStudy(3, {{8, c.sex}});
        t->setValueString(116, c.age);
        std::map<std::string, std::string> w;
        t->fillTemplateKeys(w);
        EXPECT_EQ(w["AGE"], c.ageKey) << c.age;
        EXPECT_EQ(w.count("SEX"), c.sexKey ? 1u : 0u) << c.sex;
        if (c.sexKey) {
            EXPECT_EQ(w["SEX"], c.sexKey);
        }
        EXPECT_EQ(w.count("STUDYDATE_YEAR"), 0u);
        EXPECT_EQ(w.count("STUDYDATE_DAY"), 0u);
    }
}
