#include "util/MultibyteCtrl.h"

#include "util/CharsetTerm.h"

#include "CharsetTestSupport.h"

namespace {

using namespace std::string_literals;

class JapaneseTest : public CharsetTest {
protected:
    void SetUp() override { setEngine(0, i18n::defaultInternalCharset()); }
};

TEST_F(JapaneseTest, Latin1ValueBuildsNoControllerAndWritesEscapes)
{
    MultibyteCtrl ctrl("ISO_IR 100");
    EXPECT_FALSE(ctrl.hasController());
    std::string out;
    i18n::convertText(out, "山田ｱ", "ISO_IR 100");
    EXPECT_EQ(out, "\x1b$B;3ED\x1b(B\x1b)I\xb1"s);
    i18n::convertText(out, "Yamada", "ISO_IR 100");
    EXPECT_EQ(out, "Yamada");
    EXPECT_EQ(ctrl.decode("Buc^J\xe9r\xf4me"), "Buc^Jérôme");
}

TEST(CharsetTermNames, IsoIrNumbersAreComparedWhole)
{
    struct Case {
        const char* value;
        std::uint32_t isoIr;
        bool names;
    };
    for (const Case& c : std::vector<Case>{{"ISO_IR 13", 13, true},
                                           {"ISO_IR 138", 13, false},
                                           {"ISO 2022 IR 138", 13, false},
                                           {"ISO_IR 138", 138, true},
                                           {"ISO_IR 101", 100, false},
                                           {"ISO_IR 100", 100, true},
                                           {"ISO 2022 IR 149", 14, false},
                                           {"ISO_IR 148", 14, false},
                                           {"ISO 2022 IR 159", 15, false},
                                           {"ISO 2022 IR 87", 8, false},
                                           {"ISO 2022 IR 87", 87, true},
                                           {"ISO 2020 IR 87", 87, true},  // a misspelt term still names its set
                                           {"ISO_IR 1920", 192, false},
                                           {"ISO_IR 192", 192, true},
                                           {"ISO_IR 203", 203, true},
                                           {"ISO_IR 166", 166, true},
                                           {"ISO_IR 166", 16, false},
                                           {"CHAIR 13", 13, false},
                                           {"GB18030", 0, false},
                                           {"GB18030", 18030, false},
                                           {"", 6, false}}) {
        EXPECT_EQ(i18n::valueNamesIsoIr(c.value, c.isoIr), c.names) << c.value << " " << c.isoIr;
    }
    EXPECT_TRUE(i18n::charsetNamesIsoIr("\\ISO 2022 IR 87\\ISO 2022 IR 13", 13));
    EXPECT_FALSE(i18n::charsetNamesIsoIr("\\ISO 2022 IR 138\\ISO 2022 IR 87", 13));
    EXPECT_TRUE(i18n::charsetNamesIsoIr("ISO 2022 IR 6/ISO 2022 IR 87", 87));
}

TEST_F(JapaneseTest, OtherSetsDecodeThroughTheirOwnTerm)
{
    // Terms that share a prefix with the Japanese ones take no Japanese path.
    struct Case {
        const char* value;
        std::string stored;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {"ISO_IR 138", "\xf9\xf8\xe5\xef^\xe3\xe1\xe5\xf8\xe4"s, "שרון^דבורה"},
             {"ISO_IR 148", "\xc7\xf0\xfe"s, "Çğş"},
             {"ISO_IR 101", "\xb1\xe6"s, "ąć"},
             {"ISO_IR 166", "\xca\xc1"s, "สม"},
             {"\\ISO 2022 IR 149", "\x1b$)C\xc8\xab"s, "홍"},
         }) {
        MultibyteCtrl ctrl(c.value);
        EXPECT_FALSE(ctrl.hasKana()) << c.value;
        EXPECT_FALSE(ctrl.hasKanji()) << c.value;
        EXPECT_EQ(ctrl.decode(c.stored), c.text) << c.value;
    }
}

TEST_F(JapaneseTest, FixedPathDecodesAndSplitsPersonNames)
{
    MultibyteCtrl ctrl("\\ISO 2022 IR 87");
    EXPECT_FALSE(ctrl.hasController());
    const std::string stored = "Yamada^Tarou=\x1b$B;3ED\x1b(B^\x1b$BB@O:\x1b(B=\x1b$B$d$^$@\x1b(B^\x1b$B$?$m$&\x1b(B";
    EXPECT_EQ(ctrl.decode(stored), "Yamada^Tarou=山田^太郎=やまだ^たろう");
    std::string i, a, p;
    ctrl.decodePersonName(stored, i, a, p);
    EXPECT_EQ(a, "Yamada^Tarou");
    EXPECT_EQ(i, "山田^太郎");
    EXPECT_EQ(p, "やまだ^たろう");
}

TEST_F(JapaneseTest, Utf8ValueBuildsAController)
{
    MultibyteCtrl ctrl("ISO_IR 192");
    EXPECT_TRUE(ctrl.isUtf8());
    EXPECT_EQ(ctrl.decode("\xe7\x8e\x8b"), "王");
    EXPECT_EQ(ctrl.getCharsetString(), "ISO_IR 192");
}

TEST_F(JapaneseTest, ScanTextNotesTheRepertoires)
{
    MultibyteCtrl ctrl("");
    ctrl.scanText("Yamada");
    EXPECT_FALSE(ctrl.hasKanji() || ctrl.hasKana());
    ctrl.scanText("\x1b$b;3\x1b(B");  // escapes compared without case
    EXPECT_TRUE(ctrl.hasKanji());
    EXPECT_FALSE(ctrl.hasKana());
    ctrl.scanText("\xb1");
    EXPECT_TRUE(ctrl.hasKana());
    EXPECT_EQ(ctrl.buildCharsetValue(), "\\ISO 2022 IR 87\\ISO 2022 IR 13");
    ctrl.reset();
    EXPECT_FALSE(ctrl.hasKanji());
}

TEST_F(JapaneseTest, BuildsTheValueToWrite)
{
    struct Case {
        const char* value;
        const char* built;
    };
    for (const Case& c : std::vector<Case>{{"ISO_IR 100", "ISO 2022 IR 100"},
                                           {"ISO 2022 IR 87\\ISO 2022 IR 13", "\\ISO 2022 IR 87\\ISO 2022 IR 13"},
                                           {"", "ISO 2022 IR 6"},
                                           {"ISO_IR 166", "\\ISO 2022 IR 166"},
                                           {"\\ISO 2022 IR 87\\FOO", "\\ISO 2022 IR 87\\FOO"}}) {
        MultibyteCtrl ctrl(c.value);
        EXPECT_EQ(ctrl.buildCharsetValue(), c.built) << c.value;
    }
}

TEST_F(CharsetTest, EnglishDataSetsAreLabelledWithWhatTheyHold)
{
    MultibyteCtrl latin("ISO_IR 100");
    EXPECT_TRUE(latin.hasController());
    EXPECT_EQ(latin.getCharsetString(), "ISO_IR 100");
    MultibyteCtrl korean("\\ISO 2022 IR 149");
    EXPECT_EQ(korean.getCharsetString(), "\\ISO 2022 IR 149");
    MultibyteCtrl plain("");
    EXPECT_EQ(plain.getCharsetString(), "ISO 2022 IR 6");
    plain.setCharsetString("ISO_IR 166");
    EXPECT_TRUE(plain.hasThai());
    EXPECT_EQ(plain.getCharsetString(), "ISO_IR 166");
}

TEST_F(CharsetTest, ControllerDecodesOrGivesNothing)
{
    MultibyteCtrl greek("ISO_IR 126");
    EXPECT_EQ(greek.decode("\xc4\xe9\xef"), "Διο");
    EXPECT_EQ(greek.decode(""), "");
    EXPECT_EQ(greek.decode("plain"), "plain");
    setEngine(1, "ISO 2022 IR 87");
    MultibyteCtrl refused("ISO_IR 126");
    EXPECT_EQ(refused.decode("\xc4\xe9\xef"), "");
}

TEST_F(CharsetTest, TextTheValueCannotHoldIsWrittenAsUtf8)
{
    watchLog();
    bool utf8 = false;
    std::string out;
    i18n::convertText(out, "山田 Jérôme", "ISO_IR 100", &utf8);
    EXPECT_TRUE(utf8);
    EXPECT_EQ(out, "山田 Jérôme");
    EXPECT_FALSE(log.empty());

    i18n::convertText(out, "Jérôme", "ISO_IR 100", &utf8);
    EXPECT_FALSE(utf8);
    EXPECT_EQ(out, "J\xe9r\xf4me");

    i18n::convertPersonName(out, "山田", "Yamada", "", true, "ISO_IR 100", &utf8);
    EXPECT_TRUE(utf8);
    EXPECT_EQ(out, "Yamada=山田");
}

TEST_F(CharsetTest, ControllerPersonNameWithPhoneticGroup)
{
    struct Case {
        const char* value;
        const char* ideographic;
        const char* alphabetic;
        const char* phonetic;
        std::string stored;
    };
    for (const Case& c : std::vector<Case>{
             {"\\ISO 2022 IR 149", "洪^吉洞", "Hong^Gildong", "홍^길동",
              "Hong^Gildong=\x1b$)C\xfb\xf3^\x1b$)C\xd1\xce\xd4\xd7=\x1b$)C\xc8\xab^\x1b$)C\xb1\xe6\xb5\xbf"s},
             {"ISO_IR 192", "", "Wang", "ワン", "Wang==ワン"s},
             {"\\ISO 2022 IR 87", "山田", "Yamada", "", "Yamada=\x1b$B;3ED\x1b(B"s},
         }) {
        bool utf8 = true;
        std::string out;
        i18n::convertPersonName(out, c.ideographic, c.alphabetic, c.phonetic, true, c.value, &utf8);
        EXPECT_FALSE(utf8) << c.value;
        EXPECT_EQ(out, c.stored) << c.value;
    }
}

TEST_F(JapaneseTest, FixedPathPersonNameLayout)
{
    struct Case {
        const char* charset;
        const char* ideographic;
        const char* alphabetic;
        const char* phonetic;
        bool encode;
        std::string stored;
    };
    for (const Case& c : std::vector<Case>{
             // two values without IR 13, alphabetic and phonetic only: one "=" and no phonetic group
             {"\\ISO 2022 IR 87", "", "Yamada", "ﾔﾏﾀﾞ", true, "Yamada="s},
             {"\\ISO 2022 IR 87\\ISO 2022 IR 13", "", "Yamada", "ﾔﾏﾀﾞ", true, "Yamada==\x1b)I\xd4\xcf\xc0\xde"s},
             {"", "山田", "Yamada", "やまだ", true, "Yamada=\x1b$B;3ED\x1b(B=\x1b$B$d$^$@\x1b(B"s},
             {"", "山田", "ﾔﾏﾀﾞ", "ignored", true, "=\x1b$B;3ED\x1b(B=\x1b)I\xd4\xcf\xc0\xde"s},
             {"", "", "", "", true, ""s},
             {"", "", "Yamada", "yamada", false, "Yamada==yamada"s},
             {"", "山田", "Yamada", "yamada", false, "Yamada=山田=yamada"s},
         }) {
        std::string out;
        i18n::convertPersonName(out, c.ideographic, c.alphabetic, c.phonetic, c.encode, c.charset);
        EXPECT_EQ(out, c.stored) << c.charset << " " << c.alphabetic;
    }
}

TEST_F(JapaneseTest, SplitsLocalPersonNames)
{
    struct Case {
        const char* text;
        bool thai;
        const char* ideographic;
        const char* alphabetic;
        const char* phonetic;
    };
    for (const Case& c : std::vector<Case>{{"山田^太郎", false, "山田^太郎", "", ""},
                                           {"ﾔﾏﾀﾞ", false, "", "", "ﾔﾏﾀﾞ"},
                                           {"Yamada", false, "", "Yamada", ""},
                                           {"สมชาย", true, "", "สมชาย", ""},
                                           {"Yamada=山田", false, "山田", "Yamada", ""},
                                           {"ﾔﾏﾀﾞ=山田", false, "山田", "", "ﾔﾏﾀﾞ"},
                                           {"Yamada=山田=やまだ", false, "山田", "Yamada", "やまだ"}}) {
        std::string i, a, p;
        i18n::splitPersonName(c.text, i, a, p, c.thai);
        EXPECT_EQ(i, c.ideographic) << c.text;
        EXPECT_EQ(a, c.alphabetic) << c.text;
        EXPECT_EQ(p, c.phonetic) << c.text;
    }
}

TEST(JapaneseFilter, DropsRunsTheValueCannotCarry)
{
    const std::string stored = "A\x1b$B;3\x1b(BB\x1b)I\xb1\x1b(BC\xb2";
    EXPECT_EQ(i18n::filterJapanese(stored, true, true), stored);
    EXPECT_EQ(i18n::stripJapanese(stored), "ABC");
    EXPECT_EQ(i18n::filterJapanese(stored, false, false), "ABC");
    EXPECT_EQ(i18n::filterJapanese(stored, true, false), "A\x1b$B;3\x1b(BBC"s);
    EXPECT_EQ(i18n::filterJapanese(stored, false, true), "AB\x1b)I\xb1\x1b(BC\xb2"s);
    EXPECT_TRUE(i18n::hasHalfWidthKana("aｱ"));
    EXPECT_FALSE(i18n::hasHalfWidthKana("aア"));
}

} // namespace
