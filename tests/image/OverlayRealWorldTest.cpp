// Overlay planes and real-world value mappings read from data sets, the
// overlay burn-in under rotation and mirror, and LUT items.

#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "image/ImageOverlay.h"
#include "image/ImageOverlayList.h"
#include "image/OpacityData.h"
#include "image/RealWorldValueMapping.h"
#include "image/VMkImage8.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void putUShorts(SFElementSet& set, std::uint16_t g, std::uint16_t e, const char* vr,
                std::initializer_list<std::uint16_t> values)
{
    std::vector<std::uint8_t> bytes;
    for (auto v : values) {
        bytes.push_back(std::uint8_t(v & 0xFF));
        bytes.push_back(std::uint8_t(v >> 8));
    }
    set.putValueVR(g, e, vr, bytes.data(), std::uint32_t(bytes.size()));
}

void addOverlayGroup(SFElementSet& set, std::uint16_t g, int rows, int columns, const char* type,
                     const std::vector<std::uint8_t>& plane)
{
    putUShorts(set, g, 0x0010, "US", {std::uint16_t(rows)});
    putUShorts(set, g, 0x0011, "US", {std::uint16_t(columns)});
    putUShorts(set, g, 0x0050, "SS", {1, 1});
    set.setString(g, 0x0040, "CS", type);
    set.putValueVR(g, 0x3000, "OW", plane.data(), std::uint32_t(plane.size()));
}

TEST(ImageOverlayList, ReadsEveryGroupWithOverlayData)
{
    SFElementSet set;
    addOverlayGroup(set, 0x6000, 4, 4, "G", std::vector<std::uint8_t>(4, 0xFF));
    addOverlayGroup(set, 0x6004, 2, 2, "R", std::vector<std::uint8_t>(4, 0x01));
    set.setString(0x6004, 0x0022, "LO", "marks");
    putUShorts(set, 0x6004, 0x1201, "US", {0xFF00});
    putUShorts(set, 0x6004, 0x1202, "US", {0x8000});
    putUShorts(set, 0x6004, 0x1203, "US", {0x1000});
    ImageOverlayList list;
    list.load(set);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->type, 0);
    EXPECT_EQ(list[0]->color, makeColorRef(255, 255, 255));  // without (60xx,1201..1203)
    EXPECT_EQ(list[1]->type, 1);
    EXPECT_EQ(list[1]->description, "marks");
    EXPECT_EQ(list[1]->color, makeColorRef(0xFF, 0x80, 0x10));
}

TEST(ImageOverlay, PlaneIsWholeWords)
{
    ImageOverlay o;
    ASSERT_TRUE(o.setData("G", 1, 1, 3, 3, nullptr, 0));
    EXPECT_EQ(o.planeBytes(), 4u);
    ASSERT_TRUE(o.setData("G", 1, 1, 33, 1, nullptr, 0));
    EXPECT_EQ(o.planeBytes(), 8u);
    // The largest plane a 16-bit rows and columns pair can give.
    EXPECT_EQ(ImageOverlay::planeSizeOf(65535u * 65535u), ((65535ull * 65535ull - 1) / 32 + 1) * 4);
}

// A full-image overlay of one set bit at (row 0, column 0), drawn into a
// grey rendering of 4 columns by 2 rows.
std::vector<std::uint8_t> drawCorner(int rotation, bool mirror, OverlayMode mode = OverlayMode::All, const char* type = "G")
{
    VMkImage8 image;
    image.setFormat({4, 2}, 1, 8, 8, false, false);
    auto* o = new ImageOverlay();
    const std::uint8_t bit = 1;
    o->setData(type, 1, 1, 4, 2, &bit, 1);
    image.addOverlay(o, false);
    image.setOverlayMode(mode);
    const bool turned = rotation == 90 || rotation == 270;
    const int w = turned ? 2 : 4, h = turned ? 4 : 2;
    std::vector<std::uint8_t> out(std::size_t(w * h), 0);
    image.drawOverlays(out.data(), std::size_t(w), 1, RECT{0, 0, w, h}, rotation, mirror);
    return out;
}

int setIndex(const std::vector<std::uint8_t>& out)
{
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i])
            return int(i);
    return -1;
}

TEST(VMkImageOverlays, RotateAndMirrorAboutTheImage)
{
    struct Case {
        int rotation;
        bool mirror;
        int index;  // row × width + column of the output
    } cases[] = {{0, false, 0}, {0, true, 3}, {90, false, 1}, {90, true, 0},
                 {180, false, 7}, {180, true, 4}, {270, false, 6}, {270, true, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(setIndex(drawCorner(c.rotation, c.mirror)), c.index) << c.rotation << " " << c.mirror;
    EXPECT_EQ(drawCorner(0, false)[0], 255);  // gray -1 writes 255 into bytes
    EXPECT_EQ(setIndex(drawCorner(0, false, OverlayMode::GraphicsOnly, "R")), -1);
    EXPECT_EQ(setIndex(drawCorner(0, false, OverlayMode::All, "R")), 0);
}

SFElementSet* addMapping(SFElementSQ* sq, double slope, double intercept, int first, int last)
{
    SFElementSet* item = sq->addItem();
    if (first >= 0)
        putUShorts(*item, 0x0040, 0x9216, "US", {std::uint16_t(first)});
    if (last >= 0)
        putUShorts(*item, 0x0040, 0x9211, "US", {std::uint16_t(last)});
    item->putValueVR(0x0040, 0x9225, "FD", &slope, 8);
    item->putValueVR(0x0040, 0x9224, "FD", &intercept, 8);
    return item;
}

TEST(RealWorldValueMapping, ReadsLinearItemsWithTheirRanges)
{
    SFElementSet set;
    SFElementSQ* sq = set.putSequence(0x0040, 0x9096);
    addMapping(sq, 2.0, -10.0, 0, 100);
    addMapping(sq, 1.0, 0.0, 5, -1);  // no last value: left out
    SFElementSet* lutItem = addMapping(sq, 1.0, 0.0, 0, 10);
    lutItem->putValueVR(0x0040, 0x9212, "FD", "\0\0\0\0\0\0\0\0", 8);
    SFElementSet* units = addMapping(sq, 0.5, 1.0, 200, 300)->putSequence(0x0040, 0x08EA)->addItem();
    units->setString(0x0008, 0x0100, "SH", "Hz");
    units->setString(0x0008, 0x0104, "LO", "Hertz");
    const std::vector<RealWorldValueMapping> list = RealWorldValueMapping::readList(&set);
    ASSERT_EQ(list.size(), 2u);
    double v = 0;
    EXPECT_TRUE(list[0].map(&v, 100));
    EXPECT_EQ(v, 190.0);
    v = -1;
    EXPECT_FALSE(list[0].map(&v, 101));
    EXPECT_EQ(v, -1);
    RealWorldValueMapping::Texts texts;
    EXPECT_TRUE(list[1].map(&v, 210, &texts));
    EXPECT_EQ(v, 106.0);
    EXPECT_EQ(texts.unitsCode, "Hz");
    EXPECT_EQ(texts.unitsMeaning, "Hertz");
}

TEST(RealWorldValueMapping, SingleItemAndSignedRanges)
{
    SFElementSet set;
    putUShorts(set, 0x0028, 0x0103, "US", {1});
    SFElementSQ* sq = set.putSequence(0x0040, 0x9096);
    addMapping(sq, 1.0, 0.0, -1, -1);
    std::vector<RealWorldValueMapping> list;
    ASSERT_TRUE(RealWorldValueMapping::readSequence(list, &set));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].firstValue, INT32_MIN);
    EXPECT_EQ(list[0].lastValue, INT32_MAX);
    addMapping(sq, 1.0, 0.0, 0xFC18, 0x03E8);
    ASSERT_TRUE(RealWorldValueMapping::readSequence(list, &set));
    ASSERT_EQ(list.size(), 1u);  // the item without range no longer counts
    EXPECT_EQ(list[0].firstValue, -1000);
    EXPECT_EQ(list[0].lastValue, 1000);
    // A range value shorter than its 16 bits is taken as missing.
    SFElementSet* shortItem = sq->getItem(1);
    shortItem->putValueVR(0x0040, 0x9216, "SS", "\x01", 1);
    ASSERT_TRUE(RealWorldValueMapping::readSequence(list, &set));
    EXPECT_TRUE(list.empty());
    SFElementSet none;
    EXPECT_FALSE(RealWorldValueMapping::readSequence(list, &none));
}

TEST(OpacityDataLutItem, BuildsTheTableFromTheItem)
{
    SFElementSet item;
    putUShorts(item, 0x0028, 0x3002, "US", {4, 0xFFFE, 8});  // 4 entries from -2 (signed)
    putUShorts(item, 0x0028, 0x3006, "OW", {10, 20, 30, 300});
    item.setString(0x0028, 0x3003, "LO", "ramp");
    std::unique_ptr<OpacityData> lut(OpacityData::createFromLutItem(&item, true));
    ASSERT_TRUE(lut);
    EXPECT_EQ(lut->name(), "ramp");
    EXPECT_EQ(lut->firstMapped(), -2);
    EXPECT_EQ(lut->lutValue(-2), 10);
    EXPECT_EQ(lut->lutValue(1), 255);  // 300 limited to 8 bits
    EXPECT_FALSE(OpacityData::createFromLutItem(nullptr));
    SFElementSet shortDescriptor;
    putUShorts(shortDescriptor, 0x0028, 0x3002, "US", {4, 0});
    putUShorts(shortDescriptor, 0x0028, 0x3006, "OW", {1, 2, 3, 4});
    EXPECT_FALSE(OpacityData::createFromLutItem(&shortDescriptor));
    SFElementSet noData;
    putUShorts(noData, 0x0028, 0x3002, "US", {4, 0, 8});
    EXPECT_FALSE(OpacityData::createFromLutItem(&noData));
}

} // namespace
