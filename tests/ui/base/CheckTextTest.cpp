#include "ui/base/CheckText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CheckText rules(const char* format, int maxLength = -1, int decimals = 0)
{
    CheckText t;
    t.setFormat(format, maxLength);
    if (decimals)
        t.setDecimals(decimals);
    return t;
}

} // namespace

TEST(CheckText, FormatCodesAcceptAndRefuse)
{
    struct Case {
        const char* format;
        int decimals;
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"D", 0, "", true},
        {"D:1,99", 0, "", true},  // an empty field may always be cleared
        {"D", 0, "123456789", true},
        {"D", 0, "1234567890", false},  // a tenth digit, even without a range
        {"H", 0, "FFFFFFF", true},
        {"H", 0, "1234567A", false},
        {"O", 0, "1234567012", true},
        {"O", 0, "12345670123", false},
        {"O", 0, "8", false},
        {"D-", 0, "-5", true},
        {"D-", 0, "5-", false},  // a sign only in the first place
        {"D", 0, "-5", false},
        {"D+-", 0, "+5", true},
        {"D:0,100", 0, "100", true},
        {"D:0,100", 0, "101", false},
        {"D:100", 0, "-0", false},  // no "-" allowed
        {"D:100", 0, "99999", false},
        {"D-:100", 0, "-99999", true},  // only an upper limit
        {"D:", 0, "0", true},
        {"D:", 0, "1", false},  // upper limit 0
        {"R", 2, "1.23", true},
        {"R", 2, "1.234", false},
        {"R", 2, ".123", true},  // a leading point skips the digit count
        {"R", 0, "1.2.3", false},
        {"R:999.99", 0, "999.99", true},
        {"R:999.99", 0, "1000", false},
        {"R-:-1.5,1.5", 0, "-1.5", true},
        {"R-:-1.5,1.5", 0, "-1.6", false},
        {"V:DS", 0, "-1", false},
        {"V:DS", 0, "1.5", true},
        {"V:IS", 0, "+12", true},
        {"V:IS", 0, "-12", true},
        {"V:IS", 0, "1234567890", false},  // decimal: nine digits before the maximum of 12
        {"V:CS", 0, "ORIGINAL_1", true},
        {"V:CS", 0, "abc", false},
        {"V:LO", 0, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", true},  // 64
        {"V:LO", 0, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},  // 65
        {"V:PN:KANJI", 0, "山田^太郎", true},
        {"V:PN:KANJI", 0, "山田=太郎", false},
        {"V:PN:ALPHABET", 0, "Yamada^Taro", true},
        {"V:PN:ALPHABET", 0, "山田", false},
        {"V:DA", 0, "2024/01/02", true},
        {"V:DA", 0, "2024/01/023", false},
        {"V:TM", 0, "12:30", true},
        {"V:UT", 0, "anything 日本語", true},
        {"T", 0, "日本語", true},
        {"", 0, "日本語", true},
        {"T:0123456789.-", 0, "-1.5", true},
        {"T:0123456789.-", 0, "1e5", false},
        {"A:ALP,NUM", 0, "abc123", true},
        {"A:ALP,NUM", 0, "abc 123", false},
        {"A:ALP,SPC", 0, "ab cd", true},
        {"A:KNA", 0, "ﾔﾏﾀﾞ ﾀﾛｳ", true},
        {"A:KNA", 0, "ヤマダ", false},  // full-width katakana are not half-width ones
        {"A:ASC", 0, "~!@#", true},
        {"A:ASC", 0, "日", false},
        {"A:NUM,BAD", 0, "12", true},
        {"Z", 0, "anything", true},  // unknown kind: text, anything
    };
    for (const auto& c : cases) {
        const CheckText t = rules(c.format, -1, c.decimals);
        std::string accepted = "old";
        EXPECT_EQ(t.check(c.text, &accepted), c.ok) << c.format << " " << c.text;
        EXPECT_EQ(accepted, c.ok ? c.text : "") << c.format << " " << c.text;
    }
}

TEST(CheckText, LengthsCountCharacters)
{
    const CheckText t = rules("T", 3);
    EXPECT_TRUE(t.check("日本語"));
    EXPECT_FALSE(t.check("日本語a"));
    EXPECT_TRUE(rules("T", 0).check(std::string(500, 'a')));  // 0: no limit
    EXPECT_TRUE(rules("V:SS", 4).check("-123"));  // the argument's maximum
    EXPECT_FALSE(rules("V:SS", 4).check("-1234"));
    EXPECT_FALSE(rules("V:AE", 100).check(std::string(17, 'A')));  // the table's maximum wins
}

TEST(CheckText, RejectedCharactersAfterText)
{
    CheckText t = rules("T");
    t.setRejected("\\/:,;*?\"<>|");
    EXPECT_TRUE(t.check("report 1.txt"));
    EXPECT_TRUE(t.check("検査結果"));
    EXPECT_FALSE(t.check("a/b"));
    EXPECT_FALSE(t.check("a?"));
    // Accepted characters win over rejected ones.
    CheckText digits = rules("D");
    digits.setRejected("5");
    EXPECT_TRUE(digits.check("5"));
}

TEST(CheckText, FormatOptionsAndReset)
{
    CheckText t = rules("Hu+-:0,FF");
    EXPECT_EQ(t.numberKind(), CheckText::kHex);
    EXPECT_EQ(t.letterCase(), CheckText::kUpper);
    EXPECT_EQ(t.signChars(), "+-");
    EXPECT_TRUE(t.showPlus());
    EXPECT_TRUE(t.check("FF"));
    EXPECT_FALSE(t.check("100"));
    EXPECT_EQ(rules("Tul").letterCase(), CheckText::kLower);  // the last one wins
    EXPECT_EQ(rules("Tl").toLetterCase("AbC日"), "abc日");
    EXPECT_EQ(rules("D-u").letterCase(), CheckText::kAsTyped);  // not used by D
    EXPECT_EQ(rules("T+").signChars(), "");  // signs only for the number kinds

    t.setDecimals(3);
    t.setRejected("x");
    t.setFormat("T", 5);
    EXPECT_EQ(t.numberKind(), CheckText::kText);
    EXPECT_EQ(t.decimals(), 0);
    EXPECT_EQ(t.rejectedChars(), "");
    EXPECT_FALSE(t.hasUpperLimit());
    EXPECT_EQ(t.maxTextLength(), 5);
}

TEST(CheckText, ParseAndFormat)
{
    int i = 7;
    double d = 7;
    EXPECT_TRUE(rules("D:1,99").parseInt("42", &i));
    EXPECT_EQ(i, 42);
    EXPECT_FALSE(rules("D:1,99").parseInt("100", &i));
    EXPECT_FALSE(rules("D").parseInt("", &i));  // no number
    EXPECT_FALSE(rules("D-").parseInt("-", &i));
    EXPECT_FALSE(rules("T").parseInt("5", &i));
    EXPECT_TRUE(rules("H").parseInt("1f", &i));
    EXPECT_EQ(i, 31);
    EXPECT_TRUE(rules("O").parseInt("17", &i));
    EXPECT_EQ(i, 15);
    EXPECT_TRUE(rules("R", -1, 2).parseReal("1.25", &d));
    EXPECT_EQ(d, 1.25);
    EXPECT_FALSE(rules("R", -1, 2).parseReal("1.255", &d));
    EXPECT_FALSE(rules("R").parseReal("1.2.3", &d));
    EXPECT_FALSE(rules("R:10").parseReal("10.5", &d));
    EXPECT_FALSE(rules("D").parseReal("1", &d));

    EXPECT_EQ(rules("D").formatInt(-12), "-12");
    EXPECT_EQ(rules("D+").formatInt(12), "+12");
    EXPECT_EQ(rules("D+").formatInt(0), "0");
    EXPECT_EQ(rules("H").formatInt(255), "FF");
    EXPECT_EQ(rules("Hl").formatInt(255), "ff");
    EXPECT_EQ(rules("O").formatInt(8), "10");
    EXPECT_EQ(rules("T").formatInt(1), "");
    EXPECT_EQ(rules("R").formatInt(1), "");
    EXPECT_EQ(rules("R").formatReal(1.5), "1.500000");
    EXPECT_EQ(rules("R", -1, 2).formatReal(1.005), "1.00");
    EXPECT_EQ(rules("R+", -1, 2).formatReal(2), "+2.00");
    EXPECT_EQ(rules("R").formatRealGeneral(0.5), "0.5");
    EXPECT_EQ(rules("R", -1, 2).formatRealGeneral(1.0), " 1");  // a field width, not a precision
    EXPECT_EQ(rules("D").formatReal(1), "");
}
