#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const std::string S = "S";

// A settings object holding one stored text under S/k.
struct Stored {
    explicit Stored(const std::string& text) { ini.setValue(S, "k", text); }
    IniFileManager ini;
};

TEST(IniFileTyped, BooleansFollowTheirDefault)
{
    struct Case {
        const char* text;
        bool whenDefaultTrue;
        bool whenDefaultFalse;
    };
    const Case cases[] = {
        {"true", true, true},   {"false", false, false}, {"FALSE", true, false}, {"0", true, false},
        {"True", true, false},  {"1", true, false},      {"", true, false},
    };
    for (const auto& c : cases) {
        Stored s(c.text);
        EXPECT_EQ(s.ini.getBool(S, "k", true), c.whenDefaultTrue) << c.text;
        EXPECT_EQ(s.ini.getBool(S, "k", false), c.whenDefaultFalse) << c.text;
        EXPECT_EQ(IniFile::textToBool(c.text, true), c.whenDefaultTrue) << c.text;
    }
    IniFileManager ini;
    EXPECT_TRUE(ini.getBool(S, "missing", true));
    ASSERT_TRUE(ini.setBool(S, "b", false));
    EXPECT_EQ(ini.getString(S, "b", ""), "false");
    ASSERT_TRUE(ini.setFlag(S, "f", 7));
    EXPECT_EQ(ini.getString(S, "f", ""), "true");
}

TEST(IniFileTyped, BooleanWithBeta)
{
    Stored beta("beta"), upper("TRUE");
    EXPECT_TRUE(beta.ini.getBoolOrBeta(true, S, "k", false));
    EXPECT_FALSE(beta.ini.getBoolOrBeta(false, S, "k", true));
    EXPECT_FALSE(upper.ini.getBoolOrBeta(true, S, "k", true));
    EXPECT_FALSE(upper.ini.getBoolOrBeta(true, S, "missing", false));
    EXPECT_TRUE(upper.ini.getBoolOrBeta(false, S, "missing", true));
}

TEST(IniFileTyped, IntegersAreStrictWholeTexts)
{
    struct Case {
        const char* text;
        int expected;  // with default -7
    };
    const Case cases[] = {
        {"42", 42},        {"+42", 42},      {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483647", std::numeric_limits<int>::max()},     {"2147483648", -7},
        {" 42", -7},       {"42 ", -7},      {"0x10", -7},   {"1e3", -7},  {"", -7},  {"+-1", -7},  {"4,2", -7},
    };
    for (const auto& c : cases) {
        Stored s(c.text);
        EXPECT_EQ(s.ini.getInt(S, "k", -7, 0, 0), c.expected) << c.text;
    }
    IniFileManager ini;
    EXPECT_EQ(ini.getInt(S, "missing", 50, 0, 10), 10);  // the default is clamped too
    EXPECT_EQ(ini.getInt(S, "missing", -5, 0, 10), 0);
    EXPECT_EQ(ini.getInt(S, "missing", 50, 10, 10), 50);  // min >= max: no clamp
    ini.setInt(S, "i", -12);
    EXPECT_EQ(ini.getString(S, "i", ""), "-12");
}

TEST(IniFileTyped, RealsReadByTheCLocaleRule)
{
    struct Case {
        const char* text;
        double expected;  // with default 9
    };
    const Case cases[] = {
        {"1.5", 1.5}, {"-2e3", -2000}, {"+.25", 0.25}, {"1e", 9}, {"1e+", 9}, {"2-", 9}, {"1.5 ", 9},
        {" 1.5", 9},  {"1,5", 9},      {"", 9},
    };
    for (const auto& c : cases) {
        Stored s(c.text);
        EXPECT_EQ(s.ini.getDouble(S, "k", 9, 0, 0), c.expected) << c.text;
    }
    for (const char* inf : {"INF", "inf", "Infinity", "+inf"}) {
        Stored s(inf);
        EXPECT_EQ(s.ini.getDouble(S, "k", 9, 0, 0), std::numeric_limits<double>::infinity()) << inf;
    }
    Stored nan("NaN");
    EXPECT_TRUE(std::isnan(nan.ini.getDouble(S, "k", 9, 0, 0)));
    Stored big("1e9");
    EXPECT_EQ(big.ini.getDouble(S, "k", 9, -1, 1), 1);
}

TEST(IniFileTyped, RealsAreWrittenSoThatTheyReadBack)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},       {0.0001, "0.0001"}, {1e6, "1e+06"},  {1e-05, "1e-05"},     {-2.5, "-2.5"},
        {1234567, "1234567"}, {0.1 + 0.2, "0.30000000000000004"}, {100000, "100000"}, {0, "0"},
    };
    for (const auto& c : cases) {
        IniFileManager ini;
        ini.setDouble(S, "d", c.value);
        EXPECT_EQ(ini.getString(S, "d", ""), c.text);
        EXPECT_EQ(ini.getDouble(S, "d", -1, 0, 0), c.value) << c.text;
    }
}

TEST(IniFileTyped, Colours)
{
    const COLORREF fallback = makeColorRef(1, 2, 3);
    struct Case {
        const char* text;
        COLORREF expected;
    };
    const Case cases[] = {
        {"10,20,30", makeColorRef(10, 20, 30)},
        {"  10 , 20\t,  30", makeColorRef(10, 20, 30)},
        {"255,0,255", makeColorRef(255, 0, 255)},
        {"10,20,30 ", fallback},
        {"10,20", fallback},
        {"10,20,256", fallback},
        {"10,20,99999999999", fallback},
        {"10,-20,30", fallback},
        {"", fallback},
    };
    for (const auto& c : cases) {
        Stored s(c.text);
        EXPECT_EQ(s.ini.getColor(S, "k", fallback), c.expected) << c.text;
    }
    IniFileManager ini;
    ini.setColor(S, "c", makeColorRef(200, 100, 50));
    EXPECT_EQ(ini.getString(S, "c", ""), "200,100,50");
    EXPECT_EQ(makeColorRef(200, 100, 50), 0x003264C8u);  // red in the low byte
}

TEST(IniFileTyped, PointsRectanglesAndVectorsReadWholeOrNotAtAll)
{
    const POINT p0{-1, -1};
    struct PointCase {
        const char* text;
        POINT expected;
    };
    const PointCase points[] = {
        {"3,4", {3, 4}}, {"3,4,5", {3, 4}}, {"3, 4", p0}, {"3,,4", p0}, {"3", p0}, {"", p0}, {"3,x", p0},
    };
    for (const auto& c : points) {
        Stored s(c.text);
        EXPECT_EQ(s.ini.getPoint(S, "k", p0), c.expected) << c.text;
    }
    const RECT r0{9, 9, 9, 9};
    Stored rect("1,-2,3,4"), shortRect("1,2,3");
    EXPECT_EQ(rect.ini.getRect(S, "k", r0), (RECT{1, -2, 3, 4}));
    EXPECT_EQ(shortRect.ini.getRect(S, "k", r0), r0);

    const dPoint v0(7, 7, 7);
    Stored vec("1.5,-2,1e2"), badVec("1.5,-2,"), shortVec("1,2");
    EXPECT_EQ(vec.ini.getVector3(S, "k", v0), dPoint(1.5, -2, 100));
    EXPECT_EQ(badVec.ini.getVector3(S, "k", v0), v0);
    EXPECT_EQ(shortVec.ini.getVector3(S, "k", v0), v0);

    IniFileManager ini;
    ini.setPoint(S, "p", POINT{-3, 8});
    ini.setRect(S, "r", RECT{0, 1, 640, 480});
    ini.setVector3(S, "v", dPoint(1, 0.5, -2));
    EXPECT_EQ(ini.getString(S, "p", ""), "-3,8");
    EXPECT_EQ(ini.getString(S, "r", ""), "0,1,640,480");
    EXPECT_EQ(ini.getString(S, "v", ""), "1.0000000000000000,0.5000000000000000,-2.0000000000000000");
    EXPECT_EQ(ini.getPoint(S, "p", p0), (POINT{-3, 8}));
    EXPECT_EQ(ini.getRect(S, "r", r0), (RECT{0, 1, 640, 480}));
    EXPECT_EQ(ini.getVector3(S, "v", v0), dPoint(1, 0.5, -2));
}

TEST(IniFileTyped, MultilineTextsUseBrMarks)
{
    IniFileManager ini;
    ini.setMultiline(S, "m", "one\r\ntwo\nthree\rfour");
    EXPECT_EQ(ini.getString(S, "m", ""), "one<br>two<br>three\rfour");
    EXPECT_EQ(ini.getMultiline(S, "m", ""), "one\r\ntwo\r\nthree\rfour");
    EXPECT_EQ(ini.getMultiline(S, "missing", "a<br>b<BR>c"), "a\r\nb<BR>c");
    ini.setMultilineText(S, "n", nullptr);
    EXPECT_EQ(ini.getMultiline(S, "n", "x"), "x");
}

TEST(IniFileTyped, NumberedListsKeepOlderTailKeys)
{
    IniFileManager ini;
    ini.setValue(S, "item4", "old");
    ASSERT_TRUE(ini.setValueList({"a", "b", "c"}, S, "item", 1));
    std::vector<std::string> values;
    ini.getValueList(values, S, "item");
    // Insertion order: item4 existed first.
    EXPECT_EQ(values, (std::vector<std::string>{"old", "a", "b", "c"}));
    EXPECT_EQ(ini.getString(S, "item1", ""), "a");
    EXPECT_EQ(ini.getString(S, "item3", ""), "c");
    EXPECT_FALSE(ini.setValueList({"x"}, "", "item", 0));
    EXPECT_TRUE(ini.setValueList({}, "", "item", 0));
}

TEST(IniFileTyped, CopiesBetweenSettingsObjects)
{
    IniFileManager source, target;
    source.setValue("A", "x", "1");
    source.setValue("A", "empty", "");
    source.setValue("A", "q", "\"quoted\"");
    target.setValue("A", "stale", "gone");
    target.setValue("B", "x", "keep");

    target.copyValue(source, "A", "empty");
    EXPECT_FALSE(target.hasKey("A", "empty"));  // only non-empty values are copied
    target.copyValueFrom("B", "y", source, "A", "x");
    EXPECT_EQ(target.getString("B", "y", ""), "1");

    target.copySection(source, "A");
    std::vector<std::string> keys;
    target.getKeyNames(keys, "A", "");
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "empty", "q"}));
    EXPECT_EQ(target.getString("A", "q", ""), "quoted");
    EXPECT_EQ(target.getString("B", "x", ""), "keep");
}

TEST(IniFileTyped, RetryPolicyIsProcessWide)
{
    IniFile::setRetryPolicy(5, 20);
    EXPECT_EQ(IniFile::retryCount(), 5);
    EXPECT_EQ(IniFile::retryWaitMs(), 20);
    IniFile::setRetryPolicy(3, 300);
}

} // namespace
