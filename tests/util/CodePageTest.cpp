#include "util/CodePage.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

TEST(CodePage, RoundTripsPerLanguage)
{
    struct Case {
        int codePage;
        const char* legacy;
        const char* utf8;
    };
    const Case cases[] = {
        {932, "\x8A\xB3\x8E\xD2\x96\xBC", "患者名"},
        {932, "\xB1\xB2", "ｱｲ"},             // half-width katakana
        {932, "\x81\x60", "\xEF\xBD\x9E"},   // wave dash as Windows maps it (U+FF5E)
        {1252, "caf\xE9 \x80", "café €"},
        {874, "\xA1", "ก"},
        {932, "plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::toUtf8(c.legacy, c.codePage), c.utf8) << c.codePage;
        EXPECT_EQ(util::fromUtf8(c.utf8, c.codePage), c.legacy) << c.codePage;
    }
}

TEST(CodePage, BadBytesAndUnmappableCharacters)
{
    // A lead byte without its trail byte decodes to U+FFFD, nothing is lost after it.
    EXPECT_EQ(util::toUtf8("a\x82", 932), "a\xEF\xBF\xBD");
    EXPECT_EQ(util::fromUtf8("a患b", 1252), "a?b");
    EXPECT_EQ(util::fromUtf8("ก患", 874), "\xA1?");
    // Invalid UTF-8 input is replaced too.
    EXPECT_EQ(util::fromUtf8("a\xFF" "b", 932), "a?b");
}

TEST(CodePage, FollowsLanguageIndex)
{
    util::setLanguageIndex(0);
    EXPECT_EQ(util::legacyCodePage(), 932);
    EXPECT_EQ(util::toUtf8("\x8A\xB3"), "患");
    util::setLanguageIndex(4);
    EXPECT_EQ(util::legacyCodePage(), 874);
    util::setLanguageIndex(1);
    EXPECT_EQ(util::legacyCodePage(), 1252);
    EXPECT_EQ(util::toUtf8("\xE9"), "é");
    util::setLanguageIndex(0);
}

TEST(CodePage, BufferForms)
{
    util::setLanguageIndex(0);
    std::size_t n = 0;
    ASSERT_TRUE(util::ansiToUtf8Buffer("\x8A\xB3x", nullptr, n));
    EXPECT_EQ(n, 5u);  // 3 + 1 + NUL
    std::string buf(n, '#');
    ASSERT_TRUE(util::ansiToUtf8Buffer("\x8A\xB3x", buf.data(), n));
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(buf.substr(0, n), "患x");
    EXPECT_EQ(buf[4], '#');

    ASSERT_TRUE(util::utf8ToAnsiBuffer("患x", nullptr, n));
    EXPECT_EQ(n, 4u);
    std::string out(n, '#');
    ASSERT_TRUE(util::utf8ToAnsiBuffer("患x", out.data(), n));
    EXPECT_EQ(out.substr(0, n), "\x8A\xB3x");
}

TEST(CodePage, Utf8Validation)
{
    for (const char* ok : {"", "abc", "患者", "\xF0\x9F\x98\x80", "\xC2\xA0"})
        EXPECT_TRUE(util::isValidUtf8(ok)) << ok;
    for (const char* bad : {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x82", "\x8A\xB3"})
        EXPECT_FALSE(util::isValidUtf8(bad));
}

TEST(CodePage, DecodeLegacyText)
{
    util::setLanguageIndex(0);
    EXPECT_EQ(util::decodeLegacyText("患者"), "患者");
    EXPECT_EQ(util::decodeLegacyText("\xEF\xBB\xBF" "abc"), "abc");
    EXPECT_EQ(util::decodeLegacyText("\x8A\xB3\x8E\xD2"), "患者");
}
