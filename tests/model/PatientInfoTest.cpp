// The patient record: interval texts, organising (reference, dates,
// modalities, marks, date groups, anonymised intervals), relative indices,
// the earlier and adjacent studies, the patient list lookups, masking, the
// name ordering, the generic column and the two column tables.

#include "FreshProcess.h"
#include "SeriesTestSupport.h"
#include "StudyTestSupport.h"

#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/StudyInfoList.h"
#include "util/Language.h"
#include "util/Messages.h"
#include "util/StudyMarkRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct StudySpec {
    const char* uid;
    const char* date;  // DICOM DA, "" none
    const char* time = "";
    const char* modality = "CT";
    const char* marks = "";
    std::vector<std::pair<int, const char*>> more = {};
};

std::unique_ptr<StudyInfo> patientStudy(const StudySpec& spec)
{
    auto s = makeStudy(3, {{12, spec.uid}, {1, "P1"}, {13, spec.date}, {14, spec.time}, {27, spec.modality}}, false);
    for (const auto& [column, text] : spec.more)
        s->setValueString(column, text);
    s->completeColumns();
    s->setMarkBits(spec.marks);
    return s;
}

// The patient's copy of each study, by UID.
StudyInfo* held(const PatientInfo& p, const char* uid)
{
    for (StudyInfo* s : p.getStudies().studies())
        if (s->getValue(12, 0) == uid)
            return s;
    return nullptr;
}

std::vector<std::string> uidsOf(const std::vector<StudyInfo*>& studies)
{
    std::vector<std::string> out;
    for (const StudyInfo* s : studies)
        out.push_back(s->getValue(12, 0));
    return out;
}

void addAll(PatientInfo& p, const std::vector<StudySpec>& specs)
{
    for (const StudySpec& spec : specs)
        p.addStudy(patientStudy(spec).get(), false);
}

class MarkRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StudyMarkRegistry::instance().clear();
        for (int bit : {4, 1, 2})
            StudyMarkRegistry::instance().add({bit, "mark" + std::to_string(bit)});
    }
    void TearDown() override { StudyMarkRegistry::instance().clear(); }
};

} // namespace

TEST(PatientInfo, IntervalTextsInBothTables)
{
    struct Case {
        int study, reference;
        const char* ja;
        const char* en;
    };
    const Case cases[] = {
        {20240105, 20240105, "", ""},
        {20240104, 20240105, "前日", "Previous day"},
        {20221102, 20240105, "1年2ヵ月3日前", "1Y2M3D before"},
        {20240105, 20221102, "1年2ヵ月3日後", "1Y2M3D after"},
        {20240106, 20240105, "1日後", "1D after"},
        {20230105, 20240105, "1年前", "1Y before"},
        {20231205, 20240105, "1ヵ月前", "1M before"},
        // Month ends.
        {20230131, 20230228, "28日前", "28D before"},
        {20240131, 20240229, "29日前", "29D before"},
        {20230331, 20230430, "30日前", "30D before"},
        {20230430, 20230331, "30日後", "30D after"},
        // February of leap and common years: 1900 is common, 2000 and 2024 leap.
        {19000228, 19000301, "前日", "Previous day"},
        {20000228, 20000301, "2日前", "2D before"},
        {20240228, 20240301, "2日前", "2D before"},
        {19000129, 19000301, "1ヵ月3日前", "1M3D before"},
        {20000129, 20000301, "1ヵ月1日前", "1M1D before"},
        {20240129, 20240301, "1ヵ月1日前", "1M1D before"},
        {20240229, 20240301, "前日", "Previous day"},
        {20000229, 20010228, "11ヵ月30日前", "11M30D before"},
        {20240229, 20250301, "1年1日前", "1Y1D before"},
        {20000229, 20040229, "4年前", "4Y before"},
        // 29 February 1900 does not exist: it counts as 1 March.
        {19000229, 19000301, "", ""},
        // Not a date.
        {0, 20240105, "", ""},
        {20241305, 20240105, "", ""},
    };
    for (const char* language : {"ja", "en"}) {
        util::selectMessageTable(language);
        for (const Case& c : cases)
            EXPECT_EQ(PatientInfo::intervalText(c.study, c.reference), language[0] == 'j' ? c.ja : c.en)
                << language << " " << c.study << " to " << c.reference;
    }
    util::selectMessageTable("ja");
}

TEST_F(MarkRegistryTest, OrganizeFindsReferenceDatesModalitiesAndMarks)
{
    PatientInfo p;
    addAll(p, {{"1.3", "", "", "US", ""},
               {"1.1", "20230101", "090000", "MR", "6"},
               {"1.2", "20240105", "100000", "CT", "1"},
               {"1.4", "20240105", "080000", "CT", "0"}});
    EXPECT_EQ(p.getValue(PatientInfo::kStudyCount, 0), "4");
    p.organize("");
    // Newest first, the undated study last.
    EXPECT_EQ(uidsOf(p.getStudies().studies()), (std::vector<std::string>{"1.2", "1.4", "1.1", "1.3"}));
    EXPECT_EQ(p.getReferenceStudy(), held(p, "1.2"));  // the first of the latest day
    EXPECT_EQ(p.getEarliestStudy(), held(p, "1.1"));
    EXPECT_EQ(p.getLatestDateText(), "2024/01/05");
    EXPECT_EQ(p.getEarliestDateText(), "2023/01/01");
    EXPECT_EQ(p.getModalities(), (std::vector<std::string>{"CT", "MR", "US"}));
    std::vector<int> bits;
    for (const auto& m : p.getMarksPresent())
        bits.push_back(m.bit);
    EXPECT_EQ(bits, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(p.getAllStudyDates(), (std::vector<int>{0, 20230101, 20240105}));
    EXPECT_EQ(p.getVisibleStudyDates(), p.getAllStudyDates());

    // By UID; a UID that no study has falls back to the latest.
    p.organize("1.1");
    EXPECT_EQ(p.getReferenceStudy(), held(p, "1.1"));
    p.organize("9.9");
    EXPECT_EQ(p.getReferenceStudy(), held(p, "1.2"));
}

TEST(PatientInfo, WithoutDatesTheLastStudyIsTheReference)
{
    PatientInfo p;
    addAll(p, {{"1.1", ""}, {"1.3", ""}, {"1.2", ""}});
    p.organize("");
    EXPECT_EQ(p.getReferenceStudy(), held(p, "1.1"));  // the list sorts equal dates by UID descending
    EXPECT_EQ(p.getEarliestStudy(), nullptr);
    EXPECT_EQ(p.getLatestDateText(), "");
    EXPECT_EQ(p.getEarliestDateText(), "");

    PatientInfo empty;
    empty.organize("");
    EXPECT_EQ(empty.getReferenceStudy(), nullptr);
}

TEST(PatientInfo, AnonymisedPatientShowsIntervalsInsteadOfDates)
{
    util::selectMessageTable("ja");
    PatientInfo p;
    p.setAnonymised(true);
    auto named = patientStudy({"1.1", "20230101", "", "MR", "", {{4, "山田"}, {6, "YAMADA"}}});
    p.addStudy(named.get(), false);
    addAll(p, {{"1.2", "20240105"}, {"1.3", ""}});
    EXPECT_TRUE(held(p, "1.1")->isAnonymised());
    EXPECT_EQ(held(p, "1.1")->getValue(4, 0), "");
    EXPECT_EQ(p.getValue(PatientInfo::kName, 0), "");
    p.organize("");
    EXPECT_EQ(held(p, "1.2")->getValue(117, 0), "");
    EXPECT_EQ(held(p, "1.1")->getValue(117, 0), "1年4日前");
    EXPECT_EQ(held(p, "1.1")->getValue(119, 0), "1年4日前");
    EXPECT_EQ(held(p, "1.3")->getValue(117, 0), "");

    // A reference without a date empties every date column.
    PatientInfo q;
    q.setAnonymised(true);
    addAll(q, {{"2.1", "20230101"}, {"2.2", ""}});
    q.organize("2.2");
    EXPECT_EQ(held(q, "2.1")->getValue(117, 0), "");
}

TEST(PatientInfo, RelativeIndicesAndIntervalColumns)
{
    util::selectMessageTable("ja");
    PatientInfo p;
    addAll(p, {{"1.1", "20240105"}, {"1.2", "20240104"}, {"1.3", "20221102"}, {"1.4", "20240301"}});
    // A merged study shares the columns of the study it belongs to.
    StudyInfo* yesterday = held(p, "1.2");
    yesterday->mergeStudy(patientStudy({"1.2", "20240104"}).release());
    p.organize("1.1");
    p.updateRelativeIndices();
    p.updateIntervalTexts();
    EXPECT_EQ(held(p, "1.4")->getValue(131, 0), "+1");
    EXPECT_EQ(held(p, "1.1")->getValue(131, 0), "0");
    EXPECT_EQ(yesterday->getValue(131, 0), "-1");
    EXPECT_EQ(yesterday->getMergedStudies()->at(0)->getValue(131, 0), "-1");
    EXPECT_EQ(held(p, "1.3")->getValue(131, 0), "-2");
    EXPECT_EQ(held(p, "1.1")->getValue(132, 0), "");
    EXPECT_EQ(yesterday->getValue(132, 0), "前日");
    EXPECT_EQ(yesterday->getMergedStudies()->at(0)->getValue(132, 0), "前日");
    EXPECT_EQ(held(p, "1.3")->getValue(132, 0), "1年2ヵ月3日前");
    EXPECT_EQ(held(p, "1.4")->getValue(132, 0), "1ヵ月25日後");
}

TEST(PatientInfo, PastStudies)
{
    PatientInfo p;
    addAll(p, {{"S", "20240301", "120000", "CT", "", {{28, "CHEST"}, {15, "RAD"}, {39, "AE1"}}},
               {"P1", "20240201", "", "CT", "", {{28, "HEAD"}, {15, "RAD"}, {39, "AE2"}}},
               {"P2", "20240101", "", "MR", "", {{28, "CHEST"}, {15, "ER"}, {39, "AE1"}, {106, "V0"}}},
               {"P3", "20230101", "", "CT", "", {{28, "CHEST"}, {15, "RAD"}, {39, "AE1"}}},
               {"SAME", "20240301", "110000", "CT", "", {{28, "CHEST"}, {15, "RAD"}, {39, "AE1"}}},
               {"F", "20240401", "", "CT", "", {{28, "CHEST"}, {15, "RAD"}, {39, "AE1"}}}});
    const StudyInfo* s = held(p, "S");
    struct Case {
        int count;
        bool all, modality, bodyPart, service;
        std::vector<std::string> excluded;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, false, false, false, false, {}, {"S"}},
        {1, false, false, false, false, {}, {"SAME"}},  // earlier the same day
        {2, false, false, false, false, {}, {"P1"}},
        {2, true, false, false, false, {}, {"SAME", "P1"}},
        {-1, false, false, false, false, {}, {"P3"}},
        {-2, false, false, false, false, {}, {"P2"}},
        {-2, true, false, false, false, {}, {"P3", "P2"}},
        {9, false, false, false, false, {}, {}},
        {9, true, false, false, false, {}, {"SAME", "P1", "P2", "P3"}},
        {2, false, true, false, false, {}, {"P1"}},
        {1, false, false, true, false, {"AE1"}, {}},
        {1, true, false, true, false, {}, {"SAME"}},
        {2, false, false, true, false, {}, {"P2"}},
        {2, false, false, false, true, {}, {"P1"}},
        {3, false, false, true, true, {}, {}},
        {1, false, false, false, false, {"AE1"}, {"P1"}},
        {3, true, true, false, false, {"AE2"}, {"SAME", "P3"}},
    };
    for (const Case& c : cases) {
        StudyInfoList out(false);
        p.selectPastStudies(out, s, c.count, c.modality, c.bodyPart, c.service, &c.excluded, c.all);
        EXPECT_EQ(uidsOf(out.studies()), c.expected) << "count " << c.count << " all " << c.all;
    }
    EXPECT_EQ(p.getPastStudy(s, 1, false, false, false), held(p, "SAME"));
    EXPECT_EQ(p.getPastStudy(s, -1, true, false, false), held(p, "P3"));
    EXPECT_EQ(p.getPastStudy(s, 7, false, false, false), nullptr);
    EXPECT_EQ(p.getPastStudy(nullptr, 1, false, false, false), nullptr);

    // A study of a trial visit compares only with studies of a visit.
    held(p, "S")->setValueString(106, "V1");
    EXPECT_EQ(p.getPastStudy(s, 1, false, false, false), held(p, "P2"));
    EXPECT_EQ(p.getPastStudy(s, 2, false, false, false), nullptr);
    EXPECT_EQ(p.getPreviousStudy(s, ""), held(p, "P2"));
    EXPECT_EQ(p.getNextStudy(s, ""), nullptr);
}

TEST(PatientInfo, AdjacentStudiesAndStudiesByDate)
{
    PatientInfo p;
    addAll(p, {{"A", "20240301", "120000", "CT"},
               {"B", "20240201", "", "MR"},
               {"C", "20240215", "", "CT"},
               {"D", "20240401", "", "CT"},
               {"E", "20230301", "", "MR"}});
    const StudyInfo* a = held(p, "A");
    EXPECT_EQ(p.getPreviousStudy(a, ""), held(p, "C"));
    EXPECT_EQ(p.getPreviousStudy(a, "MR"), held(p, "B"));
    EXPECT_EQ(p.getNextStudy(a, ""), held(p, "D"));
    EXPECT_EQ(p.getNextStudy(held(p, "D"), ""), nullptr);
    EXPECT_EQ(p.getPreviousStudy(held(p, "E"), ""), nullptr);
    EXPECT_EQ(p.getNextStudy(held(p, "E"), "MR"), held(p, "B"));
    EXPECT_EQ(p.getPreviousStudy(nullptr, ""), nullptr);

    struct Case {
        int date;
        const char* modality;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, "", {"A", "B", "C", "D", "E"}},
        {20240000, "", {"A", "B", "C", "D"}},
        {20240200, "", {"B", "C"}},
        {20240215, "", {"C"}},
        {20240216, "", {}},
        {20240000, "CT", {"A", "C", "D"}},
        {0, "MR", {"B", "E"}},
        {20230300, "CT", {}},
    };
    for (const Case& c : cases) {
        std::vector<StudyInfo*> out;
        p.collectStudies(out, c.date, c.modality);
        EXPECT_EQ(uidsOf(out), c.expected) << c.date << " " << c.modality;
    }
}

TEST_F(MarkRegistryTest, StudyFilterByModalityAndMarks)
{
    PatientInfo p;
    addAll(p, {{"1", "20240101", "", "CT", "1"}, {"2", "20240102", "", "MR", "2"}, {"3", "20240103", "", "CT", ""}});
    p.organize("");
    ASSERT_EQ(p.getMarksPresent().size(), 2u);
    p.resetFilter();
    EXPECT_FALSE(p.isStudyHidden(held(p, "2")));
    p.setFilter({"CT"}, {});
    EXPECT_TRUE(p.isStudyHidden(held(p, "2")));
    EXPECT_EQ(p.getVisibleStudyDates(), (std::vector<int>{20240101, 20240103}));
    EXPECT_EQ(p.getAllStudyDates().size(), 3u);

    p.setFilter({}, {});
    p.toggleMarkFilter(1);  // bit 2
    EXPECT_TRUE(p.isMarkFilterSelected(1));
    EXPECT_FALSE(p.isMarkFilterSelected(0));
    EXPECT_EQ(p.getVisibleStudyDates(), (std::vector<int>{20240102}));
    p.toggleMarkFilter(7);  // out of range: nothing
    p.toggleMarkFilter(1);
    EXPECT_EQ(p.getVisibleStudyDates().size(), 3u);
    p.toggleAllMarkFilters();
    EXPECT_TRUE(p.isMarkFilterSelected(0) && p.isMarkFilterSelected(1));
    EXPECT_TRUE(p.isStudyHidden(held(p, "3")));
    std::vector<std::string> modalities;
    std::vector<PatientInfo::MarkDefinition> marks;
    p.getFilter(modalities, marks);
    EXPECT_EQ(marks.size(), 2u);
    p.toggleAllMarkFilters();
    EXPECT_FALSE(p.isMarkFilterSelected(0));
    p.toggleMarkFilter(0);
    p.clearMarkFilter();
    EXPECT_FALSE(p.isStudyHidden(held(p, "3")));
    EXPECT_FALSE(p.isMarkFilterSelected(-1));
}

TEST(PatientInfo, StudiesAndPatientColumns)
{
    PatientInfo p;
    auto first = patientStudy({"1.1", "20240105", "", "CT", "",
                               {{1, "00123"}, {4, "山田^太郎"}, {5, "ヤマダ"}, {6, "YAMADA"}, {8, "M"}, {9, "19700102"},
                                {10, "note"}, {75, "G1"}, {125, "H"}, {36, "F1"}, {2, "ACC"}}});
    StudyInfo* copy = p.addStudy(first.get(), false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, first.get());
    EXPECT_EQ(p.getValue(PatientInfo::kPatientId, 0), "00123");
    EXPECT_EQ(p.getValue(PatientInfo::kSex, 0), "M");
    EXPECT_EQ(p.getValue(PatientInfo::kBirthDateStored, 0), "19700102");
    EXPECT_EQ(p.getValue(PatientInfo::kBirthDate, 0), "1970/01/02");
    EXPECT_EQ(p.getValue(PatientInfo::kStudyDateStored, 0), "20240105");
    EXPECT_EQ(p.getValue(PatientInfo::kStudyDate, 0), "2024/01/05");
    EXPECT_EQ(p.getValue(PatientInfo::kGroupId, 0), "G1");
    EXPECT_EQ(p.getValue(PatientInfo::kViewName, 0), "山田 太郎");
    EXPECT_EQ(p.getValue(PatientInfo::kAccessionNo, 0), "ACC");
    // The same study again is merged, a second study is added.
    EXPECT_EQ(p.addStudy(first.get(), false), copy);
    p.addStudy(patientStudy({"1.2", "20240106"}).get(), false);
    EXPECT_EQ(p.getValue(PatientInfo::kStudyCount, 0), "2");
    EXPECT_EQ(p.addStudy(nullptr, false), nullptr);
    EXPECT_EQ(p.findStudyByUID("1.2"), held(p, "1.2"));
    EXPECT_EQ(p.findStudyByAccessionNo("ACC"), copy);
    EXPECT_EQ(p.findStudyByUID("9"), nullptr);

    // Studies of a linked patient go into the second list when there is one.
    PatientInfo searched(false, true);
    StudyInfoList found(true);
    found.add(patientStudy({"2.1", "20240101"}).release());
    found.add(patientStudy({"2.2", "20240102"}).release());
    searched.addStudies(found, true);
    ASSERT_NE(searched.getSecondStudies(), nullptr);
    EXPECT_EQ(searched.getValue(PatientInfo::kSecondStudyCount, 0), "2");
    EXPECT_EQ(searched.getStudies().size(), 0u);
    EXPECT_TRUE(searched.getSecondStudies()->at(0)->getPatientAddedFlag());

    PatientInfo own;
    own.addStudies(found, false);
    EXPECT_EQ(own.getValue(PatientInfo::kStudyCount, 0), "2");
    EXPECT_EQ(own.getValue(PatientInfo::kPatientId, 0), "P1");
    EXPECT_FALSE(own.getStudies().at(0)->getPatientAddedFlag());

    // Copies with and without studies.
    PatientInfo clone;
    clone.copyFrom(searched, true);
    EXPECT_EQ(clone.getSecondStudies()->size(), 2u);
    EXPECT_NE(clone.getSecondStudies()->at(0), searched.getSecondStudies()->at(0));
    PatientInfo columnsOnly;
    p.addRefPatientID("777");
    columnsOnly.copyFrom(p, false);
    EXPECT_EQ(columnsOnly.getValue(PatientInfo::kPatientId, 0), "00123");
    EXPECT_EQ(columnsOnly.getStudies().size(), 0u);
    EXPECT_TRUE(columnsOnly.getRefPatientIDs().empty());
    columnsOnly.copyFrom(p, true);
    EXPECT_EQ(columnsOnly.getRefPatientIDs(), (std::vector<std::string>{"777"}));
}

TEST(PatientInfo, RemoveStudyAndClear)
{
    PatientInfo p;
    addAll(p, {{"1.1", "20240105"}, {"1.2", "20230105"}});
    p.organize("");
    ASSERT_EQ(p.getReferenceStudy(), held(p, "1.1"));
    std::unique_ptr<StudyInfo> removed(p.removeStudy("1.1"));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->getValue(12, 0), "1.1");
    EXPECT_EQ(p.getReferenceStudy(), held(p, "1.2"));  // organized again
    EXPECT_EQ(p.removeStudy("1.1"), nullptr);
    p.clear();
    EXPECT_EQ(p.getStudies().size(), 0u);
    EXPECT_EQ(p.getReferenceStudy(), nullptr);
    EXPECT_TRUE(p.getModalities().empty());
}

TEST(PatientInfo, StudyOfAnImage)
{
    PatientInfo p;
    addAll(p, {{"1.1", "20240105"}});
    StudyInfo* own = held(p, "1.1");
    addSeries(*own, alongZ({0, 1}, "9.8."));
    // An image of the same study, and one of another record found by its
    // instance UID.
    auto same = patientStudy({"1.1", "20240105"});
    std::unique_ptr<ImageInfo> byStudy(makeImage(same.get(), alongZ({0}, "x.")[0]));
    EXPECT_EQ(p.findStudyOfImage(byStudy.get()), own);
    auto other = patientStudy({"5.5", "20240105"});
    std::unique_ptr<ImageInfo> byInstance(makeImage(other.get(), alongZ({0, 1}, "9.8.")[1]));
    EXPECT_EQ(p.findStudyOfImage(byInstance.get()), own);
    std::unique_ptr<ImageInfo> stranger(makeImage(other.get(), alongZ({0}, "7.7.")[0]));
    EXPECT_EQ(p.findStudyOfImage(stranger.get()), nullptr);
    std::unique_ptr<ImageInfo> unowned(makeImage(nullptr, alongZ({0}, "9.8.")[0]));
    EXPECT_EQ(p.findStudyOfImage(unowned.get()), nullptr);
    EXPECT_EQ(p.findStudyOfImage(nullptr), nullptr);
}

TEST(PatientInfoList, FindsPatientsByIdLinkedIdAndWithoutLeadingZeros)
{
    PatientInfoList list(true);
    const char* ids[] = {"00123", "456", "000", ""};
    for (const char* id : ids) {
        auto* p = new PatientInfo;
        p->setValueString(PatientInfo::kPatientId, id);
        list.add(p);
    }
    list.at(1)->addRefPatientID("0789");
    EXPECT_FALSE(list.at(1)->addRefPatientID("0789"));
    struct Case {
        const char* id;
        bool ignoreZeros;
        int expected;
    };
    const Case cases[] = {
        {"00123", false, 0}, {"123", false, -1}, {"123", true, 0},  {"0123", true, 0},
        {"0789", false, 1},  {"789", false, -1}, {"789", true, 1},  {"456", false, 1},
        {"0", true, 2},      {"00", true, 2},    {"0", false, -1},  {"", false, 3},
        {"999", true, -1},   {"1230", true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.indexOfPatient(c.id, c.ignoreZeros), c.expected) << c.id << " " << c.ignoreZeros;
        EXPECT_EQ(list.findPatient(c.id, c.ignoreZeros), c.expected < 0 ? nullptr : list.at(std::size_t(c.expected)));
    }
    EXPECT_EQ(PatientInfo::normalizePatientID("000123"), "123");
    EXPECT_EQ(PatientInfo::normalizePatientID("000"), "");
    EXPECT_EQ(PatientInfo::normalizePatientID("1200"), "1200");
}

TEST(PatientInfo, MaskingHidesIdentityButNotSex)
{
    PatientInfo p;
    for (int c = 0; c < PatientInfo::kColumnCount; ++c)
        p.setValueString(c, "v" + std::to_string(c));
    for (int c = 0; c < PatientInfo::kColumnCount; ++c) {
        EXPECT_EQ(p.getValue(c, 0), "v" + std::to_string(c));
        const bool identifying = c == 0 || c == 1 || c == 2 || c == 3 || c == 5 || c == 11 || c == 12 || c == 13;
        EXPECT_EQ(p.getValue(c, 1), identifying ? "***" : "v" + std::to_string(c)) << c;
        EXPECT_EQ(p.isMasked(c, 2), identifying);
    }
    EXPECT_EQ(p.getLevel(), 0);
}

TEST(PatientInfo, NameOrderIsKanaThenAlphabetWithUnnamedLast)
{
    std::vector<std::unique_ptr<PatientInfo>> owned;
    const std::pair<const char*, const char*> names[] = {{"", ""}, {"イ", ""}, {"", "B"}, {"ア", "Z"}, {"", ""}};
    std::vector<const PatientInfo*> patients;
    for (const auto& [kana, alphabet] : names) {
        auto p = std::make_unique<PatientInfo>();
        p->setValueString(PatientInfo::kKana, kana);
        p->setValueString(PatientInfo::kAlphabet, alphabet);
        patients.push_back(p.get());
        owned.push_back(std::move(p));
    }
    const auto order = [&](bool descending) {
        std::vector<const PatientInfo*> sorted = patients;
        std::stable_sort(sorted.begin(), sorted.end(), [descending](const PatientInfo* a, const PatientInfo* b) {
            return a->compareColumn(*b, PatientInfo::kCompareName, 11, descending) < 0;
        });
        std::string text;
        for (const PatientInfo* p : sorted)
            text += (p->getValue(2, 0) + p->getValue(3, 0) + "|");
        return text;
    };
    EXPECT_EQ(order(false), "B|アZ|イ|||");
    EXPECT_EQ(order(true), "イ|アZ|B|||");
    EXPECT_EQ(patients[0]->compareColumn(*patients[4], PatientInfo::kCompareName, 11, true), 0);
}

TEST(PatientInfo, GenericColumnFromTheReferenceStudy)
{
    PatientInfo p;
    p.setGenericColumn("STUDY_DESCRIPTION");  // no reference: nothing
    EXPECT_EQ(p.getValue(PatientInfo::kGenericColumn, 0), "");
    addAll(p, {{"1.1", "20240105", "", "CT", "", {{77, "desc"}, {29, "stored comment"}, {58, "entered"}}}});
    p.organize("");
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"STUDY_DESCRIPTION", "desc"},
        {"StudyInfo.STUDY_DESCRIPTION", "desc"},
        {"COMMENT1", "stored comment"},  // the derived column 114 reads column 29
        {"a.COMMENT1", "stored comment"},
        {"NO_SUCH_KEY", "stored comment"},  // unchanged
        {"Mark", "stored comment"},         // a list column of no record column
        {"BUI", ""},
    };
    for (const Case& c : cases) {
        p.setGenericColumn(c.key);
        EXPECT_EQ(p.getValue(PatientInfo::kGenericColumn, 0), c.expected) << c.key;
    }
}

namespace {

struct EntrySpec {
    const char* key;
    int column;
    int kind;
    int alignment;
    int width;
    const char* tags;
};

void expectTable(const ColumnKeyEntry* table, const std::vector<EntrySpec>& expected)
{
    std::size_t i = 0;
    for (; table[i].keyName; ++i) {
        ASSERT_LT(i, expected.size());
        const EntrySpec& e = expected[i];
        EXPECT_STREQ(table[i].keyName, e.key);
        EXPECT_EQ(table[i].itemColumn, e.column) << e.key;
        EXPECT_EQ(table[i].compareKind, e.kind) << e.key;
        EXPECT_EQ(table[i].alignment, e.alignment) << e.key;
        EXPECT_EQ(table[i].defaultWidth, e.width) << e.key;
        if (e.tags)
            EXPECT_STREQ(table[i].tags, e.tags) << e.key;
        else
            EXPECT_EQ(table[i].tags, nullptr) << e.key;
    }
    EXPECT_EQ(i, expected.size());
}

std::vector<EntrySpec> patientRows(bool reading)
{
    std::vector<EntrySpec> rows = {
        {"Mark", -1, 0, 0, 20, nullptr},
        {"PATIENT_ID", 0, 0, 0, 70, "00100020LO"},   {"NAME", 11, 4, 0, 100, "00100010PN"},
        {"KANJI", 1, 0, 0, 70, "00100010PN"},        {"KANA", 2, 0, 0, 70, "00100010PN"},
        {"ALPHABET", 3, 0, 0, 70, "00100010PN"},     {"SEX", 4, 0, 0, 30, "00100040CS"},
        {"BIRTHDAY", 13, 2, 0, 80, "00100030DA"},    {"COMMENT", 6, 0, 0, 100, "00104000LT"},
        {"COUNT", 7, 1, 1, 50, "00201200IS"},        {"HOSPITAL", 16, 0, 0, 70, "00080080LO"},
        {"STUDY_DATE", 14, 2, 0, 80, "00080020DA"},  {"OTHER_ID", 17, 0, 0, 70, "00101000LO"},
        {"ACCESSION_NO", 18, 0, 0, 100, "00080050SH"}, {"ACCESSION_NUM", 18, 1, 0, 100, "00080050SH"},
    };
    if (reading) {
        rows.push_back({"READING_FLAG", 19, 0, 0, 100, "00080050SH"});
        rows.push_back({"READING_DETAIL", 20, 0, 0, 100, "00080050SH"});
    } else {
        rows.push_back({"RESERVE", 22, 0, 0, 100, "00081030LO"});
    }
    return rows;
}

std::string titlesOf(const ColumnKeyEntry* table)
{
    std::string text;
    for (; table->keyName; ++table)
        text += table->title + "|";
    return text;
}

} // namespace

TEST(PatientInfo, ColumnTablesHoldTheirEntries)
{
    expectTable(PatientInfo::getColumnKeyTable(), patientRows(false));
    expectTable(PatientInfo::getReadingColumnKeyTable(), patientRows(true));
}

TEST(PatientInfo, ColumnTableTitlesAndOverrides)
{
    expectInFreshProcess([] {
        util::selectMessageTable("ja");
        std::string problems;
        problems += differs("plain", titlesOf(PatientInfo::getColumnKeyTable()),
                            ">>|患者ID|患者名|患者名(漢字)|患者名(カナ)|患者名(英字)|性別|生年月日|患者コメント|検査数|施設名|"
                            "検査日|フィルムNo|受付番号|受付No|汎用カラム|");
        std::string reading = ">>|";
        for (int n : {2763, 2764, 2766, 2767, 2768, 2770, 2769, 2799, 2786, 2779, 2772, 1035, 15, 16})
            reading += util::getMessage(std::uint32_t(n)) + "|";
        reading += "参照状況|詳細状況|";
        problems += differs("reading", titlesOf(PatientInfo::getReadingColumnKeyTable()), reading);
        // Overrides reach the plain table only, the mark entry included.
        PatientInfo::applyColumnTitles({{"PATIENT_ID", "ID"}, {"Mark", "M"}, {"READING_FLAG", "x"}, {"NONE", "y"}});
        problems += differs("plain after", titlesOf(PatientInfo::getColumnKeyTable()).substr(0, std::string("M|ID|患者名|").size()),
                            "M|ID|患者名|");
        problems += differs("reading after", titlesOf(PatientInfo::getReadingColumnKeyTable()), reading);
        return problems;
    });
}
