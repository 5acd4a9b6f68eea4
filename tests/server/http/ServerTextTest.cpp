#include "server/http/ServerText.h"
#include "util/Language.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerTextTest, SendCharsetsChooseTheServersEncoding)
{
    struct Case {
        const char* charset;
        const char* encoding;
    } cases[] = {
        {"ISO_IR 192", "UTF-8"},          {"\\ISO 2022 IR 87", "CP932"}, {"ISO 2022 IR 13\\ISO 2022 IR 87", "CP932"},
        {"ISO_IR 13", "CP932"},           {"ISO_IR 166", "CP874"},       {"ISO_IR 100", "CP1252"},
        {"ISO_IR 101", "ISO-8859-2"},     {"GB18030", "GB18030"},        {"SHIFT_JIS", "SHIFT_JIS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(util::serverEncoding(c.charset), c.encoding) << c.charset;
}

TEST(ServerTextTest, TextsGoOutInTheServersEncodingAndComeBackAsUtf8)
{
    const std::string name = "山田 太郎";
    const std::string cp932 = util::toServerText(name, "CP932");
    EXPECT_EQ(cp932, "\x8E\x52\x93\x63\x20\x91\xBE\x98\x59");
    EXPECT_EQ(util::fromServerText(cp932, "CP932"), name);
    EXPECT_EQ(util::toServerText(name, "UTF-8"), name);
    // What the code page cannot hold becomes "?"; what does not decode U+FFFD.
    EXPECT_EQ(util::toServerText("a\xE2\x82\xAC" "b", "CP874"), "a\x80" "b");
    EXPECT_EQ(util::toServerText("a\xF0\x9F\x98\x80" "b", "CP932"), "a?b");
    EXPECT_EQ(util::fromServerText("a\xFF" "b", "UTF-8"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(util::fromServerText("plain", "CP932"), "plain");
}

} // namespace
