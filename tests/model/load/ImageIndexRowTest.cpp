// An image record from its media index row: field positions, the frame
// count with its bound, the stored file name and the escapes.

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row of n fields, field i (0-based) holding "f<i>" unless given; a
// given field past the row's end is left out.
std::string row(std::size_t n, std::vector<std::pair<std::size_t, std::string>> given = {})
{
    std::vector<std::string> fields(n);
    for (std::size_t i = 0; i < n; ++i)
        fields[i] = "f" + std::to_string(i);
    for (auto& [i, text] : given)
        if (i < n)
            fields[i] = text;
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += (i ? "," : "") + fields[i];
    return out;
}

TEST(ImageIndexRowTest, FieldCountsAndDefaults)
{
    StudyInfo study(3);
    ImageInfo record(&study, false, false);
    EXPECT_FALSE(record.readFromIniRow(row(32), "1.2.3"));
    EXPECT_EQ(record.getAttr(ImageAttr::SopInstanceUid), "");

    // 33 fields: positions 34 to 40 keep their defaults.
    ASSERT_TRUE(record.readFromIniRow(row(33, {{35, "7"}}), "1.2.3"));
    EXPECT_EQ(record.getAttr(ImageAttr::SopInstanceUid), "1.2.3");
    EXPECT_EQ(record.getAttr(42), "f0");
    EXPECT_EQ(record.getAttr(1), "f31");
    EXPECT_EQ(record.getAttr(22), "f32");
    EXPECT_EQ(record.getAttr(10), "");
    EXPECT_EQ(record.getFrameCount(), 1);
    EXPECT_EQ(record.getFileBaseName(false), "1.2.3");

    // 45 fields: the first 40 count.
    ImageInfo full(&study, false, false);
    ASSERT_TRUE(full.readFromIniRow(row(45, {{35, "4"}, {36, "NAME"}}), "9.9"));
    EXPECT_EQ(full.getFrameCount(), 4);
    EXPECT_EQ(full.getFileBaseName(false), "NAME");
    EXPECT_EQ(full.getAttr(37), "f39");
    EXPECT_EQ(full.getAttr(10), "f34");
}

TEST(ImageIndexRowTest, EscapesAndFrameCounts)
{
    StudyInfo study(3);
    ImageInfo record(&study, false, false);
    ASSERT_TRUE(record.readFromIniRow(row(40, {{4, "A^c^B^n^C"}, {35, ""}}), "1"));
    EXPECT_EQ(record.getAttr(46), "A,B\nC");
    EXPECT_EQ(record.getFrameCount(), 1);
    for (const char* bad : {"2147483647", "65536", "0", "-3", "12x", " "}) {
        ImageInfo r(&study, false, false);
        ASSERT_TRUE(r.readFromIniRow(row(40, {{35, bad}}), "1"));
        EXPECT_EQ(r.getFrameCount(), 1) << bad;
    }
    ImageInfo most(&study, false, false);
    ASSERT_TRUE(most.readFromIniRow(row(40, {{35, "65535"}}), "1"));
    EXPECT_EQ(most.getFrameCount(), 65535);
}

TEST(ImageIndexRowTest, ReadsTheRowUnderTheStudysKey)
{
    IniFileManager index;
    const std::string text = "[EX 1]\n1.5=" + row(40, {{6, "12"}}) + "\n";
    index.parseText(text.data(), static_cast<int>(text.size()));
    StudyInfo study(3);
    study.setValueString(0, "EX 1");
    ImageInfo record(&study, false, false);
    ASSERT_TRUE(record.readFromIni(index, "1.5"));
    EXPECT_EQ(record.getAttr(3), "12");
    ImageInfo missing(&study, false, false);
    EXPECT_FALSE(missing.readFromIni(index, "1.6"));
}

} // namespace
