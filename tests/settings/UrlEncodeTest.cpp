#include "settings/UrlEncode.h"

#include <gtest/gtest.h>

TEST(UrlEncode, Bytes)
{
    struct Case {
        std::string text;
        const char* encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09", "AZaz09"},
        {"@-_*.", "@-_*."},
        {"a b", "a+b"},
        {"+&=/~", "%2B%26%3D%2F%7E"},
        {"%", "%25"},
        {std::string("a\0b", 3), "a%00b"},
        {"\xE3", "%E3"},
        {"患", "%E6%82%A3"},     // UTF-8: each byte on its own
        {"\x8A\xB3", "%8A%B3"},  // a CP932 character, as the server's bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::urlEncode(c.text), c.encoded) << c.text;
}
