#include "util/CManager.h"

#include "CharsetTestSupport.h"
#include "util/CharsetTerm.h"

namespace {

using namespace std::string_literals;

TEST_F(CharsetTest, GroupTermsFollowTheValues)
{
    struct Case {
        const char* value;
        std::size_t group;
        bool utf8;
        const char* term;
    };
    for (const Case& c : std::vector<Case>{{"\\ISO 2022 IR 87", 0, true, "ISO 2022 IR 87"},
                                           {"\\ISO 2022 IR 87", 1, true, "ISO 2022 IR 87"},
                                           {"ISO 2022 IR 13\\ISO 2022 IR 87", 0, true, "ISO 2022 IR 13"},
                                           {"ISO 2022 IR 13\\ISO 2022 IR 87", 2, true, "ISO 2022 IR 87"},
                                           {"ISO_IR 192", 0, true, "ISO_IR 192"},
                                           {"ISO_IR 192", 0, false, "ISO_IR 6"},
                                           {"", 1, true, "ISO_IR 6"}}) {
        i18n::CManager m;
        m.init(c.value);
        EXPECT_EQ(m.termForGroup(c.utf8, c.group).term, c.term) << c.value << " group " << c.group;
    }
}

TEST_F(CharsetTest, DecodesJapaneseRuns)
{
    struct Case {
        std::string stored;
        const char* text;
    };
    i18n::CManager m;
    m.init("\\ISO 2022 IR 87\\ISO 2022 IR 159");
    for (const Case& c : std::vector<Case>{
             {"\x1b$B;3\x1b(B"s, "山"},
             {"\x1b$B;3"s, "山"},                // no closing escape
             {"\x1b(BAB"s, "AB"},                // escape then two letters at the end
             {"\x1b$B!A\x1b(B"s, "～"},          // 0x2141 as Windows maps it
             {"\x1b$B!B!]\"L\x1b(B"s, "∥－￢"},
             {"\x1b$(D\"/\x1b(B"s, "˘"},         // JIS X 0212
             {"\x1b$B;3 ED\x1b(B"s, "山 田"},    // a space inside a kanji run
             {"\x1b(I1\x1b(B"s, "ｱ"},            // katakana in G0
             {"A\x1bZB"s, "A\x1bZB"},            // not a designation: kept
         }) {
        std::string out;
        m.decodeText(out, c.stored, 1);
        EXPECT_EQ(out, c.text) << c.text;
    }
}

TEST_F(CharsetTest, EncodesWithTheEscapesTheValueAllows)
{
    struct Case {
        const char* value;
        const char* text;
        std::string stored;  // empty: cannot be encoded
    };
    for (const Case& c : std::vector<Case>{
             {"\\ISO 2022 IR 87", "山田", "\x1b$B;3ED\x1b(B"s},
             {"\\ISO 2022 IR 87", "〜", "\x1b$B!A\x1b(B"s},  // both twins give 0x2141
             {"\\ISO 2022 IR 87", "～", "\x1b$B!A\x1b(B"s},
             {"\\ISO 2022 IR 87", "‖−", "\x1b$B!B!]\x1b(B"s},
             {"\\ISO 2022 IR 87", "ｱ", ""s},                 // no katakana set named
             {"\\ISO 2022 IR 87\\ISO 2022 IR 13", "ｱ山", "\x1b)I\xb1\x1b$B;3\x1b(B"s},
             {"\\ISO 2022 IR 87\\ISO 2022 IR 159", "˘", "\x1b$(D\"/\x1b(B"s},
             {"ISO 2022 IR 100\\ISO 2022 IR 126", "éΔ", "\xe9\x1b-F\xc4"s},
             {"ISO_IR 100", "Δ", ""s},
             {"ISO_IR 166", "ก", "\xa1"s},
             {"GBK", "王", "\xcd\xf5"s},
         }) {
        i18n::CManager m;
        m.init(c.value);
        std::string out;
        EXPECT_EQ(m.encodeText(out, c.text), !c.stored.empty()) << c.value << " " << c.text;
        EXPECT_EQ(out, c.stored) << c.value << " " << c.text;
    }
}

TEST_F(CharsetTest, InvalidUtf8BecomesReplacementCharacters)
{
    watchLog();
    i18n::CManager m;
    m.init("ISO_IR 192");
    std::string out;
    m.decodeText(out, "a\xff" "b\xe7\x8e", 0);
    EXPECT_EQ(out, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_FALSE(log.empty());
}

TEST_F(CharsetTest, PermissionsFollowTheInternalCharset)
{
    struct Case {
        const char* internal;
        const char* value;
        bool decode;
        bool encode;
    };
    for (const Case& c : std::vector<Case>{{"ISO 2022 IR 87", "\\ISO 2022 IR 87", true, true},
                                           {"ISO 2022 IR 87", "ISO_IR 100", false, false},
                                           {"ISO 2022 IR 87", "ISO_IR 192", true, true},
                                           {"ISO 2022 IR 87", "ISO 2022 IR 6", true, false},
                                           {"ISO_IR 6", "ISO_IR 100", false, true},
                                           {"ISO 2022 IR 87", "ISO 2020 IR 87", false, false},
                                           {"", "ISO_IR 192", false, false},
                                           {"", "\\ISO 2022 IR 87", false, false}}) {
        i18n::internalCharset().clear();
        if (*c.internal)
            i18n::internalCharset().parse(c.internal);
        i18n::CManager m;
        m.init(c.value);
        EXPECT_EQ(m.decodeAllowed(), c.decode) << c.internal << " / " << c.value;
        EXPECT_EQ(m.encodeAllowed(), c.encode) << c.internal << " / " << c.value;
    }
}

TEST_F(CharsetTest, PersonNameSlots)
{
    struct Case {
        const char* value;
        std::string stored;
        const char* alphabetic;
        const char* ideographic;
        const char* phonetic;
    };
    for (const Case& c : std::vector<Case>{
             {"\\ISO 2022 IR 87", "Yamada^Tarou=\x1b$B;3ED\x1b(B"s, "Yamada^Tarou", "山田", ""},
             {"\\ISO 2022 IR 87", "\x1b$B;3ED\x1b(B"s, "", "山田", ""},
             {"\\ISO 2022 IR 87", "\x1b$B;3ED\x1b(B=Yamada"s, "Yamada", "山田", ""},
             {"ISO 2022 IR 13\\ISO 2022 IR 87", "\xd4\xcf\xc0\xde=\x1b$B;3ED\x1b(J=\x1b$B$d$^$@\x1b(J"s, "ﾔﾏﾀﾞ",
              "山田", "やまだ"},
             {"\\ISO 2022 IR 87", "Yamada=Yamada=yamada"s, "Yamada", "Yamada", "yamada"},
             {"\\ISO 2022 IR 87", "  Yamada  = \x1b$B;3\x1b(B "s, "Yamada", "山", ""},
         }) {
        i18n::CManager m;
        m.init(c.value);
        std::string a, i, p;
        EXPECT_TRUE(m.decodePersonName(c.stored, a, i, p));
        EXPECT_EQ(a, c.alphabetic);
        EXPECT_EQ(i, c.ideographic);
        EXPECT_EQ(p, c.phonetic);
    }
    i18n::CManager m;
    m.init("\\ISO 2022 IR 87");
    std::string a, i, p;
    EXPECT_FALSE(m.decodePersonName("   ", a, i, p));
}

TEST_F(CharsetTest, ComponentGroupsAreNotCutInsideKanji)
{
    // 0x3D ("=") as the second byte of a JIS pair.
    const std::string name = "A=\x1b$B0=\x1b(B=C";
    auto g = i18n::splitComponentGroups(name);
    ASSERT_EQ(g.count, 3u);
    EXPECT_EQ(g.group[0], "A");
    EXPECT_EQ(g.group[1], "\x1b$B0=\x1b(B"s);
    EXPECT_EQ(g.group[2], "C");
    EXPECT_EQ(i18n::splitComponentGroups("A==").count, 1u);
    EXPECT_EQ(i18n::splitComponentGroups("==C").count, 3u);
}

TEST_F(CharsetTest, EncodesPersonNames)
{
    struct Case {
        const char* alphabetic;
        const char* ideographic;
        std::string stored;
    };
    i18n::CManager m;
    m.init("ISO 2022 IR 13\\ISO 2022 IR 87");
    for (const Case& c : std::vector<Case>{
             {"Yamada", "山田", "Yamada=\x1b$B;3ED\x1b(J"s},
             {"", "山田", "=\x1b$B;3ED\x1b(J"s},
             {"山田", "Yamada", "Yamada=\x1b$B;3ED\x1b(J"s},
             {"山田", "", "=\x1b$B;3ED\x1b(J"s},
             {"ﾔﾏﾀﾞ", "山田", "\xd4\xcf\xc0\xde=\x1b$B;3ED\x1b(J"s},
         }) {
        std::string out;
        EXPECT_TRUE(m.encodePersonName(out, c.alphabetic, c.ideographic)) << c.alphabetic;
        EXPECT_EQ(out, c.stored) << c.alphabetic;
    }
}

} // namespace
