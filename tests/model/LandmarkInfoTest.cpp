#include "model/LandmarkInfo.h"

#include <gtest/gtest.h>

TEST(LandmarkInfoTest, DefaultsAndServerRow)
{
    LandmarkInfo l;
    EXPECT_EQ(l.getLevel(), -1);
    EXPECT_EQ(l.getColumnCount(), 18);
    EXPECT_EQ(l.getOwner(), nullptr);
    EXPECT_EQ(l.landmarkId, 0);
    EXPECT_EQ(l.imageIndex, -1);
    EXPECT_EQ(l.x, 0.0);
    EXPECT_EQ(l.y, 0.0);
    EXPECT_EQ(l.z, 0.0);
    EXPECT_TRUE(l.valid);
    for (const std::string* s : {&l.examId, &l.examText2, &l.seriesInstanceUid, &l.modality, &l.sopInstanceUid,
                                 &l.imageNumber, &l.landmarkText1, &l.landmarkText2, &l.landmarkText3,
                                 &l.landmarkText4})
        EXPECT_TRUE(s->empty());
    for (int c = 0; c < 18; ++c)
        EXPECT_EQ(l.getValue(c, 3), "");
    EXPECT_FALSE(l.isMasked(0, 5));

    l.setFromServerRow({"12", "E1", "1.2.3", "CT", "1.2.3.4", "7", "1.5", "-2", "3e1", "0", "a", "b", "c", "d"});
    EXPECT_EQ(l.landmarkId, 12);
    EXPECT_EQ(l.examId, "E1");
    EXPECT_EQ(l.seriesInstanceUid, "1.2.3");
    EXPECT_EQ(l.modality, "CT");
    EXPECT_EQ(l.sopInstanceUid, "1.2.3.4");
    EXPECT_EQ(l.imageNumber, "7");
    EXPECT_EQ(l.x, 1.5);
    EXPECT_EQ(l.y, -2.0);
    EXPECT_EQ(l.z, 30.0);
    EXPECT_FALSE(l.valid);
    EXPECT_EQ(l.landmarkText1, "a");
    EXPECT_EQ(l.landmarkText3, "c");
    EXPECT_EQ(l.landmarkText4, "");
    EXPECT_EQ(l.imageIndex, -1);

    LandmarkInfo shortRow;
    shortRow.setFromServerRow({"3", "E"});  // a short row fills what it has
    EXPECT_EQ(shortRow.landmarkId, 3);
    EXPECT_EQ(shortRow.examId, "E");
    EXPECT_TRUE(shortRow.valid);
}
