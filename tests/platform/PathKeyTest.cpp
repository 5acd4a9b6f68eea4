#include "platform/PathKey.h"
#include "ui/base/Digest.h"

#include <gtest/gtest.h>

namespace {

std::string md5(const std::string& text)
{
    std::string out;
    util::md5Hex(&out, text.c_str(), "0123456789abcdef");
    return out;
}

TEST(PathKeyTest, KeyIsTheDigestOfThePrefixAndTheBaseName)
{
    const std::string key = util::makePathKey("/media/disk/STUDY1");
    ASSERT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(key, md5("QXpkSTUDY1"));
    // Folder, extension and trailing "/" do not count; letter case does.
    EXPECT_EQ(util::makePathKey("/other/place/STUDY1/"), key);
    EXPECT_EQ(util::makePathKey("STUDY1.vsr"), key);
    EXPECT_EQ(util::makePathKey("/a/STUDY1//"), key);
    EXPECT_NE(util::makePathKey("/media/disk/study1"), key);
}

} // namespace
