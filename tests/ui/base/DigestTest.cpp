#include "ui/base/Digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kLower = "0123456789abcdef";

std::string md5(const char* text, const char* digits = kLower)
{
    std::string out = "stale";
    EXPECT_TRUE(util::md5Hex(&out, text, digits));
    return out;
}

bool inCryptAlphabet(char c)
{
    return c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

TEST(DigestTest, Md5MatchesTheRfc1321TestSuite)
{
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5("a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(md5("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    EXPECT_EQ(md5("abc", "0123456789ABCDEF"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(DigestTest, Md5RefusesMissingInputsAndClearsTheResult)
{
    std::string out = "stale";
    EXPECT_FALSE(util::md5Hex(&out, nullptr, kLower));
    EXPECT_EQ(out, "");
    out = "stale";
    EXPECT_FALSE(util::md5Hex(&out, "abc", nullptr));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(util::md5Hex(&out, "abc", "0123"));
    EXPECT_FALSE(util::md5Hex(nullptr, "abc", kLower));
}

TEST(DigestTest, DesCryptMatchesKnownHashes)
{
    // Published examples of the traditional hash.
    EXPECT_EQ(util::desCrypt("rasmuslerdorf", "rl"), "rl.3StKT.4T8M");
    EXPECT_EQ(util::desCrypt("test", "aa"), "aaqPiZY5xR5l.");
    EXPECT_EQ(util::desCrypt("", ".."), "..X8NBuQ4l6uQ");
}

TEST(DigestTest, DesCryptKeyCountsEightCharactersOfSevenBits)
{
    EXPECT_EQ(util::desCrypt("password", "ab"), util::desCrypt("password123", "ab"));
    EXPECT_NE(util::desCrypt("passwore", "ab"), util::desCrypt("password", "ab"));
    // The eighth bit of a key character is ignored.
    EXPECT_EQ(util::desCrypt("\xE1\xE2\xE3", "ab"), util::desCrypt("abc", "ab"));
}

TEST(DigestTest, DesCryptSaltRules)
{
    const std::string full = util::desCrypt("secret", "xyzzy");
    ASSERT_EQ(full.size(), 13u);
    EXPECT_EQ(full.substr(0, 2), "xy");
    EXPECT_EQ(full, util::desCrypt("secret", "xy"));
    for (char c : full)
        EXPECT_TRUE(inCryptAlphabet(c)) << c;
    // A result is its own salt.
    EXPECT_EQ(util::desCrypt("secret", full.c_str()), full);

    // A one-character salt takes its second six bits from the terminator
    // (those of "G") and repeats the first character in front.
    const std::string one = util::desCrypt("secret", "a");
    ASSERT_EQ(one.size(), 13u);
    EXPECT_EQ(one.substr(0, 2), "aa");
    EXPECT_EQ(one.substr(2), util::desCrypt("secret", "aG").substr(2));

    // Characters outside the alphabet count by the classic arithmetic but
    // stay as they are in front: "{" wraps round to the bits of ".".
    const std::string odd = util::desCrypt("secret", "{a");
    ASSERT_EQ(odd.size(), 13u);
    EXPECT_EQ(odd.substr(0, 2), "{a");
    EXPECT_EQ(odd.substr(2), util::desCrypt("secret", ".a").substr(2));
}

TEST(DigestTest, DesCryptRefusesMissingInputs)
{
    EXPECT_EQ(util::desCrypt(nullptr, "ab"), "");
    EXPECT_EQ(util::desCrypt("key", nullptr), "");
    EXPECT_EQ(util::desCrypt("key", ""), "");
}

TEST(DigestTest, PasswordChecks)
{
    EXPECT_TRUE(util::checkDesCrypt("rasmuslerdorf", "rl.3StKT.4T8M"));
    EXPECT_FALSE(util::checkDesCrypt("rasmuslX", "rl.3StKT.4T8M"));
    // A stored hash that is empty or short never lets anybody in.
    EXPECT_FALSE(util::checkDesCrypt("", ""));
    EXPECT_FALSE(util::checkDesCrypt("x", "rl"));
    EXPECT_FALSE(util::checkDesCrypt(nullptr, "rl.3StKT.4T8M"));

    EXPECT_TRUE(util::checkMd5Hex("abc", "900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_TRUE(util::checkMd5Hex("abc", "900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_FALSE(util::checkMd5Hex("abd", "900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_FALSE(util::checkMd5Hex("", ""));

    EXPECT_TRUE(util::constantTimeEquals("", ""));
    EXPECT_FALSE(util::constantTimeEquals("a", "ab"));
}
