// Study conditions and condition lists: parsing the saved texts, testing
// studies (upper-casing, trailing white space, numbers, whole characters),
// AND/OR without precedence, descriptions, loading and saving.

#include "FreshProcess.h"
#include "StudyTestSupport.h"

#include "model/StudyCondition.h"
#include "model/StudyConditionList.h"
#include "settings/IniFileManager.h"
#include "util/Language.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<StudyCondition> parsed(const std::string& text)
{
    auto c = std::make_unique<StudyCondition>();
    return c->parse(text) ? std::move(c) : nullptr;
}

std::unique_ptr<StudyInfo> studyWith(int column, const char* text)
{
    auto s = makeStudy(1, {}, false);
    s->setValueString(column, text);
    return s;
}

} // namespace

TEST(StudyCondition, ParsesSavedTexts)
{
    struct Case {
        const char* text;
        bool valid;
        int column, op;
        bool orJoined;
        const char* value;
    };
    const Case cases[] = {
        {"PATIENT_ID,=,123", true, 1, 0, false, "123"},
        {"|MODALITY,in,ct", true, 27, 2, true, "ct"},
        {"&SEX,!=,M", true, 8, 1, false, "M"},
        {"COMMENT,in,a,b", true, 77, 2, false, "a,b"},
        {"AGE,>=,40", true, 116, 8, false, "40"},
        {"BUI,nbtm,", true, 28, 13, false, ""},
        {"SEX,xx,M", false, 0, 0, false, ""},
        {"sex,=,M", false, 0, 0, false, ""},
        {"NOKEY,=,M", false, 0, 0, false, ""},
        {"SEX,=", false, 0, 0, false, ""},
        {"SEX", false, 0, 0, false, ""},
        {"", false, 0, 0, false, ""},
        {"|,=,1", false, 0, 0, false, ""},
        {"SEX, =,M", false, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        StudyCondition condition;
        ASSERT_EQ(condition.parse(c.text), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(condition.column, -1) << c.text;  // unchanged
            continue;
        }
        EXPECT_EQ(condition.column, c.column) << c.text;
        EXPECT_EQ(condition.op, c.op) << c.text;
        EXPECT_EQ(condition.orJoined, c.orJoined) << c.text;
        EXPECT_EQ(condition.value, c.value) << c.text;
    }
    // Every comparison's text goes back and forth.
    for (int op = 0; op < StudyCondition::kOpCount; ++op) {
        StudyCondition c(28, "x,y", op, true);
        StudyCondition back;
        ASSERT_TRUE(back.parse(c.toText(false)));
        EXPECT_EQ(back.op, op);
        EXPECT_TRUE(back.orJoined);
        EXPECT_EQ(c.toText(true), std::string("BUI,") + StudyCondition::opText(op) + ",x,y");
    }
    EXPECT_EQ(StudyCondition(9, "x", 0, false).toText(true), "");   // column 9 has no entry
    EXPECT_EQ(StudyCondition(28, "x", 14, false).toText(true), "");  // no such comparison
}

TEST(StudyCondition, MatchesStudyTexts)
{
    struct Case {
        const char* condition;
        int column;
        const char* studyText;
        bool expected;
    };
    const Case cases[] = {
        {"PATIENT_ID,=,123", 1, "123  ", true},
        {"PATIENT_ID,=,123", 1, " 123", false},
        {"PATIENT_ID,=,123", 1, "123\xE3\x80\x80", true},  // ideographic space
        {"PATIENT_ID,!=,123", 1, " 123", true},
        {"|MODALITY,in,ct", 27, "CT", true},
        {"|MODALITY,in,ct", 27, "MR\\CT", true},
        {"|MODALITY,in,ct", 27, "MR", false},
        {"MODALITY,in,ｃｔ", 27, "ＣＴ", true},  // full-width letters are upper-cased too
        {"MODALITY,=,ｃｔ", 27, "ＣＴ", true},
        {"MODALITY,=,é", 27, "É", true},
        {"MODALITY,nin,ct", 27, "MR", true},
        {"MODALITY,in,", 27, "MR", true},  // the empty text is in any text
        {"MODALITY,of,CT\\MR", 27, "mr", true},
        {"MODALITY,of,CT\\MR", 27, "US", false},
        {"MODALITY,nof,CT\\MR", 27, "US", true},
        {"MODALITY,of,CT", 27, "", true},
        {"AGE,>=,40", 116, "45", true},
        {"AGE,>=,40", 116, "39", false},
        {"AGE,>=,40", 116, "045Y", true},
        {"AGE,>=,40", 116, "forty", false},  // not a number: 0
        {"AGE,<=,0", 116, "forty", true},
        {"AGE,>,3", 116, "3.5", true},
        {"AGE,<,3", 116, "", true},
        {"BUI,top,ch", 28, "CHEST", true},
        {"BUI,top,chest2", 28, "CHEST", false},
        {"BUI,ntop,he", 28, "CHEST", true},
        {"BUI,btm,st", 28, "CHEST", true},
        {"BUI,nbtm,st", 28, "CHEST", false},
        {"BUI,btm,", 28, "CHEST", true},
        // Whole characters: the last byte of "胸" is not "\x80" text.
        {"BUI,in,\xE8\x83", 28, "\xE8\x83\xB8", false},
        {"BUI,btm,\x83\xB8", 28, "\xE8\x83\xB8", false},
        {"BUI,btm,胸", 28, "頭胸", true},
        {"BUI,top,頭", 28, "頭胸", true},
    };
    for (const Case& c : cases) {
        auto condition = parsed(c.condition);
        ASSERT_NE(condition, nullptr) << c.condition;
        auto study = studyWith(c.column, c.studyText);
        EXPECT_EQ(condition->matches(study.get()), c.expected) << c.condition << " against [" << c.studyText << "]";
    }
    EXPECT_FALSE(parsed("SEX,!=,M")->matches(nullptr));
}

TEST(StudyConditionList, JoinsLeftToRightWithoutPrecedence)
{
    // ((A or B) and C) for each combination of A, B and C.
    for (int bits = 0; bits < 8; ++bits) {
        const bool a = bits & 1, b = bits & 2, c = bits & 4;
        auto study = makeStudy(1, {{8, a ? "M" : "F"}, {28, b ? "HEAD" : "LEG"}, {27, c ? "CT" : "MR"}}, false);
        StudyConditionList list(true);
        IniFileManager ini;
        ini.setString("F", "Cond1", "|SEX,=,M");  // a first condition's joiner does not count
        ini.setString("F", "Cond2", "|BUI,=,HEAD");
        ini.setString("F", "Cond3", "&MODALITY,=,CT");
        list.load(ini, "F");
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list.matchesAll(study.get()), (a || b) && c) << bits;
    }
    StudyConditionList empty(true);
    auto study = makeStudy(1, {}, false);
    EXPECT_FALSE(empty.matchesAll(study.get()));
}

TEST(StudyConditionList, LoadStopsAtTheFirstBadConditionAndSaveSkipsUnsaveable)
{
    IniFileManager ini;
    ini.setString("L", "Cond1", "SEX,=,M");
    ini.setString("L", "Cond2", "SEX,xx,M");
    ini.setString("L", "Cond3", "AGE,>,3");
    StudyConditionList list(true);
    list.load(ini, "L");
    ASSERT_EQ(list.size(), 1u);
    list.load(ini, "L");  // appends
    EXPECT_EQ(list.size(), 2u);

    StudyConditionList three(true);
    three.add(new StudyCondition(1, "123", 0, false));
    three.add(new StudyCondition(9, "lost", 0, true));  // no entry in the map
    three.add(new StudyCondition(27, "CT", 2, true));
    IniFileManager out;
    out.setString("S", "Cond3", "old");
    three.save(out, "S");
    EXPECT_EQ(out.getString("S", "Cond1", ""), "PATIENT_ID,=,123");
    EXPECT_EQ(out.getString("S", "Cond2", ""), "|MODALITY,in,CT");
    EXPECT_EQ(out.getString("S", "Cond3", ""), "old");  // earlier keys stay

    // Copies, clones and swaps.
    StudyConditionList copy(true);
    copy.copyConditions(three);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_NE(copy.at(0), three.at(0));
    EXPECT_EQ(copy.at(2)->value, "CT");
    std::unique_ptr<StudyConditionList> clone(three.clone());
    EXPECT_TRUE(clone->ownsConditions());
    EXPECT_EQ(clone->size(), 3u);
    copy.copyConditions(list);  // an owning list replaces its conditions
    EXPECT_EQ(copy.size(), 2u);
    StudyConditionList view(false);
    view.add(three.at(0));
    view.copyConditions(list);  // a list that does not own keeps its entries
    ASSERT_EQ(view.size(), 3u);
    EXPECT_EQ(view.at(0), three.at(0));
    delete view.at(1);
    delete view.at(2);
    std::vector<StudyCondition*> swapped{new StudyCondition(8, "F", 0, false)};
    copy.swapConditions(swapped);
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(swapped.size(), 2u);
    for (StudyCondition* c : swapped)
        delete c;
}

// In a fresh process: the column titles are those of the language active
// when the column map is first used.
TEST(StudyCondition, Descriptions)
{
    expectInFreshProcess([] {
        util::selectMessageTable("en");
        struct Case {
            const char* text;
            const char* expected;
        };
        const Case cases[] = {
            {"PATIENT_ID,=,123", "Patient ID is 123"},
            {"SEX,!=,M", "Patient sex is not M"},
            {"MODALITY,in,CT", "Modality including CT"},
            {"MODALITY,nof,CT", "Modality not included in CT"},
            {"AGE,>=,40", "Patient age same or over 40"},
            {"BUI,nbtm,", "Body part not ending with (empty)"},
            {"COMMENT,top,a,b", "Study description starting with a,b"},
        };
        std::string problems;
        for (const Case& c : cases)
            problems += differs(c.text, parsed(c.text)->describe(), c.expected);
        problems += differs("no entry", StudyCondition(9, "x", 0, false).describe(), "");
        problems += differs("no comparison", StudyCondition(1, "x", 99, false).describe(), "");

        StudyConditionList list(true);
        list.add(parsed("PATIENT_ID,=,1").release());
        list.add(parsed("|SEX,=,M").release());
        list.add(parsed("&AGE,<,3").release());
        problems += differs("list", list.describeConditions(),
                            "Patient ID is 1 orPatient sex is M andPatient age under 3");
        return problems;
    });
}
