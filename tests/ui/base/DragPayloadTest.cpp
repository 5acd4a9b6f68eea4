#include "ui/base/DragPayload.h"

#include <gtest/gtest.h>

using MFCUtil::DragPayloadMap;

namespace {

std::string written(const DragPayloadMap& map)
{
    std::string out = "untouched";
    EXPECT_TRUE(MFCUtil::writeDragPayload(out, map));
    return out;
}

} // namespace

TEST(DragPayloadTest, WritesRecordsInKeyOrder)
{
    EXPECT_EQ(written({{"SRID", "12"}, {"APPC", "NORM"}}), "APPC|4|NORM;SRID|2|12;");
    EXPECT_EQ(written({}), "");
    EXPECT_EQ(written({{"APPC", ""}}), "APPC|0|;");
}

TEST(DragPayloadTest, ValuesWithSeparatorsAndBytesSurviveARoundTrip)
{
    const DragPayloadMap map = {{"APPC", "a|b;c"}, {"PATH", "/m\xC3\xA9/\xFF;|;"}, {"SRID", "12"}};
    const std::string payload = written(map);
    EXPECT_NE(payload.find("APPC|5|a|b;c;"), std::string::npos);
    EXPECT_EQ(MFCUtil::parseDragPayload(payload), map);
}

TEST(DragPayloadTest, RefusesMapsThatCannotTravelIntact)
{
    const DragPayloadMap refused[] = {
        {{"A|B", "x"}},
        {{"", "x"}},
        {{"APPC", std::string("a\0b", 3)}},
        {{std::string("K\0", 2), "x"}},
    };
    for (const auto& map : refused) {
        std::string out = "untouched";
        EXPECT_FALSE(MFCUtil::writeDragPayload(out, map));
        EXPECT_EQ(out, "untouched");
    }
}

TEST(DragPayloadTest, DamagedPayloadsKeepOnlyTheRecordsBeforeTheDamage)
{
    struct Case {
        std::string payload;
        DragPayloadMap expected;
    };
    const Case cases[] = {
        {"APPC|4|NORM;SRID|2|12", {{"APPC", "NORM"}}},      // last ";" missing
        {"APPC|x|NORM;", {}},                                // length not a number
        {"APPC|10|NORM;", {}},                               // value truncated
        {"APPC|-1|NORM;", {}},                               // negative length
        {"APPC|+4|NORM;", {{"APPC", "NORM"}}},               // signed length
        {"APPC|4 |NORM;", {}},                               // separator in the length
        {"APPC|99999999999999999999|N;", {}},                // length out of range
        {"APPC|2147483647|N;", {}},                          // huge count, little data
        {"AAAA|1|x;AAAA|1|y;", {{"AAAA", "y"}}},             // repeated key
        {"APPC|4|NORMX", {}},                                // wrong terminator
        {"APPC|4", {}},                                      // no second "|"
        {"APPC", {}},                                        // no "|"
        {"", {}},
        {"APPC|1|a;garbage", {{"APPC", "a"}}},               // junk tail
    };
    for (const auto& c : cases)
        EXPECT_EQ(MFCUtil::parseDragPayload(c.payload), c.expected) << c.payload;
}

TEST(DragPayloadTest, TransferredTextIsBoundByTheDataSize)
{
    const char unterminated[] = {'A', 'P', 'P', 'C'};
    EXPECT_EQ(MFCUtil::dragTextFromBytes(unterminated, sizeof unterminated), "APPC");
    EXPECT_EQ(MFCUtil::dragTextFromBytes("AB\0CD", 5), "AB");
    EXPECT_EQ(MFCUtil::dragTextFromBytes(nullptr, 4), "");
    EXPECT_EQ(MFCUtil::dragTextFromBytes(unterminated, 0), "");
}

TEST(DragPayloadTest, FormatsTravelUnderTheirOwnMimeType)
{
    EXPECT_EQ(MFCUtil::dragFormatMimeType("QXImageSeries"), "application/x-qximage-QXImageSeries");
    EXPECT_NE(MFCUtil::dragFormatMimeType("A"), MFCUtil::dragFormatMimeType("B"));
}
