// The parse loop, storing and removing, validation and writing of data sets.
#include "DicomTestSupport.h"

#include "dicom/CTagDic.h"
#include "dicom/SFElement.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFError.h"
#include "dicom/SFVR.h"
#include "util/Messages.h"
#include "util/MemVMkStream.h"

#include <gtest/gtest.h>

namespace {

bool parse(SFElementSet& set, const std::string& bytes, int explicitVR, SFErrorList* errors = nullptr,
           std::uint32_t length = 0xFFFFFFFF, bool big = false)
{
    MemVMkStream in(big);
    attachBytes(in, bytes);
    return set.parse(&dcmtkDictionary(), &in, explicitVR, length, false, nullptr, errors);
}

class SFElementSetTest : public ::testing::Test {
protected:
    void SetUp() override { util::initMessageTable("en"); }
};

TEST_F(SFElementSetTest, GroupsOutOfOrderMergeAndDuplicatesReplace)
{
    DicomBytes b;
    b.shortElement(0x0008, 0x0020, "DA", "20240101")
        .shortElement(0x0010, 0x0010, "PN", "A^B ")
        .shortElement(0x0010, 0x0010, "PN", "C^D ")
        .shortElement(0x0008, 0x0010, "SH", "X ");
    SFElementSet set;
    SFErrorList errors;
    ASSERT_TRUE(parse(set, b.str(), 1, &errors));
    EXPECT_EQ(set.getGroupCount(), 2u);
    EXPECT_EQ(set.getString(0x0010, 0x0010), "C^D");
    EXPECT_EQ(set.findGroup(0x0008)->getElements().front()->element, 0x0010);
    EXPECT_TRUE(errors.contains(SFErrorCode::GroupOrder));
    EXPECT_TRUE(errors.contains(SFErrorCode::ElementOrder));
    EXPECT_TRUE(errors.contains(SFErrorCode::DuplicateElement));
    EXPECT_FALSE(set.modified);
}

TEST_F(SFElementSetTest, GroupLengthsAreDroppedHonouringTheirLength)
{
    DicomBytes b;
    b.tag(0x0002, 0x0000).raw("UL").u16(4).u32(10)
        .tag(0x0008, 0x0000).raw("UL").u16(6).raw("123456")
        .shortElement(0x0008, 0x0060, "CS", "CT");
    SFElementSet set;
    ASSERT_TRUE(parse(set, b.str(), 1));
    EXPECT_NE(set.find(0x0002, 0x0000), nullptr);
    EXPECT_EQ(set.find(0x0008, 0x0000), nullptr);
    EXPECT_EQ(set.getString(0x0008, 0x0060), "CT");
}

TEST_F(SFElementSetTest, StrayItemTagAtTopLevelIsReportedAndTheRestRead)
{
    DicomBytes b;
    b.shortElement(0x0008, 0x0060, "CS", "CT").tag(0xFFFE, 0xE00D).u32(0).shortElement(0x0010, 0x0020, "LO", "ID01");
    b.longElement(0x7FE0, 0x0010, "OB", "PIXELS");
    SFElementSet set;
    SFErrorList errors;
    EXPECT_TRUE(parse(set, b.str(), 1, &errors));
    EXPECT_TRUE(errors.contains(SFErrorCode::StrayItemTag));
    EXPECT_EQ(set.getString(0x0010, 0x0020), "ID01");
    EXPECT_TRUE(set.containsPixelData());
}

TEST_F(SFElementSetTest, ItemOneByteLongerThanItsElementsKeepsTheStreamInStep)
{
    // A sequence of two defined-length items; the first declares one byte
    // more than its element.
    DicomBytes item1;
    item1.shortElement(0x0008, 0x0100, "SH", "A1").raw(std::string(1, '\0'));
    DicomBytes item2;
    item2.shortElement(0x0008, 0x0100, "SH", "B2");
    DicomBytes sq;
    sq.tag(0xFFFE, 0xE000).u32(static_cast<std::uint32_t>(item1.size())).raw(item1.str())
        .tag(0xFFFE, 0xE000).u32(static_cast<std::uint32_t>(item2.size())).raw(item2.str());
    DicomBytes b;
    b.longElement(0x0008, 0x1115, "SQ", sq.str()).shortElement(0x0010, 0x0010, "PN", "Z^Z ");
    SFElementSet set;
    SFErrorList errors;
    ASSERT_TRUE(parse(set, b.str(), 1, &errors));
    ASSERT_NE(set.getSequence(0x0008, 0x1115), nullptr);
    EXPECT_EQ(set.getSequence(0x0008, 0x1115)->getItemCount(), 2);
    EXPECT_EQ(set.getItem(0x0008, 0x1115, 1)->getString(0x0008, 0x0100), "B2");
    EXPECT_EQ(set.getString(0x0010, 0x0010), "Z^Z");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SFElementSetTest, FrameLengthUsesTheRealSampleSize)
{
    struct Case {
        std::uint16_t bits, rows, columns, samples;
        std::uint32_t frameBytes;
        int frames;
    };
    const Case cases[] = {
        {32, 8, 8, 1, 256, 3},  // 32-bit samples are four bytes
        {8, 8, 8, 3, 192, 3},   // colour
        {1, 8, 16, 1, 16, 1},   // bit-packed frames are too small to split
        {1, 9, 9, 1, 0, 1},     // bit-packed frames not on byte bounds stay whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        DicomBytes b;
        b.shortElement(0x0028, 0x0002, "US", DicomBytes().u16(c.samples).str())
            .shortElement(0x0028, 0x0008, "IS", "3 ")
            .shortElement(0x0028, 0x0010, "US", DicomBytes().u16(c.rows).str())
            .shortElement(0x0028, 0x0011, "US", DicomBytes().u16(c.columns).str())
            .shortElement(0x0028, 0x0100, "US", DicomBytes().u16(c.bits).str())
            .longElement(0x7FE0, 0x0010, "OB", std::string(c.frameBytes ? 3 * c.frameBytes : 12, 'p'));
        SFElementSet set;
        ASSERT_TRUE(parse(set, b.str(), 1));
        auto* pixels = dynamic_cast<SFElementOBOW*>(set.find(0x7FE0, 0x0010));
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->getFrameCount(), c.frames);
    }
    // Rows × Columns × Samples × 2 far over 32 bits does not wrap around.
    DicomBytes b;
    b.shortElement(0x0028, 0x0002, "US", DicomBytes().u16(0xFFFF).str())
        .shortElement(0x0028, 0x0010, "US", DicomBytes().u16(0xFFFF).str())
        .shortElement(0x0028, 0x0011, "US", DicomBytes().u16(0xFFFF).str())
        .shortElement(0x0028, 0x0100, "US", DicomBytes().u16(16).str())
        .longElement(0x7FE0, 0x0010, "OW", std::string(1024, 'p'));
    SFElementSet set;
    ASSERT_TRUE(parse(set, b.str(), 1));
    EXPECT_EQ(dynamic_cast<SFElementOBOW*>(set.find(0x7FE0, 0x0010))->getFrameCount(), 1);
}

TEST_F(SFElementSetTest, StoringAndRemoving)
{
    SFElementSet set;
    set.setString(0x0008, 0x0018, "UI", "1.2.3");
    EXPECT_EQ(set.find(0x0008, 0x0018)->getLength(0), 6u);
    EXPECT_EQ((*set.find(0x0008, 0x0018)->getValuePointer(0))[5], 0);
    set.setString(0x0008, 0x0070, "LO", "ABC");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(*set.find(0x0008, 0x0070)->getValuePointer(0)), 4), "ABC ");
    EXPECT_TRUE(set.setValueFromText(0x0028, 0x0010, SFVR::US, "1\\2\\3"));
    EXPECT_EQ(set.find(0x0028, 0x0010)->getLength(0), 6u);
    EXPECT_EQ(set.getUShort(0x0028, 0x0010, 2), 3);
    EXPECT_FALSE(set.setValueFromText(0x0028, 0x0011, SFVR::US, ""));
    EXPECT_TRUE(set.setValueFromText(0x0028, 0x0012, SFVR::UL, "4294967295"));
    EXPECT_EQ(set.getInt(0x0028, 0x0012), -1);
    set.setDouble(0x0018, 0x0050, "DS", 2.5);
    EXPECT_DOUBLE_EQ(set.getDouble(0x0018, 0x0050), 2.5);

    set.modified = false;
    EXPECT_TRUE(set.remove(0x0008, 0x9999));
    EXPECT_TRUE(set.modified);
    EXPECT_FALSE(set.remove(0x0033, 0x0001));
    SFElementSQ* sq = set.putSequence(0x0008, 0x0070);
    ASSERT_NE(sq, nullptr);
    EXPECT_EQ(set.getSequence(0x0008, 0x0070), sq);
    SFElementSet* item = set.findOrAddItem(0x0008, 0x0070, 0x0008, 0x0100, "K");
    item->setString(0x0008, 0x0100, "SH", "K");
    EXPECT_EQ(set.findOrAddItem(0x0008, 0x0070, 0x0008, 0x0100, "K"), item);
    EXPECT_EQ(set.getItem(0x0008, 0x0070, 1), nullptr);
    EXPECT_EQ(sq->getItem(-1), nullptr);
}

TEST_F(SFElementSetTest, ValidateChecksTheDictionary)
{
    SFElementSet set;
    set.putValueVR(0x7FE0, 0x0010, "OB", "ab", 2);          // dictionary OW: same kind
    set.setString(0x0008, 0x0050, "LO", "AB");              // dictionary SH
    set.setString(0x0008, 0x7777, "SH", "AB");              // unknown
    SFErrorList errors;
    EXPECT_FALSE(set.validate(&errors, &dcmtkDictionary(), nullptr));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, SFErrorCode::VRMismatch);
    EXPECT_EQ(errors[0].message, "It is different with the VR (LO) of VR(SH) dictionary");
    EXPECT_EQ(errors[1].code, SFErrorCode::UnknownTag);
    EXPECT_FALSE(set.validate(nullptr, &dcmtkDictionary(), nullptr));
}

TEST_F(SFElementSetTest, WritingWithGroupLengths)
{
    SFElementSet set;
    set.setString(0x0010, 0x0020, "LO", "ID000001");
    MemVMkStream out(false);
    set.write(&out, 1, true, false);
    ASSERT_EQ(out.size(), 12u + 16u);
    MemVMkStream in(false);
    in.attach(out.buffer().data(), out.buffer().size());
    in.setPosition(8);
    EXPECT_EQ(in.readU32(), 16u);
    EXPECT_EQ(set.getEncodedLength(1, true, false), out.size());
}

TEST_F(SFElementSetTest, ShortAndLongElementsAtTheEndFail)
{
    SFElementSet set;
    SFErrorList errors;
    EXPECT_FALSE(parse(set, DicomBytes().tag(0x0010, 0x0010).raw("PN").u16(40).raw("A^B").str(), 1, &errors));
    EXPECT_TRUE(errors.contains(SFErrorCode::LengthPastEnd));
    EXPECT_FALSE(parse(set, DicomBytes().tag(0x0010, 0x0010).raw("P").str(), 1));
    // A few trailing bytes at the top level: reported, what was read stays.
    SFElementSet set2;
    EXPECT_FALSE(parse(set2, DicomBytes().shortElement(0x0008, 0x0060, "CS", "MR").raw("ab").str(), 1));
    EXPECT_EQ(set2.getString(0x0008, 0x0060), "MR");
}

} // namespace
