#include "util/TextSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

TEST(FormatSignificant, Cases)
{
    const struct {
        double value;
        int digits;
        const char* want;
    } cases[] = {
        {12345, 3, "1.23e+04"},
        {123.456, 5, "123.46"},
        {123.456, 3, "123"},
        {-123.456, 4, "-123.5"},
        {0.5, 3, "0.50"},
        {0.012345, 3, "0.0123"},
        {0.012345, 1, "0.01"},
        {0.0012345, 2, "0.0012"},
        {-0.012345, 3, "-0.0123"},
        {1, 3, "1.00"},
        {12.5, 1, "1e+01"},
        {0, 4, "0.000"},
        {1e-20, 3, "0.00"},  // below the resolution of a double near 1: zero
        {1e300, 3, "1.00e+300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::formatSignificant(c.value, c.digits), c.want) << c.value << " " << c.digits;
}

TEST(FormatSignificant, MatchesPrintfInCLocale)
{
    // For values of at least 1 the digits are those of printf's %.Nf / %.Ne.
    for (double v : {1.0, 2.5, 17.125, 999.0, 1234.5678, 65535.0}) {
        for (int n = 1; n <= 8; ++n) {
            int d = static_cast<int>(std::log10(v)) + 1;
            char want[64];
            if (n < d)
                std::snprintf(want, sizeof want, "%.*e", n - 1, v);
            else
                std::snprintf(want, sizeof want, "%.*f", n - d, v);
            EXPECT_EQ(util::formatSignificant(v, n), want) << v << " " << n;
        }
    }
}

TEST(FormatSignificant, NotFinite)
{
    EXPECT_EQ(util::formatSignificant(std::numeric_limits<double>::infinity(), 3), "inf");
    EXPECT_EQ(util::formatSignificant(std::nan(""), 3), "nan");
}

TEST(FindText, Cases)
{
    const struct {
        const char* text;
        const char* needle;
        std::ptrdiff_t start;
        std::ptrdiff_t want;
    } cases[] = {
        {"abcabc", "bc", 0, 1},
        {"abcabc", "bc", 2, 4},
        {"abcabc", "bc", -1, 1},
        {"abcabc", "bc", 6, -1},
        {"abcabc", "bc", 99, -1},
        {"abcabc", "", 0, -1},
        {"", "a", 0, -1},
        {"abc", "abcd", 0, -1},
        {"患者名/ID", "/", 0, 9},
        {"患者名/ID", "者", 0, 3},
        // 表 is E8 A1 A8: a needle that is the inside of a character never
        // matches, nor one that ends inside a character.
        {"表", "\xA8", 0, -1},
        {"表", "\xA1\xA8", 0, -1},
        {"表x", "\xE8\xA1", 0, -1},
        {"表x表", "表", 1, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::findText(c.text, c.needle, c.start), c.want) << c.text << " | " << c.needle;
}

TEST(FindLastText, Cases)
{
    const struct {
        const char* text;
        const char* needle;
        std::ptrdiff_t want;
    } cases[] = {
        {"abcabc", "bc", 4},
        {"abcabc", "abc", 3},
        {"abcabc", "x", -1},
        {"abc", "", -1},
        {"", "a", -1},
        {"a/表/b", "/", 5},
        {"表表", "\xA8", -1},
        {"表a表", "表", 4},
        {"aaa", "aa", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::findLastText(c.text, c.needle), c.want) << c.text << " | " << c.needle;
}

TEST(SplitTokens, DropEmptyPieces)
{
    const struct {
        const char* text;
        const char* separators;
        Strings want;
    } cases[] = {
        {",,a,,b,", ",", {"a", "b"}},
        {"a-b:c|d", "-:|", {"a", "b", "c", "d"}},
        {"C:\\dir/file", "\\/", {"C:", "dir", "file"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"abc", ",", {"abc"}},
        {"患者、名前、", "、", {"患者", "名前"}},
        // A separator character is a whole character: 、 (E3 80 81) does not cut
        // 耀 (E8 80 80) although they share a byte.
        {"耀、x", "、", {"耀", "x"}},
        {"ab", "\x80", {"ab"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::splitTokens(c.text, c.separators), c.want) << c.text;
        EXPECT_EQ(util::tokenizeText(c.text, c.separators), c.want) << c.text;
    }
}

TEST(TrimText, UnicodeWhiteSpace)
{
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"\u3000abc\t", "abc"},
        {"  a b  ", "a b"},
        {"\r\n\v\f a\u3000b \u00A0", "a\u3000b"},
        {"\u3000\u3000", ""},
        {"", ""},
        {"患者", "患者"},
        {"\xFF x \xFF", "\xFF x \xFF"},  // stray bytes are not blanks
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::trimText(c.text), c.want) << c.text;
}

TEST(TrimText, TrailingOnly)
{
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"\u3000abc\t \u3000", "\u3000abc"},
        {" 123  ", " 123"},
        {"\u3000\u3000", ""},
        {"", ""},
        {"x\xFF", "x\xFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::trimRightText(c.text), c.want) << c.text;
}

TEST(ToUpperText, UnicodeCaseMapping)
{
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"ct mr", "CT MR"},
        {"ｃｔ", "ＣＴ"},        // full-width
        {"éçñ", "ÉÇÑ"},
        {"straße", "STRASSE"},  // full mapping may lengthen a text
        {"患者 かな", "患者 かな"},
        {"", ""},
        {"ab\xFF" "c", "ab\xFF" "c"},  // not UTF-8: unchanged
        {"i", "I"},              // language-neutral (no dotted capital I)
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::toUpperText(c.text), c.want) << c.text;
}

TEST(WildcardToRegex, Cases)
{
    const struct {
        const char* pattern;
        bool wildcards;
        const char* want;
    } cases[] = {
        {"a*b?", true, "a.*b."},
        {"a~*b", true, "a\\*b"},
        {"a~?b", true, "a\\?b"},
        {"a~b", true, "a~b"},
        {"a.b", true, "a\\.b"},
        {"a*b", false, "a\\*b"},
        {"a?b", false, "a\\?b"},
        {"(x)[y]{z}^$|+/\\", false, "\\(x\\)\\[y\\]\\{z\\}\\^\\$\\|\\+\\/\\\\"},
        {"\\*", true, "\\\\.*"},
        {"~~*", true, "~\\*"},
        {"頭部*", true, "頭部.*"},
        {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::wildcardToRegex(c.pattern, c.wildcards), c.want) << c.pattern;
}

TEST(WildcardToRegex, MatchesPerCharacter)
{
    const struct {
        const char* pattern;
        const char* text;
        bool want;
    } cases[] = {
        {"頭部?", "頭部A", true},
        {"頭部?", "頭部腹", true},  // ? is one character, not one byte
        {"頭部?", "頭部", false},
        {"?部", "頭部", true},
        {"*CT*", "頭部 CT 造影", true},
        {"a.b", "axb", false},
        {"a.b", "a.b", true},
        {"a~*b", "a*b", true},
        {"a~*b", "axb", false},
        {"a~?", "a?", true},
        {"(1)", "(1)", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::regexMatchWhole(c.text, util::wildcardToRegex(c.pattern, true)), c.want)
            << c.pattern << " ~ " << c.text;
    // Not anchored: a search finds the pattern inside a longer text.
    EXPECT_TRUE(util::regexSearch("Series: 頭部X end", util::wildcardToRegex("頭部?", true)));
    EXPECT_FALSE(util::regexSearch("abc", "("));  // an invalid expression matches nothing
    EXPECT_FALSE(util::regexMatchWhole("abc", "["));
}

TEST(EscapeSql, DoublesQuotes)
{
    EXPECT_EQ(util::escapeSql("O'Brien"), "O''Brien");
    EXPECT_EQ(util::escapeSql("''"), "''''");
    EXPECT_EQ(util::escapeSql(""), "");
    EXPECT_EQ(util::escapeSql("山田'太郎"), "山田''太郎");
}

TEST(LeadingNumbers, ReadAsTheCLibraryDoes)
{
    const struct {
        const char* text;
        std::int32_t want;
    } ints[] = {
        {"42", 42},       {"  -7x", -7},         {"+5", 5},       {"abc", 0},         {"", 0},
        {"0012", 12},     {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"--1", 0},
    };
    for (const auto& c : ints)
        EXPECT_EQ(util::leadingInt(c.text), c.want) << c.text;
    EXPECT_DOUBLE_EQ(util::leadingDouble("93015.25"), 93015.25);
    EXPECT_DOUBLE_EQ(util::leadingDouble(" -1.5e2abc"), -150);
    EXPECT_DOUBLE_EQ(util::leadingDouble("x1"), 0);
    EXPECT_DOUBLE_EQ(util::leadingDouble("+-1"), 0);
}
