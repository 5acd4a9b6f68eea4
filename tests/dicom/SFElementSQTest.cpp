// Sequences and unknown-VR elements: items, delimiters, retries in the other
// VR form or byte order, nesting limits and re-typing.
#include "DicomTestSupport.h"

#include "dicom/SFElement.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFElementUN.h"
#include "dicom/SFError.h"
#include "dicom/SFVR.h"
#include "util/Messages.h"
#include "util/MemVMkStream.h"

#include <gtest/gtest.h>

namespace {

bool parse(SFElementSet& set, const std::string& bytes, int explicitVR, SFErrorList* errors = nullptr,
           MemVMkStream* keep = nullptr)
{
    MemVMkStream local(false);
    MemVMkStream& in = keep ? *keep : local;
    attachBytes(in, bytes);
    return set.parse(&dcmtkDictionary(), &in, explicitVR, 0xFFFFFFFF, false, nullptr, errors);
}

std::string item(const std::string& content, bool undefinedLength = false)
{
    DicomBytes b;
    b.tag(0xFFFE, 0xE000);
    if (undefinedLength)
        return b.u32(0xFFFFFFFF).raw(content).tag(0xFFFE, 0xE00D).u32(0).str();
    return b.u32(static_cast<std::uint32_t>(content.size())).raw(content).str();
}

class SFElementSQTest : public ::testing::Test {
protected:
    void SetUp() override { util::initMessageTable("en"); }
};

TEST_F(SFElementSQTest, ItemsAndDelimiters)
{
    const std::string a = DicomBytes().shortElement(0x0008, 0x0100, "SH", "A1").str();
    const std::string b = DicomBytes().shortElement(0x0008, 0x0100, "SH", "B2").str();
    struct Case {
        const char* name;
        std::string bytes;
        int items;
    };
    const Case cases[] = {
        {"undefined", DicomBytes().longHeader(0x0008, 0x1115, "SQ", 0xFFFFFFFF).raw(item(a)).raw(item(b, true))
                          .tag(0xFFFE, 0xE0DD).u32(0).str(), 2},
        {"empty", DicomBytes().longHeader(0x0008, 0x1115, "SQ", 0).str(), 0},
        {"defined with undefined items", DicomBytes().longElement(0x0008, 0x1115, "SQ", item(a, true) + item(b, true)).str(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SFElementSet set;
        SFErrorList errors;
        ASSERT_TRUE(parse(set, c.bytes + DicomBytes().shortElement(0x0010, 0x0010, "PN", "X^Y ").str(), 1, &errors));
        EXPECT_TRUE(errors.empty());
        ASSERT_NE(set.getSequence(0x0008, 0x1115), nullptr);
        EXPECT_EQ(set.getSequence(0x0008, 0x1115)->getItemCount(), c.items);
        EXPECT_EQ(set.getString(0x0010, 0x0010), "X^Y");
    }
}

TEST_F(SFElementSQTest, SequenceWithoutDelimiterAtTheEndIsAWarning)
{
    const std::string a = DicomBytes().shortElement(0x0008, 0x0100, "SH", "A1").str();
    SFElementSet set;
    SFErrorList errors;
    EXPECT_TRUE(parse(set, DicomBytes().longHeader(0x0008, 0x1115, "SQ", 0xFFFFFFFF).raw(item(a)).str(), 1, &errors));
    EXPECT_EQ(set.getSequence(0x0008, 0x1115)->getItemCount(), 1);
    EXPECT_TRUE(errors.contains(SFErrorCode::SequenceNotEnded));
}

TEST_F(SFElementSQTest, BigEndianItemInALittleEndianStreamIsReadOnTheSecondTry)
{
    const std::string inner = DicomBytes(true).shortElement(0x0028, 0x0010, "US", DicomBytes(true).u16(512).str()).str();
    DicomBytes bigItem(true);
    bigItem.tag(0xFFFE, 0xE000).u32(static_cast<std::uint32_t>(inner.size())).raw(inner);
    DicomBytes b;
    b.longElement(0x0008, 0x1115, "SQ", DicomBytes().tag(0xFFFE, 0xE000).raw(std::string(bigItem.str(), 4)).str())
        .shortElement(0x0010, 0x0020, "LO", "ID");
    MemVMkStream in(false);
    SFElementSet set;
    ASSERT_TRUE(parse(set, b.str(), 1, nullptr, &in));
    EXPECT_EQ(set.getItem(0x0008, 0x1115, 0)->getUShort(0x0028, 0x0010), 512);
    EXPECT_EQ(set.getString(0x0010, 0x0020), "ID");
    EXPECT_FALSE(in.bigEndian);
}

TEST_F(SFElementSQTest, UndefinedLengthUNIsReadAsASequence)
{
    const std::string inner = DicomBytes().implicitElement(0x0008, 0x0100, "AB").str();
    DicomBytes b;
    b.tag(0x0009, 0x1010).u32(0xFFFFFFFF).raw(item(inner, true)).tag(0xFFFE, 0xE0DD).u32(0);
    b.implicitElement(0x0010, 0x0020, "ID");
    SFElementSet set;
    ASSERT_TRUE(parse(set, b.str(), 0));
    auto* un = dynamic_cast<SFElementUN*>(set.find(0x0009, 0x1010));
    ASSERT_NE(un, nullptr);
    ASSERT_NE(un->sequence, nullptr);
    EXPECT_EQ(set.getItem(0x0009, 0x1010, 0)->getString(0x0008, 0x0100), "AB");
    EXPECT_EQ(set.getString(0x0010, 0x0020), "ID");

    // Written in explicit VR it becomes a sequence of its own.
    MemVMkStream out(false);
    set.write(&out, 1, false, false);
    SFElementSet back;
    MemVMkStream in(false);
    in.attach(out.buffer().data(), out.buffer().size());
    ASSERT_TRUE(back.parse(&dcmtkDictionary(), &in, 1, 0xFFFFFFFF, false, nullptr, nullptr));
    ASSERT_NE(back.getItem(0x0009, 0x1010, 0), nullptr);
    EXPECT_EQ(back.find(0x0009, 0x1010)->vr, SFVR::SQ);
    EXPECT_EQ(back.getItem(0x0009, 0x1010, 0)->getString(0x0008, 0x0100), "AB");
}

TEST_F(SFElementSQTest, LongHeaderVRsKeepTheirValues)
{
    for (const char* vr : {"OD", "OL", "OV", "SV", "UV", "UC", "UR"}) {
        SCOPED_TRACE(vr);
        DicomBytes b;
        b.longElement(0x0072, 0x0081, vr, "12345678").shortElement(0x0072, 0x0090, "SH", "N1");
        SFElementSet set;
        ASSERT_TRUE(parse(set, b.str(), 1));
        EXPECT_EQ(set.find(0x0072, 0x0081)->vr, SFVR::fromLetters(vr));
        EXPECT_EQ(set.find(0x0072, 0x0081)->getLength(0), 8u);
        EXPECT_EQ(set.getString(0x0072, 0x0090), "N1");
        MemVMkStream out(false);
        set.write(&out, 1, false, false);
        EXPECT_EQ(std::string(out.buffer().begin(), out.buffer().end()), b.str());
    }
}

TEST_F(SFElementSQTest, UnknownVRCodeWithShortLengthZero)
{
    // An unknown VR with a 16-bit length 0: the next four bytes are the next tag.
    DicomBytes b;
    b.tag(0x0011, 0x1010).raw("ZZ").u16(0).shortElement(0x0011, 0x1011, "SH", "NX");
    SFElementSet set;
    ASSERT_TRUE(parse(set, b.str(), 1));
    EXPECT_TRUE(set.find(0x0011, 0x1010)->isEmpty());
    EXPECT_EQ(set.getString(0x0011, 0x1011), "NX");
}

TEST_F(SFElementSQTest, ChangeVRRetypesRawBytes)
{
    double v = 2.5;
    DicomBytes b;
    b.longElement(0x0019, 0x1001, "UN", std::string(reinterpret_cast<char*>(&v), 8));
    SFElementSet set;
    ASSERT_TRUE(parse(set, b.str(), 1));
    set.changeVR(0x0019, 0x1001, SFVR::OB);
    auto* un = dynamic_cast<SFElementUN*>(set.find(0x0019, 0x1001));
    EXPECT_NE(un->raw, nullptr);
    std::string asFD;
    un->getStringAs(asFD, SFVR::FD, nullptr);
    EXPECT_EQ(asFD, "2.5");
    set.changeVR(0x0019, 0x1001, SFVR::FD);
    ASSERT_NE(un->typed, nullptr);
    MemVMkStream out(false);
    set.write(&out, 1, false, false);
    EXPECT_EQ(std::string(out.buffer().begin(), out.buffer().end()),
              DicomBytes().shortElement(0x0019, 0x1001, "FD", std::string(reinterpret_cast<char*>(&v), 8)).str());
}

TEST_F(SFElementSQTest, UNValidation)
{
    SFElementSet set;
    ASSERT_TRUE(parse(set, DicomBytes().longElement(0x0009, 0x0010, "UN", "ab").longElement(0x0008, 0x0070, "UN", "ab").str(), 1));
    SFErrorList errors;
    EXPECT_TRUE(set.find(0x0009, 0x0010)->validate(&errors, &dcmtkDictionary(), nullptr));
    EXPECT_FALSE(set.find(0x0008, 0x0070)->validate(&errors, &dcmtkDictionary(), nullptr));
    EXPECT_TRUE(errors.contains(SFErrorCode::UNInEvenGroup));
}

TEST_F(SFElementSQTest, DepthBombIsRefused)
{
    std::string bytes;
    const int depth = 100000;
    bytes.reserve(depth * 20);
    for (int i = 0; i < depth; ++i)
        bytes += DicomBytes().longHeader(0x0008, 0x1115, "SQ", 0xFFFFFFFF).tag(0xFFFE, 0xE000).u32(0xFFFFFFFF).str();
    SFElementSet set;
    SFErrorList errors;
    EXPECT_FALSE(parse(set, bytes, 1, &errors));
    EXPECT_TRUE(errors.contains(SFErrorCode::StrayItemTag));
}

TEST_F(SFElementSQTest, FailingNestedItemsDoNotRetryExponentially)
{
    // 60 levels of items that all fail at the innermost element: with a
    // retry per level and form, a naive reader would take 2^60 tries.
    std::string inner = DicomBytes().tag(0x0010, 0x0010).raw("PN").u16(500).raw("x").str();
    for (int i = 0; i < 60; ++i)
        inner = DicomBytes().longHeader(0x0008, 0x1115, "SQ", 0xFFFFFFFF).raw(item(inner, true))
                    .tag(0xFFFE, 0xE0DD).u32(0).str();
    SFElementSet set;
    EXPECT_FALSE(parse(set, inner, 1));
}

TEST_F(SFElementSQTest, LengthBombIsRefusedWithoutAllocating)
{
    for (const char* vr : {"OB", "UN", "SQ", "UT"}) {
        SCOPED_TRACE(vr);
        SFElementSet set;
        SFErrorList errors;
        EXPECT_FALSE(parse(set, DicomBytes().longHeader(0x0009, 0x1000, vr, 0xFFFFFFF0).raw("abcd").str(), 1, &errors));
        EXPECT_TRUE(errors.contains(SFErrorCode::LengthPastEnd));
    }
    SFElementSet set;
    EXPECT_FALSE(parse(set, DicomBytes().tag(0x0010, 0x0010).u32(0x7FFFFFFF).str(), 0));
}

} // namespace
