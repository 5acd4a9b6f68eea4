#include "settings/profile/ProfileScaling.h"

#include "ProfileTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ProfileScaling, ReadDefaultsDifferFromTheConstructedPart)
{
    const auto p = readPart<ProfileScaling>("");
    EXPECT_FALSE(p.exists);
    EXPECT_EQ(p.scalingType, 1);
    EXPECT_EQ(p.scalingRate, 100);
    EXPECT_EQ(p.reduceInterpolateMode, 0);
    EXPECT_EQ(p.expandInterpolateMode, 3);
    EXPECT_EQ(p.extraInterpolateMode, 4);
    EXPECT_EQ(p.polynomialScale, 500);
    EXPECT_EQ(p.cacheImageBytes, 500000);
    EXPECT_TRUE(p.expandAspect);

    ProfileScaling constructed;
    EXPECT_EQ(constructed.reduceInterpolateMode, 1);
    EXPECT_EQ(constructed.expandInterpolateMode, 1);
    EXPECT_EQ(constructed.extraInterpolateMode, 1);
    EXPECT_EQ(constructed.polynomialScale, 100);
    EXPECT_EQ(constructed.cacheImageBytes, 0);
    EXPECT_EQ(constructed.displayFactor, 0);
}

TEST(ProfileScaling, WordsAndTheFallbackOfEachInterpolationKey)
{
    struct Case {
        const char* text;
        int type, reduce, expand, extra;
    };
    const Case cases[] = {
        {"balance", 1, 0, 0, 0}, {"none", 1, 1, 1, 1},   {"linear", 1, 2, 2, 2}, {"cubic", 1, 3, 3, 3},
        {"poly", 1, 4, 4, 4},    {"Linear", 1, 0, 3, 4}, {"", 1, 0, 3, 4},       {"2", 1, 0, 3, 4},
        {"mag", 0, 0, 3, 4},     {"fit", 1, 0, 3, 4},    {"real", 2, 0, 3, 4},   {"width", 3, 0, 3, 4},
        {"height", 4, 0, 3, 4},  {"in", 5, 0, 3, 4},     {"Real", 1, 0, 3, 4},
    };
    const char* typeWords[] = {"mag", "fit", "real", "width", "height", "in"};
    const char* modeWords[] = {"balance", "none", "linear", "cubic", "poly"};
    for (const Case& c : cases) {
        const std::string v = c.text;
        const auto p = readPart<ProfileScaling>("ScalingType=" + v + "\nREDUCEINTERPORATEMODE=" + v +
                                                "\nEXPANDINTERPORATEMODE=" + v + "\nEXTRAINTERPORATEMODE=" + v + "\n");
        EXPECT_EQ(p.scalingType, c.type) << c.text;
        EXPECT_EQ(p.reduceInterpolateMode, c.reduce) << c.text;
        EXPECT_EQ(p.expandInterpolateMode, c.expand) << c.text;
        EXPECT_EQ(p.extraInterpolateMode, c.extra) << c.text;
        EXPECT_EQ(writtenValue(p, "ScalingType"), typeWords[c.type]) << c.text;
        EXPECT_EQ(writtenValue(p, "REDUCEINTERPORATEMODE"), modeWords[c.reduce]) << c.text;
        EXPECT_EQ(writtenValue(p, "EXPANDINTERPORATEMODE"), modeWords[c.expand]) << c.text;
        EXPECT_EQ(writtenValue(p, "EXTRAINTERPORATEMODE"), modeWords[c.extra]) << c.text;
    }
    ProfileScaling odd;
    odd.scalingType = 6;
    EXPECT_EQ(writtenValue(odd, "ScalingType"), "fit");
}

TEST(ProfileScaling, ExpandAspectIsTrueUnlessFalse)
{
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"true", true}, {"x", true}, {"FALSE", true}, {"false", false}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readPart<ProfileScaling>(std::string("ExpandAspect=") + text + "\n").expandAspect, expected)
            << text;
}

TEST(ProfileScaling, TheDisplayFactorScalesTheRealSizeRateWithoutCompounding)
{
    struct Case {
        int type, rate;
        std::vector<double> factors;
        int applied;
    };
    const Case cases[] = {
        {2, 100, {1.25}, 125},
        {2, 100, {1.25, 1.25}, 125},
        {2, 100, {1.25, 2}, 200},
        {2, 100, {1.5}, 150},
        {2, 101, {0.5}, 51},
        {2, -101, {0.5}, -51},
        {2, 100, {}, 100},
        {2, 2000000000, {4}, std::numeric_limits<int>::max()},
        {2, -2000000000, {4}, std::numeric_limits<int>::min()},
        {2, 100, {2, std::numeric_limits<double>::quiet_NaN()}, 200},
        {2, 100, {2, std::numeric_limits<double>::infinity()}, 200},
        {1, 100, {2}, 100},
        {0, 80, {2}, 80},
    };
    for (const Case& c : cases) {
        ProfileScaling p;
        p.scalingType = c.type;
        p.scalingRate = c.rate;
        for (double f : c.factors)
            p.applyDisplayFactor(f);
        EXPECT_EQ(p.appliedScalingRate(), c.applied) << c.type << " " << c.rate;
        EXPECT_EQ(p.scalingRate, c.rate);
        if (!c.factors.empty()) {
            EXPECT_EQ(p.displayFactor, std::isfinite(c.factors.back()) ? c.factors.back() : c.factors.front());
        }
    }
    // Copies carry the factor; a read keeps it.
    ProfileScaling p;
    p.scalingType = 2;
    p.applyDisplayFactor(1.25);
    EXPECT_EQ(p.clone()->displayFactor, 1.25);
    auto ini = iniOf("[P]\nScalingType=real\nScalingRate=80\n");
    p.read(false, *ini, "P");
    EXPECT_EQ(p.displayFactor, 1.25);
    EXPECT_EQ(p.appliedScalingRate(), 100);
}

class ProfileScalingFile : public TempDirTest {};

TEST_F(ProfileScalingFile, TheSavedFileHoldsTheRateAsRead)
{
    const auto path = tmp.write("profile.ini", "[P]\nScalingType=real\nScalingRate=101\n");
    IniFileManager ini;
    ASSERT_TRUE(ini.openFile(path.c_str(), 0));
    ProfileScaling p;
    p.read(false, ini, "P");
    p.applyDisplayFactor(1.25);
    p.applyDisplayFactor(2);
    EXPECT_EQ(p.appliedScalingRate(), 202);
    p.write(false, ini, "P");
    ASSERT_TRUE(ini.save(path.c_str(), 0, 0));

    IniFileManager again;
    ASSERT_TRUE(again.openFile(path.c_str(), 0));
    EXPECT_EQ(again.getValue("P", "ScalingRate", ""), "101");
    ProfileScaling back;
    back.read(false, again, "P");
    EXPECT_EQ(back.scalingRate, 101);
}

} // namespace
