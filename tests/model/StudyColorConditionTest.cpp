// Colour rules of the study lists: the date window in whole 24-hour periods
// at a fixed clock, the conditions, the colours of a row (swapped for a
// selected row), descriptions, and the settings sections they live in.

#include "FreshProcess.h"
#include "StudyTestSupport.h"

#include "model/StudyColorCondition.h"
#include "model/StudyColorConditionList.h"
#include "model/StudyColorRow.h"
#include "model/StudyCondition.h"
#include "settings/IniFileManager.h"
#include "util/Language.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using LocalTime = studycal::LocalTime;

LocalTime at(int date, int time, int ms = 0)
{
    LocalTime t;
    EXPECT_TRUE(studycal::toLocalTime(date, time, t));
    return t + std::chrono::milliseconds{ms};
}

std::unique_ptr<StudyInfo> dated(const char* date, const char* time, const char* sex = "M")
{
    return makeStudy(1, {{13, date}, {14, time}, {8, sex}});
}

StudyColorCondition* rule(int term, bool oneDay, const std::vector<const char*>& conditions)
{
    auto* r = new StudyColorCondition;
    std::vector<StudyCondition*> parsed;
    for (const char* text : conditions) {
        auto* c = new StudyCondition;
        EXPECT_TRUE(c->parse(text)) << text;
        parsed.push_back(c);
    }
    r->setCriteria(term, oneDay, parsed);
    EXPECT_TRUE(parsed.empty());
    return r;
}

struct Row : StudyColorRow {
    const StudyInfo* study = nullptr;
    bool selected = false;
    const StudyInfo* rowStudy() const override { return study; }
    bool isRowSelected() const override { return selected; }
};

} // namespace

TEST(StudyColorCondition, DateWindowInWholeDaysAtAFixedClock)
{
    const LocalTime now = at(20240310, 10000);  // 01:00
    struct Case {
        int term;
        bool oneDay;
        const char* date;
        const char* time;
        int nowMs;
        bool expected;
    };
    const Case cases[] = {
        {0, false, "20240309", "230000", 0, true},   // 2 hours old: still day 0
        {0, false, "20240309", "010001", 0, true},   // 23:59:59
        {0, false, "20240309", "010000", 0, false},  // 24 hours
        {0, false, "20240309", "010001", 600, false},  // 23:59:59.6 counts as 24 hours
        {0, false, "20240310", "013000", 0, true},   // later today: the future passes
        {0, false, "20240315", "", 0, true},
        {2, true, "20240308", "010000", 0, true},    // 48 hours
        {2, true, "20240307", "010001", 0, true},    // 71:59:59
        {2, true, "20240307", "010000", 0, false},   // 72 hours
        {2, true, "20240308", "010001", 0, false},   // 47:59:59
        {2, true, "20240311", "", 0, false},         // the future is no day 2
        {2, false, "20240307", "010001", 0, true},
        {2, false, "20240307", "010000", 0, false},
        {-1, false, "20000101", "", 0, true},        // no window
        {0, false, "", "", 0, false},                // no date never matches a term
        {-1, false, "", "", 0, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<StudyColorCondition> r(rule(c.term, c.oneDay, {"SEX,=,M"}));
        auto study = dated(c.date, c.time);
        EXPECT_EQ(r->matches(study.get(), now + std::chrono::milliseconds{c.nowMs}), c.expected)
            << c.term << " " << c.oneDay << " " << c.date << " " << c.time;
    }
    // Across a daylight-saving change the wall clock still counts 24 hours a day.
    std::unique_ptr<StudyColorCondition> r(rule(0, false, {"SEX,=,M"}));
    auto study = dated("20240330", "020000");
    EXPECT_TRUE(r->matches(study.get(), at(20240331, 15959)));
    EXPECT_FALSE(r->matches(study.get(), at(20240331, 20000)));
}

TEST(StudyColorCondition, ConditionsDecideAndARuleWithoutThemMatchesNothing)
{
    const LocalTime now = at(20240310, 120000);
    auto male = dated("20240310", "100000", "M");
    auto female = dated("20240310", "100000", "F");
    std::unique_ptr<StudyColorCondition> sex(rule(-1, false, {"SEX,=,M"}));
    EXPECT_TRUE(sex->matches(male.get(), now));
    EXPECT_FALSE(sex->matches(female.get(), now));
    EXPECT_FALSE(sex->matches(nullptr, now));

    std::unique_ptr<StudyColorCondition> dateOnly(rule(5, false, {}));
    EXPECT_TRUE(dateOnly->hasCriteria());
    EXPECT_FALSE(dateOnly->matches(male.get(), now));
    StudyColorCondition nothing;
    EXPECT_FALSE(nothing.hasCriteria());
    EXPECT_FALSE(nothing.matches(male.get(), now));
    EXPECT_TRUE(sex->hasCriteria());
}

TEST(StudyColorConditionList, RowColoursSwapForASelectedRow)
{
    StudyColorConditionList list;
    list.setClock([] { return at(20240310, 120000); });
    StudyColorCondition* backOnly = rule(-1, false, {"SEX,=,F"});
    backOnly->hasBackColor = true;
    backOnly->backColor = makeColorRef(1, 1, 1);
    StudyColorCondition* both = rule(0, false, {"SEX,=,M"});
    both->hasBackColor = true;
    both->backColor = makeColorRef(2, 2, 2);
    both->hasTextColor = true;
    both->textColor = makeColorRef(3, 3, 3);
    list.add(backOnly);
    list.add(both);

    auto male = dated("20240310", "100000", "M");
    auto oldMale = dated("20240301", "100000", "M");
    Row row;
    row.study = male.get();
    COLORREF color = 0xABCDEF;
    ASSERT_TRUE(list.getBackColor(&row, color));
    EXPECT_EQ(color, makeColorRef(2, 2, 2));
    ASSERT_TRUE(list.getTextColor(&row, color));
    EXPECT_EQ(color, makeColorRef(3, 3, 3));
    row.selected = true;
    ASSERT_TRUE(list.getBackColor(&row, color));
    EXPECT_EQ(color, makeColorRef(3, 3, 3));
    ASSERT_TRUE(list.getTextColor(&row, color));
    EXPECT_EQ(color, makeColorRef(2, 2, 2));

    // Without a row the first rule with the colour answers.
    ASSERT_TRUE(list.getBackColor(nullptr, color));
    EXPECT_EQ(color, makeColorRef(1, 1, 1));
    ASSERT_TRUE(list.getTextColor(nullptr, color));
    EXPECT_EQ(color, makeColorRef(3, 3, 3));

    // Nothing matches: false, the colour untouched.
    color = 0xABCDEF;
    row.study = oldMale.get();
    EXPECT_FALSE(list.getBackColor(&row, color));
    row.study = nullptr;
    EXPECT_FALSE(list.getTextColor(&row, color));
    EXPECT_EQ(color, 0xABCDEFu);

    std::unique_ptr<StudyColorConditionList> copy(list.clone());
    ASSERT_EQ(copy->size(), 2u);
    EXPECT_NE(copy->at(1), list.at(1));
    row.study = male.get();
    row.selected = false;
    ASSERT_TRUE(copy->getBackColor(&row, color));  // the clock came along
    EXPECT_EQ(color, makeColorRef(2, 2, 2));
}

TEST(StudyColorConditionList, SavesRulesToNumberedSectionsAndRemovesTheRest)
{
    IniFileManager ini;
    for (int n = 1; n <= 12; ++n)
        ini.setString("HISTORYCOLOR:" + std::to_string(n), "Cond5", "SEX,=,F");
    StudyColorConditionList list;
    StudyColorCondition* first = rule(2, true, {"SEX,=,M", "|AGE,>=,40"});
    first->hasBackColor = true;
    first->backColor = makeColorRef(10, 20, 30);
    list.add(first);
    list.add(rule(-1, false, {"MODALITY,in,CT"}));
    StudyColorCondition* third = rule(0, false, {});
    third->hasTextColor = true;
    third->textColor = makeColorRef(1, 2, 3);
    list.add(third);
    list.save(true, ini, "HISTORYCOLOR", 12);

    EXPECT_EQ(ini.getString("HISTORYCOLOR:1", "StudyDateTerm", ""), "2");
    EXPECT_EQ(ini.getString("HISTORYCOLOR:1", "StudyDateOneDay", ""), "true");
    EXPECT_EQ(ini.getString("HISTORYCOLOR:1", "Cond1", ""), "SEX,=,M");
    EXPECT_EQ(ini.getString("HISTORYCOLOR:1", "Cond2", ""), "|AGE,>=,40");
    EXPECT_EQ(ini.getString("HISTORYCOLOR:1", "BACK", ""), "10,20,30");
    EXPECT_FALSE(ini.hasKey("HISTORYCOLOR:1", "TEXT"));
    EXPECT_FALSE(ini.hasKey("HISTORYCOLOR:1", "Cond5"));  // keys of an earlier save go
    EXPECT_FALSE(ini.hasKey("HISTORYCOLOR:2", "StudyDateTerm"));
    EXPECT_FALSE(ini.hasKey("HISTORYCOLOR:2", "StudyDateOneDay"));
    EXPECT_EQ(ini.getString("HISTORYCOLOR:3", "StudyDateTerm", ""), "0");
    EXPECT_FALSE(ini.hasKey("HISTORYCOLOR:3", "StudyDateOneDay"));
    EXPECT_EQ(ini.getString("HISTORYCOLOR:3", "TEXT", ""), "1,2,3");
    for (int n = 4; n <= 12; ++n)
        EXPECT_FALSE(ini.hasSection("HISTORYCOLOR:" + std::to_string(n))) << n;
    EXPECT_FALSE(ini.hasSection("SEARCH"));  // list colours skipped

    StudyColorConditionList loaded;
    loaded.load(true, ini, "HISTORYCOLOR", 12);
    ASSERT_EQ(loaded.size(), 12u);
    const StudyColorCondition& r1 = *loaded.at(0);
    EXPECT_EQ(r1.dateTermDays, 2);
    EXPECT_TRUE(r1.dateOneDay);
    ASSERT_EQ(r1.size(), 2u);
    EXPECT_TRUE(r1.at(1)->orJoined);
    EXPECT_TRUE(r1.hasBackColor);
    EXPECT_EQ(r1.backColor, makeColorRef(10, 20, 30));
    EXPECT_FALSE(r1.hasTextColor);
    EXPECT_EQ(loaded.at(2)->textColor, makeColorRef(1, 2, 3));
    for (std::size_t i = 3; i < 12; ++i)
        EXPECT_FALSE(loaded.at(i)->hasCriteria() || loaded.at(i)->hasBackColor || loaded.at(i)->hasTextColor) << i;

    // Saving that list again writes the three rules back the same way.
    IniFileManager again;
    loaded.save(true, again, "HISTORYCOLOR", 12);
    for (const char* section : {"HISTORYCOLOR:1", "HISTORYCOLOR:2", "HISTORYCOLOR:3"}) {
        std::vector<std::string> keys;
        std::vector<std::string> expected;
        again.getKeyNames(keys, section, "");
        ini.getKeyNames(expected, section, "");
        EXPECT_EQ(keys, expected) << section;
    }
}

TEST(StudyColorConditionList, ListColoursAndUnreadableColours)
{
    IniFileManager empty;
    StudyColorConditionList defaults;
    defaults.load(false, empty, "HISTORYCOLOR", 0);
    EXPECT_EQ(defaults.backColor, makeColorRef(255, 255, 255));
    EXPECT_EQ(defaults.backOddColor, makeColorRef(230, 230, 230));
    EXPECT_EQ(defaults.backSelColor, makeColorRef(10, 36, 100));
    EXPECT_EQ(defaults.textColor, makeColorRef(0, 0, 0));
    EXPECT_EQ(defaults.textSelColor, makeColorRef(255, 255, 255));
    StudyColorConditionList constructed;
    EXPECT_EQ(constructed.backOddColor, makeColorRef(255, 255, 255));
    EXPECT_EQ(constructed.backSelColor, makeColorRef(0, 0, 0));

    IniFileManager ini;
    defaults.backSelColor = makeColorRef(1, 2, 3);
    defaults.save(false, ini, "X", 0);
    EXPECT_EQ(ini.getString("SEARCH", "LISTCOLOR:BACKSEL", ""), "1,2,3");
    EXPECT_EQ(ini.getString("SEARCH", "LISTCOLOR:BACKODD", ""), "230,230,230");

    IniFileManager bad;
    bad.setString("R:1", "BACK", "300,0,0");
    bad.setString("R:1", "TEXT", "red");
    bad.setString("R:2", "BACK", " 1 , 2 ,3");
    bad.setString("R:2", "TEXT", "");
    StudyColorConditionList list;
    list.load(true, bad, "R", 2);
    EXPECT_TRUE(list.at(0)->hasBackColor);
    EXPECT_EQ(list.at(0)->backColor, makeColorRef(0, 0, 0));
    EXPECT_TRUE(list.at(0)->hasTextColor);
    EXPECT_EQ(list.at(0)->textColor, makeColorRef(255, 255, 255));
    EXPECT_EQ(list.at(1)->backColor, makeColorRef(1, 2, 3));
    EXPECT_FALSE(list.at(1)->hasTextColor);
}

TEST(StudyColorCondition, Copies)
{
    std::unique_ptr<StudyColorCondition> source(rule(6, false, {"SEX,=,M"}));
    source->hasTextColor = true;
    source->textColor = makeColorRef(9, 9, 9);
    std::unique_ptr<StudyColorCondition> copy(source->clone());
    EXPECT_EQ(copy->dateTermDays, 6);
    EXPECT_TRUE(copy->hasTextColor);
    ASSERT_EQ(copy->size(), 1u);
    EXPECT_NE(copy->at(0), source->at(0));
    StudyColorCondition other;
    other.copyFrom(*copy);
    EXPECT_EQ(other.textColor, makeColorRef(9, 9, 9));
    EXPECT_EQ(other.size(), 1u);
}

// In a fresh process: the column titles are those of the language active
// when the column map is first used.
TEST(StudyColorCondition, Descriptions)
{
    expectInFreshProcess([] {
        util::selectMessageTable("en");
        std::string problems;
        const auto describe = [](int term, bool oneDay, const std::vector<const char*>& conditions) {
            std::unique_ptr<StudyColorCondition> r(rule(term, oneDay, conditions));
            return r->describe();
        };
        problems += differs("today", describe(0, false, {}), "Today");
        problems += differs("term 6", describe(6, false, {}), "7 days");
        problems += differs("one day", describe(3, true, {}), "3 days ago");
        problems += differs("both", describe(0, false, {"SEX,=,M"}), "Today andPatient sex is M");
        problems += differs("conditions", describe(-1, false, {"SEX,=,M", "|SEX,=,F"}),
                            "Patient sex is M orPatient sex is F");
        problems += differs("nothing", describe(-1, false, {}), "");
        return problems;
    });
}
