#include "util/DateUtil.h"
#include "util/StudyMarkRegistry.h"
#include "util/StudyTextUtil.h"

#include "TempDir.h"

#include <gtest/gtest.h>

TEST(StudyTextUtilTest, ZeroFillAndDateForms)
{
    EXPECT_EQ(util::padLeftZeros("7", 3), "007");
    EXPECT_EQ(util::padLeftZeros("1234", 3), "1234");
    EXPECT_EQ(util::padLeftZeros("", 2), "00");

    util::setDateStyle(util::kDateNormal);
    const std::pair<const char*, const char*> dates[] = {
        {"", ""},
        {"2020/01/02", "20200102"},
        {"2020/01/02 13:04:05", "20200102130405"},
        {"2020/01/02 01:04:05PM", "20200102130405"},
        {"2020/01/02 12:00:00AM", "20200102000000"},
    };
    for (const auto& [text, expected] : dates)
        EXPECT_EQ(util::normalizeDate(text), expected) << text;
    // Normalised dates sort as times do.
    EXPECT_LT(util::normalizeDate("2020/01/02 11:00:00PM"), util::normalizeDate("2020/01/03 01:00:00AM"));

    EXPECT_EQ(util::normalizeTime("101500.123"), "101500");
    EXPECT_EQ(util::normalizeTime("1015"), "001015");  // the numeric value of the text
    EXPECT_EQ(util::normalizeTime(""), "");
    EXPECT_EQ(util::toTimeDigits("10:15:30"), "101530");
    EXPECT_EQ(util::toTimeDigits("01:15:30 PM"), "131530");
    EXPECT_EQ(util::toTimeDigits("10:15:30.5"), "101530");
    EXPECT_EQ(util::formatTimestamp("2020-01-02 03:04:05"), "2020/01/02 03:04:05");
    EXPECT_EQ(util::formatTimestamp("garbage"), "");
}

TEST(StudyTextUtilTest, FileNamesAndPresence)
{
    EXPECT_EQ(util::makeFileName("a/b:c*d  ", '_'), "a_b_c_d");
    EXPECT_EQ(util::makeFileName("..", '_'), "__");
    TempDir dir;
    EXPECT_TRUE(util::fileExists(dir.path().string()));
    EXPECT_TRUE(util::fileExists(dir.write("f.txt", "x").string()));
    EXPECT_FALSE(util::fileExists((dir / "missing").string()));
    EXPECT_FALSE(util::fileExists(""));
}

TEST(StudyMarkRegistryTest, MarksShareBits)
{
    StudyMarkRegistry& r = StudyMarkRegistry::instance();
    EXPECT_EQ(&r, &StudyMarkRegistry::instance());
    EXPECT_TRUE(r.definitions().empty());
    r.add({4, "red"});
    ASSERT_EQ(r.definitions().size(), 1u);
    const StudyMarkRegistry::Definition red = r.definitions()[0];
    EXPECT_TRUE(StudyMarkRegistry::contains("6", red));
    EXPECT_FALSE(StudyMarkRegistry::contains("3", red));
    EXPECT_FALSE(StudyMarkRegistry::contains("0", red));
    EXPECT_FALSE(StudyMarkRegistry::contains("", red));
    EXPECT_FALSE(StudyMarkRegistry::contains("4", {0, "none"}));
    r.clear();
    EXPECT_TRUE(r.definitions().empty());
}
