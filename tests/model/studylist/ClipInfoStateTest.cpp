#include "model/studylist/ClipInfoState.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipInfoState, ItemsSplitAndJoinBack)
{
    ClipInfoState clip;
    EXPECT_EQ(clip.separator, 0);
    EXPECT_FALSE(clip.lineBreak);
    EXPECT_EQ(clip.toDataText(), "");

    clip.set("PatientID,,Name,StudyDate", 3, true);
    EXPECT_EQ(clip.items, (std::vector<std::string>{"PatientID", "", "Name", "StudyDate"}));
    EXPECT_EQ(clip.toDataText(), "PatientID,,Name,StudyDate");
    EXPECT_EQ(clip.separator, 3);
    EXPECT_TRUE(clip.lineBreak);

    clip.set("Age", 6, false);  // replaces the items
    EXPECT_EQ(clip.items, (std::vector<std::string>{"Age"}));
    EXPECT_EQ(clip.toDataText(), "Age");
    EXPECT_FALSE(clip.lineBreak);
}

} // namespace
