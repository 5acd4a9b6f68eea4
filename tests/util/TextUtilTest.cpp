#include "util/Messages.h"
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

TEST(SplitString, Cases)
{
    struct Case {
        const char* text;
        const char* sep;
        Strings want;
    };
    const Case cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,b,", ",", {"a", "b", ""}},
        {",a", ",", {"", "a"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {}},
        {"abc", "", {"abc"}},
        {"a--b--c", "--", {"a", "b", "c"}},
        {"a", ",", {"a"}},
        // A separator is matched only at a character boundary.
        {"表\xE8\xA1\xA8x", "\xA8", {"表\xE8\xA1\xA8x"}},
        {"患者/名前", "/", {"患者", "名前"}},
    };
    for (const auto& c : cases) {
        Strings out{"stale"};
        util::splitString(out, c.text, c.sep);
        EXPECT_EQ(out, c.want) << c.text << " | " << c.sep;
    }
}

TEST(SplitToArray, Cases)
{
    struct Case {
        const char* text;
        const char* sep;
        Strings want;
    };
    const Case cases[] = {
        {"a,b", ",", {"a", "b"}},
        {"a,b,", ",", {"a", "b", ""}},
        {"", ",", {}},
        {"a;;b", ";;", {"a", "b"}},
        {"x", ";", {"x"}},
    };
    for (const auto& c : cases) {
        Strings out{"stale"};
        util::splitToArray(out, c.text, c.sep);
        EXPECT_EQ(out, c.want) << c.text;
    }
}

TEST(Tokenize, KeepsEmptyTokens)
{
    EXPECT_EQ(util::tokenize(",,a", ","), (Strings{"", "", "a"}));
    EXPECT_EQ(util::tokenize("a.b-c", ".-"), (Strings{"a", "b", "c"}));
    EXPECT_EQ(util::tokenize("a.", "."), (Strings{"a", ""}));
    EXPECT_EQ(util::tokenize("", "."), Strings{});
    EXPECT_EQ(util::tokenize("abc", ""), Strings{"abc"});
}

TEST(Join, SkipsSeparatorWhileEmpty)
{
    EXPECT_EQ(util::join({}, ","), "");
    EXPECT_EQ(util::join({"", "a", "b"}, ","), "a,b");
    EXPECT_EQ(util::join({"a", "", "b"}, ","), "a,,b");
    EXPECT_EQ(util::join({"a"}, ", "), "a");
}

TEST(SplitPairs, IntAndDouble)
{
    std::int32_t a = 0, b = 0;
    EXPECT_TRUE(util::splitIntPair(a, b, "12,-34", ","));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -34);
    EXPECT_TRUE(util::splitIntPair(a, b, "+1x2", "x"));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    for (const char* bad : {"", "12", "1,2,3", "1 ,2", "a,2", "1,", ",1", "99999999999,1", "+-1,2"})
        EXPECT_FALSE(util::splitIntPair(a, b, bad, ",")) << bad;

    double x = 0, y = 0;
    EXPECT_TRUE(util::splitDoublePair(x, y, "1.5\\-2e3", "\\"));
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_DOUBLE_EQ(y, -2000.0);
    EXPECT_TRUE(util::splitDoublePair(x, y, "nan,inf", ","));
    EXPECT_TRUE(std::isnan(x));
    EXPECT_TRUE(std::isinf(y));
    for (const char* bad : {"", "1.5", "1.5,x", "1.5,2 ", "1,5,6"})
        EXPECT_FALSE(util::splitDoublePair(x, y, bad, ",")) << bad;
}

TEST(AppendCStringCopy, OwnsACopy)
{
    std::vector<std::shared_ptr<char[]>> list;
    std::string s = "abc";
    util::appendCStringCopy(list, s);
    s[0] = 'x';
    util::appendCStringCopy(list, "");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].get(), "abc");
    EXPECT_STREQ(list[1].get(), "");
}

TEST(Trim, Cases)
{
    EXPECT_EQ(util::trimRight("  a b  "), "  a b");
    EXPECT_EQ(util::trimRight("a\t"), "a\t");
    EXPECT_EQ(util::trim("  a b  "), "a b");
    EXPECT_EQ(util::trim("   "), "");
    EXPECT_EQ(util::trim(""), "");
    EXPECT_STREQ(util::copyTrimmedRight("ab  ").get(), "ab");
    EXPECT_STREQ(util::copyTrimmedRight("   ").get(), "");
    EXPECT_STREQ(util::copyTrimmedRight(nullptr).get(), "");
    EXPECT_EQ(util::stripLeadingZeros("  007"), "7");
    EXPECT_EQ(util::stripLeadingZeros("000"), "");
    EXPECT_EQ(util::stripLeadingZeros("0 1 0"), "1 0");
    EXPECT_EQ(util::padWithZeros("12", 5), "00012");
    EXPECT_EQ(util::padWithZeros("123456", 5), "123456");
    EXPECT_EQ(util::padWithZeros("", 2), "00");
    EXPECT_EQ(util::padWithZeros("7", -1), "7");
}

TEST(Tests, PrefixesAndMembership)
{
    EXPECT_TRUE(util::startsWith("abc", "ab"));
    EXPECT_FALSE(util::startsWith("abc", ""));
    EXPECT_FALSE(util::startsWith("a", "ab"));
    EXPECT_TRUE(util::isHttpUrl("http://x"));
    EXPECT_TRUE(util::isHttpUrl("https://x"));
    EXPECT_FALSE(util::isHttpUrl("HTTP://x"));
    EXPECT_FALSE(util::isHttpUrl("ftp://x"));
    Strings items{"a", "bc"};
    EXPECT_TRUE(util::contains(items, "bc"));
    EXPECT_FALSE(util::contains(items, "b"));
    EXPECT_FALSE(util::contains(items, nullptr));
    EXPECT_TRUE(util::containsString(items, "a"));
    EXPECT_FALSE(util::containsString(items, "A"));
    EXPECT_TRUE(util::isImageClass(1, ""));
    EXPECT_TRUE(util::isImageClass(11, ""));
    EXPECT_FALSE(util::isImageClass(0, ""));
    EXPECT_FALSE(util::isImageClass(12, "1.2.3"));
    EXPECT_TRUE(util::isImageClass(0, "1.2.840.10008.5.1.4.1.1.481.1"));
    EXPECT_TRUE(util::isImageClass(20, "1.2.840.10008.5.1.4.1.1.481.2"));
    EXPECT_FALSE(util::isImageClass(0, "1.2.840.10008.5.1.4.1.1.481.3"));
}

TEST(CompareVersions, Cases)
{
    struct Case {
        const char* a;
        const char* b;
        const char* seps;
        int want;  // exact, or the sign with signOnly
        bool signOnly;
    };
    const Case cases[] = {
        {"1.10.2", "1.9", ".", 1, false},
        {"2.0", "2", ".", 0, false},
        {"-1", "1", ".", -2, false},
        {"1..3", "1.0.3", ".", 0, false},
        {"1.2.3", "1.2.3", ".", 0, false},
        {"1-2", "1.3", ".-", -1, false},
        {"", "", ".", 0, false},
        {"", "0.0", ".", 0, false},
        // Components with letters are compared, not taken as equal.
        {"1.2a", "1.3", ".", -1, true},
        {"1.3", "1.2a", ".", 1, true},
        {"1.2a", "1.2", ".", 1, true},
        {"1.2a", "1.2b", ".", -1, true},
        {"1.2a", "1.2a", ".", 0, false},
        {"1.10a", "1.9b", ".", 1, true},
        {"1.0.rc1", "1.0.rc2", ".", -1, true},
        {"99999999999", "1", ".", 1, true},
        {"1.0", "1.beta", ".", -1, true},
        // A bad component after the first difference is never read.
        {"1.x", "2.y", ".", -1, false},
    };
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const auto& c : cases) {
        int got = util::compareVersions(c.a, c.b, c.seps);
        if (c.signOnly)
            EXPECT_EQ(sign(got), c.want) << c.a << " vs " << c.b;
        else
            EXPECT_EQ(got, c.want) << c.a << " vs " << c.b;
    }
}

TEST(EscapeXml, EntitiesAndForbiddenControls)
{
    EXPECT_EQ(util::escapeXml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    EXPECT_EQ(util::escapeXml("&amp;"), "&amp;amp;");
    EXPECT_EQ(util::escapeXml("a\x07" "b"), "ab");
    EXPECT_EQ(util::escapeXml("\t\n\r"), "\t\n\r");
    // Vertical tab and form feed are not allowed in XML 1.0 either.
    EXPECT_EQ(util::escapeXml("a\x0B\x0C" "b"), "ab");
    EXPECT_EQ(util::escapeXml(std::string("a\0b", 3)), "ab");
    EXPECT_EQ(util::escapeXml("x\x1F\x7F"), "x\x7F");
    EXPECT_EQ(util::escapeXml("患者<名>"), "患者&lt;名&gt;");
    EXPECT_EQ(util::escapeXmlChars(nullptr), "");
    EXPECT_EQ(util::escapeXmlChars("<"), "&lt;");
}

TEST(NumberLabel, ByLanguage)
{
    EXPECT_EQ(util::numberLabel(1, 0), "１");
    EXPECT_EQ(util::numberLabel(9, 0), "９");
    EXPECT_EQ(util::numberLabel(10, 0), "10");
    EXPECT_EQ(util::numberLabel(99, 0), "99");
    EXPECT_EQ(util::numberLabel(0, 0), "※");
    EXPECT_EQ(util::numberLabel(100, 0), "※");
    EXPECT_EQ(util::numberLabel(-3, 0), "※");
    EXPECT_EQ(util::numberLabel(5, 1), "5");
    EXPECT_EQ(util::numberLabel(42, 1), "42");
    EXPECT_EQ(util::numberLabel(0, 1), "*");
    // Without a language given, the current one.
    util::setLanguageIndex(1);
    EXPECT_EQ(util::numberLabel(7), "7");
    util::setLanguageIndex(0);
    EXPECT_EQ(util::numberLabel(7), "７");
}

TEST(Numbers, Rounding)
{
    EXPECT_EQ(util::roundToInt(2.5), 3);
    EXPECT_EQ(util::roundToInt(-2.5), -3);
    EXPECT_EQ(util::roundToInt(2.49), 2);
    EXPECT_EQ(util::roundToInt(-0.4), 0);
    EXPECT_EQ(util::roundToInt(1e20), 2147483647);
    EXPECT_EQ(util::roundToInt(-1e20), -2147483647 - 1);
    EXPECT_EQ(util::roundToInt(NAN), 0);
    EXPECT_DOUBLE_EQ(util::roundDecimal(1.25, 1, 4), 1.3);
    EXPECT_DOUBLE_EQ(util::roundDecimal(1.25, 1, 5), 1.2);
    EXPECT_DOUBLE_EQ(util::roundDecimal(1.29, 1, 9), 1.2);
    EXPECT_DOUBLE_EQ(util::roundDecimal(1.21, 1, 0), 1.3);
    EXPECT_DOUBLE_EQ(util::roundDecimal(7.0, 0, 4), 7.0);
    EXPECT_DOUBLE_EQ(util::dicomTimeToSeconds(123045.5), 12 * 3600 + 30 * 60 + 45.5);
    EXPECT_DOUBLE_EQ(util::dicomTimeToSeconds(0), 0);
    EXPECT_DOUBLE_EQ(util::dicomTimeToSeconds(235959), 86399);
}

TEST(Utf8, CharLengthAndFind)
{
    std::string s = "a患\xF0\x9F\x98\x80";
    EXPECT_EQ(util::charLength(s, 0), 1u);
    EXPECT_EQ(util::charLength(s, 1), 3u);
    EXPECT_EQ(util::charLength(s, 4), 4u);
    EXPECT_EQ(util::charLength(s, 8), 0u);
    EXPECT_EQ(util::charLength("\xE6\x82", 0), 1u);  // truncated
    EXPECT_EQ(util::findChar("患者", "\x80"), std::string::npos);
    EXPECT_EQ(util::findChar("a患者", "者"), 4u);
}
