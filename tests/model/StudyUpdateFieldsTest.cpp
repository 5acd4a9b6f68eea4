#include "model/StudyInfo.h"
#include "model/StudyUdtInfo.h"
#include "model/StudyUpdateFields.h"
#include "util/Language.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StudyUpdateFields, RowsInTheirFixedOrderWithTheEndRecord)
{
    const StudyUpdateField* t = StudyUpdateFields::table();
    struct Row {
        std::size_t index;
        const char* name;
        const char* key;
        int paired;
        int column;
    };
    const Row rows[] = {
        {0, "Patient_ID", "PATIENTID", -1, 5},     {1, "Kana1", "", 2, -1},
        {2, "Kana2", "", -1, 6},                   {3, "Alphabet1", "", 4, -1},
        {5, "Name1", "PATIENTNAME", 6, -1},        {6, "Name2", "", -1, 9},
        {13, "Study_Date", "STUDYDATETIME", -1, 14}, {17, "Weight", "WEIGHT", -1, 77},
        {27, "Reading_Physician1", "", -1, 19},    {32, "Reading_Physician6", "", -1, 24},
        {33, "Reading_Physician7", "", -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_STREQ(t[r.index].fieldName, r.name);
        EXPECT_STREQ(t[r.index].key, r.key);
        EXPECT_EQ(t[r.index].pairedRecord, r.paired);
        EXPECT_EQ(t[r.index].column, r.column);
    }
    const StudyUpdateField& end = t[StudyUpdateFields::kFieldCount];
    EXPECT_EQ(end.fieldName, nullptr);
    EXPECT_STREQ(end.key, "");
    EXPECT_EQ(end.pairedRecord, -1);
    EXPECT_EQ(end.column, -1);
}

TEST(StudyUpdateFields, LabelsFollowTheSelectedTableWithMessages604To634)
{
    (void)StudyUpdateFields::table();
    util::selectMessageTable("ja");
    const std::string japanese = StudyUpdateFields::table()[3].label;
    util::selectMessageTable("en");
    const StudyUpdateField* t = StudyUpdateFields::table();
    EXPECT_EQ(t[0].label, "Patient ID");
    EXPECT_EQ(t[3].label, "Patient name (alphabet)");
    EXPECT_EQ(t[7].label, "Patient birthdate");
    EXPECT_EQ(t[33].label, "Interpret. Physician 7");
    EXPECT_EQ(t[33].label, util::getMessage(634));
    EXPECT_NE(japanese, t[3].label);
    // The second halves keep their label and take no number: 31 numbers.
    for (std::size_t i : {2u, 4u, 6u})
        EXPECT_EQ(t[i].label, "") << i;
    int number = 604;
    for (std::size_t i = 0; i < StudyUpdateFields::kFieldCount; ++i) {
        if (i != 2 && i != 4 && i != 6) {
            EXPECT_EQ(t[i].label, util::getMessage(static_cast<std::uint32_t>(number++))) << i;
        }
    }
    EXPECT_EQ(number, 635);
}

TEST(StudyUdtInfo, CopiesGoWithTheSourceOnly)
{
    StudyUdtInfo values;
    values.values[0] = 7;
    values.values[33] = -2;
    StudyInfo withValues(3);
    withValues.setStudyUdtInfo(&values);
    StudyInfo without(3);

    StudyInfo target(3);
    target.copyFrom(withValues, false);
    ASSERT_NE(target.getStudyUdtInfo(), nullptr);
    EXPECT_EQ(target.getStudyUdtInfo()->values, values.values);
    EXPECT_NE(target.getStudyUdtInfo(), withValues.getStudyUdtInfo());
    // A copy of a study without values has none afterwards.
    target.copyFrom(without, false);
    EXPECT_EQ(target.getStudyUdtInfo(), nullptr);

    StudyUdtInfo fresh;
    for (std::int32_t v : fresh.values)
        EXPECT_EQ(v, 0);
    StudyUdtInfo copy;
    copy.copyFrom(values);
    EXPECT_EQ(copy.values, values.values);
}

} // namespace
