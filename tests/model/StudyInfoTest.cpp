#include "StudyTestSupport.h"

#include "model/AttachInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfoList.h"
#include "model/StudySceneList.h"
#include "util/VMkReadException.h"
#include "model/StudySources.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileManager.h"
#include "settings/profile/StudyColumnMap.h"
#include "util/MultibyteCtrl.h"

#include <set>

namespace {

using StudyInfoTest = EnglishTest;

struct Store : LocalStudyStore {
    std::string getName() const override { return "Local store"; }
    bool searchAttachInfo(AttachInfoList&, const StudyInfo&) override { return true; }
    std::string getAttachFilePath(const StudyInfo&, int, const std::string&) override { return {}; }
    bool renameAttachFile(const std::string&, int, const std::string&) override { return true; }
    bool deleteAttachFile(const std::string&, int) override { return true; }
};
struct Node : QueryNodeSource {
    std::string getName() const override { return "PACS1"; }
};
struct Web : DicomWebSource {
    std::string getQidoLabel() const override { return "QIDO main"; }
};

int signOf(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TEST_F(StudyInfoTest, MaskingSetsByLevel)
{
    StudyInfo study(3);
    for (int c = 0; c < StudyInfo::kColumnCount; ++c)
        study.setValueString(c, "v");
    const std::set<int> level1 = {1, 4, 5, 6, 7, 9, 112, 113, 115};
    std::set<int> level2 = level1;
    for (int c : {2, 3, 54, 64, 66, 118, 125, 126, 127})
        level2.insert(c);
    for (int c = 15; c <= 26; ++c)
        level2.insert(c);
    for (int c = 33; c <= 37; ++c)
        level2.insert(c);
    for (int c = 0; c < StudyInfo::kColumnCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(study.getValue(c, 0), "v");
        EXPECT_EQ(study.getValue(c, 1), level1.count(c) ? "***" : "v");
        EXPECT_EQ(study.getValue(c, 2), level2.count(c) ? "***" : "v");
        EXPECT_EQ(study.getValue(c, 7), level2.count(c) ? "***" : "v");
    }
    // The accession number only from level 2, the patient ID from level 1.
    EXPECT_FALSE(study.isMasked(2, 1));
    EXPECT_TRUE(study.isMasked(1, 1));

    // An empty display name falls back to a masked phonetic name.
    StudyInfo blank(3);
    blank.setValueString(113, "Yamada");
    EXPECT_EQ(blank.getValueOrAlt(112, 113, 1), "***");
    EXPECT_EQ(blank.getValueOrAlt(112, 113, 0), "Yamada");
    std::string name;
    EXPECT_EQ(blank.getDisplayName(name, 0), "(no name)");
    blank.setValueString(112, "Yamada Taro");
    EXPECT_EQ(blank.getDisplayName(name, 1), "***");
    EXPECT_EQ(blank.getDisplayName(name, 0), "Yamada Taro");
}

TEST_F(StudyInfoTest, AgeAndNameComparisons)
{
    struct Case {
        int kind;
        const char* a;
        const char* b;
        int ascending;
        int descending;
    };
    const Case cases[] = {
        {4, "012M", "001Y", -1, 1},
        {4, "030Y", "005Y", 1, -1},
        {4, "003W", "010D", 1, -1},
        {4, "002y", "002Y", 0, 0},
        {4, "05D", "099Y", 1, 1},   // invalid after every valid age, both ways
        {4, "099Y", "05D", -1, -1},
        {4, "05D", "", 0, 0},
        {4, "010X", "001D", -1, 1},  // an unknown unit orders first
        {5, "", "A", 1, 1},           // a missing key last, never reversed
        {5, "B", "A", 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.a + " / " + c.b);
        StudyInfo a(3), b(3);
        if (c.kind == 4) {
            a.setValueString(116, c.a);
            b.setValueString(116, c.b);
        } else {
            a.setValueString(5, c.a);
            b.setValueString(5, c.b);
        }
        EXPECT_EQ(signOf(a.compareColumn(b, c.kind, 116, false)), c.ascending);
        EXPECT_EQ(signOf(a.compareColumn(b, c.kind, 116, true)), c.descending);
    }
    // Names: the phonetic then the alphabetic group.
    StudyInfo a(3), b(3);
    a.setValueString(5, "Ya");
    a.setValueString(6, "b");
    b.setValueString(5, "Ya");
    b.setValueString(6, "a");
    EXPECT_GT(a.compareColumn(b, 5, 112, false), 0);
    // Base kinds still apply to studies.
    a.setValueString(46, "9");
    b.setValueString(46, "10");
    EXPECT_LT(a.compareColumn(b, 1, 46, false), 0);
}

TEST_F(StudyInfoTest, DisplayNameRules)
{
    struct Case {
        const char *n, *k, *a, *u;
        const char *display, *phonetic;
    };
    const Case cases[] = {
        {"\xE5\xB1\xB1\xE7\x94\xB0", "\xEF\xBE\x94\xEF\xBE\x8F\xEF\xBE\x80\xEF\xBE\x9E", "Yamada", "Uni^Name",
         "Uni Name", "\xEF\xBE\x94\xEF\xBE\x8F\xEF\xBE\x80\xEF\xBE\x9E"},
        {"\xE5\xB1\xB1\xE7\x94\xB0^\xE5\xA4\xAA", "", "Yamada^Taro", "", "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA",
         "Yamada Taro"},
        {"", "Kana", "Yamada", "", "Kana", "Yamada"},
        {"", "Kana", "", "", "Kana", ""},
        {"", "", "Yamada^Taro", "", "Yamada Taro", ""},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        auto s = makeStudy(3, {{4, c.n}, {5, c.k}, {6, c.a}, {7, c.u}});
        EXPECT_EQ(s->getValue(112, 0), c.display) << c.display;
        EXPECT_EQ(s->getValue(113, 0), c.phonetic) << c.display;
    }
}

TEST_F(StudyInfoTest, DatesBodyValuesAndTexts)
{
    auto s = makeStudy(3, {{9, "19800615"}, {12, "1.2.3"}, {13, "2020.01.02"}, {14, "101500.123"}, {56, "1.7"},
                           {57, "70"}, {62, "185"}, {63, "6586.2"}, {60, "101500"}, {70, "2"}, {18, "Dr A"},
                           {20, "Dr C"}, {26, "Dr P"}, {86, "0"}, {27, "CT"}, {28, "CHEST"}, {39, "AE1"}, {33, "Hosp"}});
    EXPECT_EQ(s->getStudyDate(), "20200102");
    EXPECT_EQ(s->getStudyDateValue(), 20200102);
    EXPECT_EQ(s->getValue(117, 0), "2020/01/02");
    EXPECT_EQ(s->getValue(118, 0), "10:15:00");
    EXPECT_EQ(s->getValue(119, 0), "2020/01/02 10:15:00");
    EXPECT_EQ(s->getStudyTimeValue(), 101500);
    EXPECT_EQ(s->getValue(115, 0), "1980/06/15");
    EXPECT_EQ(s->getValue(116, 0), "039Y");
    EXPECT_FALSE(s->getValue(133, 0).empty());
    EXPECT_EQ(s->getValue(121, 0), "170.00");
    EXPECT_EQ(s->getValue(122, 0), "70.00");
    EXPECT_EQ(s->getValue(128, 0), "24.22");
    double v = 0;
    ASSERT_TRUE(s->getBodyValue(StudyInfo::kHeight, v));
    EXPECT_DOUBLE_EQ(v, 170);
    ASSERT_TRUE(s->getBodyValue(StudyInfo::kTotalDose, v));
    EXPECT_DOUBLE_EQ(v, 185e6);
    ASSERT_TRUE(s->getBodyValue(StudyInfo::kHalfLife, v));
    EXPECT_DOUBLE_EQ(v, 6586.2);
    EXPECT_FALSE(s->getBodyValue(StudyInfo::kAcquisition, v));
    EXPECT_EQ(s->getValue(123, 0), "quasi emergency");
    EXPECT_EQ(s->getValue(126, 0), "Dr A, Dr C");
    EXPECT_EQ(s->getValue(127, 0), "Dr P");
    EXPECT_EQ(s->getValue(134, 0), "No");
    EXPECT_EQ(s->getValue(0, 0), "1.2.3");  // the exam ID from the study UID
    // Labels show values unchanged while the tables are empty.
    EXPECT_EQ(s->getValue(120, 0), "CT");
    EXPECT_EQ(s->getValue(140, 0), "CT");
    EXPECT_EQ(s->getValue(124, 0), "AE1");
    EXPECT_EQ(s->getValue(125, 0), "Hosp");
    EXPECT_EQ(s->getValue(135, 0), "");

    // An eight-character date with separators is taken unchanged; heights
    // fall back to Patient's Size; no weight, no BMI.
    auto t = makeStudy(3, {{0, "E1"}, {13, "2020/1/2"}, {31, "165"}, {86, "3"}, {70, "9"}});
    EXPECT_EQ(t->getStudyDate(), "2020/1/2");
    EXPECT_EQ(t->getValue(121, 0), "165.00");
    EXPECT_EQ(t->getValue(122, 0), "");
    EXPECT_EQ(t->getValue(128, 0), "");
    EXPECT_EQ(t->getValue(134, 0), "Yes");
    EXPECT_EQ(t->getValue(123, 0), "");
    EXPECT_EQ(t->getValue(0, 0), "E1");
    EXPECT_EQ(t->getValue(119, 0), t->getValue(117, 0));
    EXPECT_EQ(t->getStudyTimeValue(), 0);
}

TEST_F(StudyInfoTest, CommentSourcePerSourceKind)
{
    struct Case {
        int kind;
        const char *c58, *c29, *c77, *expected;
    };
    const Case cases[] = {
        {1, "", "", "desc", ""}, {3, "", "", "desc", "desc"}, {2, "", "second", "desc", "second"},
        {5, "first", "second", "desc", "first"}, {8, "", "", "desc", "desc"},
    };
    for (const Case& c : cases) {
        auto s = makeStudy(c.kind, {{58, c.c58}, {29, c.c29}, {77, c.c77}});
        EXPECT_EQ(s->getValue(114, 0), c.expected) << c.kind;
    }
    // DICOMweb studies label the modalities they were found with.
    auto web = makeStudy(8, {{27, "CT"}, {140, "CT,PT"}});
    EXPECT_EQ(web->getValue(140, 0), "CT,PT");
    auto media = makeStudy(3, {{27, "CT"}, {140, "CT,PT"}});
    EXPECT_EQ(media->getValue(140, 0), "CT");
}

TEST_F(StudyInfoTest, ReadingJudgements)
{
    struct Case {
        const char* raw;
        const char* shown;
        int state;
    };
    const Case cases[] = {
        {"1", "complete", 1}, {"2", "reserve", 2}, {"3", "problem", 3}, {"4", "correct", 4},
        {"0", "", 0},         {"7", "", 0},        {"", "", 0},         {"x", "", 0},
    };
    for (const Case& c : cases) {
        auto s = makeStudy(1, {{67, c.raw}, {68, "desc"}, {69, "user"}});
        EXPECT_EQ(s->getValue(67, 0), c.shown) << c.raw;
        EXPECT_EQ(s->getReadState(), c.state) << c.raw;
        EXPECT_EQ(s->getValue(68, 0), c.state ? "desc" : "") << c.raw;
        EXPECT_EQ(s->getValue(69, 0), c.state ? "user" : "") << c.raw;
        // A second completion keeps the judgement it showed.
        s->completeColumns();
        EXPECT_EQ(s->getReadState(), c.state) << c.raw;
        EXPECT_EQ(s->getValue(67, 0), c.shown) << c.raw;
    }
    StudyInfo s(1);
    EXPECT_FALSE(s.setReadState(0));
    EXPECT_TRUE(s.setReadState(4));
    EXPECT_EQ(s.getValue(67, 0), "correct");
    EXPECT_FALSE(s.setReadState(4));
    s.setValueString(68, "d");
    EXPECT_TRUE(s.setReadState(9));
    EXPECT_EQ(s.getReadState(), 0);
    EXPECT_EQ(s.getValue(68, 0), "");
}

TEST_F(StudyInfoTest, UpdateDateTime)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"2021-03-04 05:06:07", "2021/03/04 05:06:07"},
        {"2021/03/04T05:06:07.123", "2021/03/04 05:06:07"},
        {"2021-03-04 05:06:0", ""},  // 18 characters name no time
        {"2021-02-30 00:00:00", ""},
        {"2021-03-04 25:00:00", ""},
        {"abcd-ef-gh ij:kl:mn", ""},
    };
    for (const Case& c : cases) {
        auto s = makeStudy(1, {{45, c.text}});
        EXPECT_EQ(s->getValue(129, 0), c.shown) << c.text;
        std::chrono::local_seconds t;
        EXPECT_EQ(s->getUpdateTime(t), *c.shown != 0) << c.text;
    }
    auto s = makeStudy(1, {{45, "2021-03-04 05:06:07"}});
    std::chrono::local_seconds t;
    ASSERT_TRUE(s->getUpdateTime(t));
    using namespace std::chrono;
    EXPECT_EQ(t, local_days(year(2021) / 3 / 4) + hours(5) + minutes(6) + seconds(7));
    // An empty text is now.
    s->setUpdateDateTime("");
    ASSERT_TRUE(s->getUpdateTime(t));
    EXPECT_FALSE(s->getValue(129, 0).empty());
    // No update text leaves the column alone.
    auto none = makeStudy(1, {});
    EXPECT_FALSE(none->getUpdateTime(t));
    EXPECT_EQ(none->getValue(129, 0), "");
}

TEST_F(StudyInfoTest, EntryTimeStandsApartFromTheUpdateTime)
{
    using namespace std::chrono;
    StudyInfo s(2);
    local_seconds t{};
    EXPECT_FALSE(s.getEntryTime(t));
    s.setEntryTime("2024-03-05 10:20:30");
    ASSERT_TRUE(s.getEntryTime(t));
    EXPECT_EQ(t, local_days(year(2024) / 3 / 5) + hours(10) + minutes(20) + seconds(30));
    EXPECT_FALSE(s.getUpdateTime(t));
    EXPECT_EQ(s.getValue(129, 0), "");
    s.setEntryTime("2024-03-05");  // too short: no time
    EXPECT_FALSE(s.getEntryTime(t));
    s.setEntryTime("");  // now
    EXPECT_TRUE(s.getEntryTime(t));
    EXPECT_FALSE(s.isDescriptionDiffers());
    s.markDescriptionDiffers(true);
    StudyInfo copy(2);
    copy.copyFrom(s, false);
    EXPECT_TRUE(copy.isDescriptionDiffers());
    EXPECT_TRUE(copy.getEntryTime(t));
}

TEST_F(StudyInfoTest, RelativeStudyText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "Main study"},        {"-1", "Last time"},       {"-2", "Time before last"},
        {"-5", "5 times before"},   {"1", "1 time after "},    {"3", "3 times after "},
        {"1x", ""},                 {"", ""},                  {" 2", "2 times after "},
        {"2 ", ""},
    };
    for (const auto& [value, text] : cases) {
        StudyInfo s(3);
        s.setValueString(131, value);
        std::string out = "old";
        EXPECT_EQ(s.getRelativeStudyText(out), text) << value;
    }
}

TEST_F(StudyInfoTest, DicomPatientName)
{
    struct Case {
        const char *a, *n, *k, *expected;
    };
    const Case cases[] = {
        {"Yamada Taro", "N1 N2", "K1", "Yamada^Taro=N1^N2=K1"},
        {"Yamada", "N", "", "Yamada=N"},
        {"Yamada", "", "K", "Yamada==K"},
        {"Yamada", "", "", "Yamada"},
        {"", "N", "", "N"},
        {"", "N", "K", "No Name=N=K"},
        {"", "", "K", "K"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        StudyInfo s(3);
        s.setValueString(6, c.a);
        s.setValueString(4, c.n);
        s.setValueString(5, c.k);
        std::string out;
        EXPECT_EQ(s.getDicomPatientName(out), c.expected);
    }
    StudyInfo s(3);
    s.setPatientName(nullptr, "Yamada^Taro=\xE5\xB1\xB1\xE7\x94\xB0=\xE3\x83\xA4\xE3\x83\x9E\xE3\x83\x80");
    EXPECT_EQ(s.getValue(6, 0), "Yamada^Taro");
    EXPECT_EQ(s.getValue(4, 0), "\xE5\xB1\xB1\xE7\x94\xB0");
    EXPECT_EQ(s.getValue(5, 0), "\xE3\x83\xA4\xE3\x83\x9E\xE3\x83\x80");

    // Stored ISO 2022 bytes through the data set's converter: ESC $ B and the
    // JIS X 0208 code of 山田 (3B33 4544), back to ASCII with ESC ( B.
    MultibyteCtrl jis("\\ISO 2022 IR 87");
    StudyInfo j(3);
    j.setPatientName(&jis, "Yamada^Taro=\x1b$B;3ED\x1b(B");
    EXPECT_EQ(j.getValue(6, 0), "Yamada^Taro");
    EXPECT_EQ(j.getValue(4, 0), "\xE5\xB1\xB1\xE7\x94\xB0");
    EXPECT_EQ(j.getValue(5, 0), "");
}

TEST_F(StudyInfoTest, AnonymiseLeavesNoPartOfTheName)
{
    auto s = makeStudy(1, {{1, "PID7"}, {4, "Yama^Ideo"}, {5, "Yama^Kana"}, {6, "Yama^Alpha"}, {9, "19800101"},
                           {13, "20200102"}, {2, "ACC"}, {33, "Hosp"}, {17, "Dr Ref"}, {58, "Yama comment"}});
    s->setUnicodeName("Yama^Uni");
    s->completeColumns();
    ASSERT_EQ(s->getValue(112, 0), "Yama Uni");
    s->anonymise();
    s->completeColumns();
    EXPECT_TRUE(s->isAnonymised());
    EXPECT_EQ(s->getUnicodeName(), "");
    for (int c = 0; c < StudyInfo::kColumnCount; ++c)
        EXPECT_EQ(s->getValue(c, 0).find("Yama"), std::string::npos) << c;
    for (int c : {2, 17, 33, 125})
        EXPECT_EQ(s->getValue(c, 0), "") << c;
    EXPECT_EQ(s->getValue(1, 0), "PID7");
    EXPECT_EQ(s->getValue(13, 0), "20200102");
    EXPECT_EQ(s->getValue(9, 0), "19800101");
    std::string name;
    EXPECT_EQ(s->getDisplayName(name, 0), "(no name)");
}

TEST_F(StudyInfoTest, SourcesAndRequesters)
{
    VMkRequester main;
    main.setLabel("Main server");
    main.setUrl("http://127.0.0.1/main", "http://127.0.0.1/thin");
    VMkRequester& thin = *main.getNext();
    StudyInfo s(3);
    s.setServerSource(&main);
    EXPECT_EQ(s.getSourceKind(), 1);
    EXPECT_EQ(s.getValue(40, 0), "");  // columns unchanged
    s.setServer(&main);
    EXPECT_EQ(s.getValue(40, 0), "Main server");
    EXPECT_EQ(s.getServer(false), &main);
    EXPECT_EQ(s.getServer(true), &thin);
    s.setServer(nullptr);
    EXPECT_EQ(s.getServer(true), nullptr);
    EXPECT_EQ(s.getValue(40, 0), "Main server");

    Store store;
    s.setLocalStore(&store);
    EXPECT_EQ(s.getValue(40, 0), "Local store");
    s.setLocalStore(nullptr);
    EXPECT_EQ(s.getValue(40, 0), "");
    Node node;
    s.setQueryNode(&node);
    EXPECT_EQ(s.getValue(40, 0), "PACS1");
    Web web;
    s.setDicomWebSource(&web);
    EXPECT_EQ(s.getValue(40, 0), "QIDO main");
    EXPECT_EQ(s.getDicomWebSource(), &web);

    std::string uid;
    s.setValueString(12, "1.2.3");
    EXPECT_EQ(s.getLinkedStudyUID(uid, false), "1.2.3");
    s.setLinkedStudyUID("D");
    EXPECT_EQ(s.getLinkedStudyUID(uid, false), "1.2.3");
    EXPECT_EQ(s.getLinkedStudyUID(uid, true), "D");
    s.setLinkedStudyUID("9.9");
    EXPECT_EQ(s.getLinkedStudyUID(uid, false), "9.9");

    // Scenes: the server does not answer; the mark column is cleared. A
    // server study without a requester is a configuration fault.
    s.setValueString(130, "*");
    EXPECT_FALSE(s.loadScenes(&main));
    EXPECT_EQ(s.getValue(130, 0), "");
    EXPECT_THROW(s.loadScenes(nullptr), VMkReadException);
    ASSERT_NE(s.getSceneList(), nullptr);
    EXPECT_TRUE(s.getSceneList()->isEmpty());
    s.setSceneList(s.getSceneList());  // its own list: nothing happens
    ASSERT_NE(s.getSceneList(), nullptr);
    s.setSceneList(nullptr);
    EXPECT_EQ(s.getSceneList(), nullptr);

    EXPECT_EQ(s.getAttachList(false), nullptr);
    AttachInfoList* list = s.getAttachList(true);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->ownsItems());
    EXPECT_EQ(s.getAttachList(false), list);
    s.releaseAttachList();
    EXPECT_EQ(s.getAttachList(false), nullptr);
}

TEST_F(StudyInfoTest, CopiesCloneAndMerge)
{
    VMkRequester server;
    auto s = makeStudy(1, {{12, "1.2.3"}, {46, "2"}, {47, "10"}, {73, "1"}, {100, "r1"}, {56, "1.7"}, {45, "2021-03-04 05:06:07"}});
    s->setServer(&server);
    s->setSeriesLoaded(true);
    s->setSubseriesState(2);
    s->keywords() = {"AX", "COR"};
    s->setOptionalValue(3, 4.5);
    s->setOptionalValue(10, 1.0);  // out of range: ignored
    s->setUnicodeName("Uni");
    auto* series = new SeriesInfo(s.get(), true);
    series->setValueString(1, "5");
    s->addChild(series);
    s->getAttachList(true);
    StudySceneList scenes;
    s->setSceneList(&scenes);

    std::unique_ptr<StudyInfo> withSeries(s->clone(true));
    EXPECT_EQ(withSeries->getSourceKind(), 1);
    EXPECT_EQ(withSeries->getServer(false), &server);
    EXPECT_EQ(withSeries->getValue(100, 0), "r1");
    EXPECT_TRUE(withSeries->isSeriesLoaded());
    EXPECT_TRUE(withSeries->isSubseriesDone());
    EXPECT_EQ(withSeries->keywords(), s->keywords());
    EXPECT_EQ(withSeries->getUnicodeName(), "");  // not copied
    double v = 0;
    ASSERT_TRUE(withSeries->getOptionalValue(3, v));
    EXPECT_DOUBLE_EQ(v, 4.5);
    EXPECT_FALSE(withSeries->getOptionalValue(9, v));
    ASSERT_TRUE(withSeries->getBodyValue(StudyInfo::kHeight, v));
    std::chrono::local_seconds t;
    EXPECT_TRUE(withSeries->getUpdateTime(t));
    ASSERT_EQ(withSeries->getChildCount(), 1);
    auto* copied = dynamic_cast<SeriesInfo*>(withSeries->getChild(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, series);
    EXPECT_EQ(copied->getStudy(), withSeries.get());
    EXPECT_EQ(copied->getValue(1, 0), "5");
    EXPECT_TRUE(copied->getFlag());
    EXPECT_NE(withSeries->getAttachList(false), nullptr);
    EXPECT_NE(withSeries->getAttachList(false), s->getAttachList(false));
    EXPECT_NE(withSeries->getSceneList(), nullptr);

    std::unique_ptr<StudyInfo> without(s->clone(false));
    EXPECT_EQ(without->getChildCount(), 0);
    EXPECT_FALSE(without->isSeriesLoaded());

    StudyInfo partial(3);
    partial.setValueString(100, "keep");
    partial.copyColumnValues(*s);
    EXPECT_EQ(partial.getValue(12, 0), "1.2.3");
    EXPECT_EQ(partial.getValue(100, 0), "keep");  // beyond column 92
    EXPECT_TRUE(partial.getBodyValue(StudyInfo::kHeight, v));
    EXPECT_EQ(partial.getSourceKind(), 3);

    // Merging: the list starts with this study as it was.
    auto* other = makeStudy(1, {{12, "4.5.6"}, {46, "3"}, {47, "5"}, {73, ""}}).release();
    s->mergeStudy(other);
    s->mergeStudy(s.get());  // itself: ignored
    StudyInfoList* merged = s->getMergedStudies();
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->size(), 2u);
    EXPECT_EQ(merged->at(0)->getValue(46, 0), "2");
    EXPECT_EQ(merged->at(1), other);
    EXPECT_EQ(s->getValue(46, 0), "5");
    EXPECT_EQ(s->getValue(47, 0), "15");
    EXPECT_EQ(s->getValue(73, 0), "1");
    EXPECT_TRUE(s->matchStudyUID("4.5.6"));
    EXPECT_TRUE(s->matchStudyUID("1.2.3"));
    EXPECT_FALSE(s->matchStudyUID("7"));

    // Clearing the series also clears those of the merged studies.
    other->addChild(new SeriesInfo(other, false));
    s->clearChildren(false);
    EXPECT_EQ(s->getChildCount(), 0);
    EXPECT_EQ(other->getChildCount(), 0);
    EXPECT_FALSE(s->isSeriesLoaded());
}

TEST_F(StudyInfoTest, DisplayColumnsGoThroughTheStudyDisplayMaps)
{
    IniFileManager ini;
    ini.setString("AE_MAP", "CT01", "Scanner room");
    ini.setString("INSTITUTION_MAP", "Hosp", "H");
    StudyColumnMap::readAeMap(ini);
    StudyColumnMap::readInstitutionMap(ini);
    StudyColumnMap::readSearchModalities("[XR|CR,DX]/MR|MR/HEAD CT|CT-HEAD");
    auto s = makeStudy(1, {{27, "CR,SR"}, {39, "CT01"}, {33, "Hosp"}});
    EXPECT_EQ(s->getValue(120, 0), "XR,SR");
    EXPECT_EQ(s->getValue(124, 0), "Scanner room");
    EXPECT_EQ(s->getValue(125, 0), "H");
    auto head = makeStudy(2, {{27, "CT"}, {28, "HEAD"}, {39, "ct01"}});
    EXPECT_EQ(head->getValue(120, 0), "HEAD CT");
    EXPECT_EQ(head->getValue(124, 0), "ct01");
    StudyColumnMap::readSearchModalities("");
    IniFileManager empty;
    StudyColumnMap::readAeMap(empty);
    StudyColumnMap::readInstitutionMap(empty);
    auto plain = makeStudy(3, {{27, "CR,SR"}, {39, "CT01"}});
    EXPECT_EQ(plain->getValue(120, 0), "CR,SR");
    EXPECT_EQ(plain->getValue(124, 0), "CT01");
}
