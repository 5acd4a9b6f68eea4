#include "ui/base/FontText.h"

#include <gtest/gtest.h>

using MFCUtil::FontDesc;

TEST(FontText, ParseFields)
{
    FontDesc d;
    EXPECT_TRUE(MFCUtil::parseFontText(d, "120,700,0,128,49,ＭＳ ゴシック"));
    EXPECT_EQ(d.height, 120);
    EXPECT_EQ(d.weight, 700);
    EXPECT_EQ(d.italic, 0);
    EXPECT_EQ(d.charSet, 128);
    EXPECT_EQ(d.pitchAndFamily, 49);
    EXPECT_EQ(d.faceName, "ＭＳ ゴシック");

    EXPECT_FALSE(MFCUtil::parseFontText(d, "120,700"));
    EXPECT_EQ(d.height, 120);
    EXPECT_EQ(d.weight, 700);
    EXPECT_EQ(d.faceName, "");

    EXPECT_FALSE(MFCUtil::parseFontText(d, "120,bold,0,0,0,Arial"));
    EXPECT_EQ(d.height, 120);
    EXPECT_EQ(d.weight, 0);
    EXPECT_FALSE(MFCUtil::parseFontText(d, "120,700,0,0,0"));
    EXPECT_FALSE(MFCUtil::parseFontText(d, "12x,700,0,0,0,Arial"));
    EXPECT_FALSE(MFCUtil::parseFontText(d, ""));

    EXPECT_TRUE(MFCUtil::parseFontText(d, "-90,400,1,0,0,,extra"));  // empty face, extras ignored
    EXPECT_EQ(d.height, -90);
    EXPECT_EQ(d.italic, 1);
    EXPECT_EQ(d.faceName, "");
}

TEST(FontText, MakeAndRoundTrip)
{
    EXPECT_EQ(MFCUtil::makeFontText(90, "Arial", true, 0, 0, 0), "90,700,0,0,0,Arial");
    EXPECT_EQ(MFCUtil::makeFontText(100, "Tahoma", false, 255, 1, 2), "100,400,255,1,2,Tahoma");
    FontDesc d;
    ASSERT_TRUE(MFCUtil::parseFontText(d, MFCUtil::makeFontText(110, "DejaVu Sans", false, 1, 128, 34)));
    EXPECT_EQ(MFCUtil::formatFontText(d), "110,400,1,128,34,DejaVu Sans");
}

TEST(FontText, LongFaceNamesAreCutAtCharacters)
{
    const std::string longName(40, 'x');
    FontDesc d;
    ASSERT_TRUE(MFCUtil::parseFontText(d, "90,400,0,0,0," + longName));
    EXPECT_EQ(d.faceName, std::string(31, 'x'));
    std::string kanji;
    for (int i = 0; i < 35; ++i)
        kanji += "字";
    EXPECT_EQ(MFCUtil::limitFaceName(kanji).size(), 31u * 3);
}
