// Pixel-data and long-value elements: frames of native pixel data,
// fragments of encapsulated pixel data grouped into frames, bytes left in
// the stream and loaded later, and the encapsulated form written back.
#include "DicomTestSupport.h"

#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFError.h"
#include "dicom/SFVR.h"
#include "util/Messages.h"
#include "util/MemVMkStream.h"
#include "util/NamedBuffer.h"

#include <gtest/gtest.h>

namespace {

std::string fragment(const std::string& bytes)
{
    return DicomBytes().tag(0xFFFE, 0xE000).u32(static_cast<std::uint32_t>(bytes.size())).raw(bytes).str();
}

std::string jpeg(char fill, std::size_t n)
{
    return "\xFF\xD8" + std::string(n, fill) + "\xFF\xD9";
}

// Image attributes, then encapsulated pixel data with the given offset table
// and fragments.
std::string encapsulated(int frames, const std::vector<std::uint32_t>& table, const std::vector<std::string>& fragments)
{
    DicomBytes b;
    b.shortElement(0x0028, 0x0008, "IS", std::to_string(frames) + (frames < 10 ? " " : ""))
        .shortElement(0x0028, 0x0010, "US", DicomBytes().u16(8).str())
        .shortElement(0x0028, 0x0011, "US", DicomBytes().u16(8).str())
        .shortElement(0x0028, 0x0100, "US", DicomBytes().u16(8).str())
        .longHeader(0x7FE0, 0x0010, "OB", 0xFFFFFFFF)
        .tag(0xFFFE, 0xE000).u32(static_cast<std::uint32_t>(4 * table.size()));
    for (std::uint32_t t : table)
        b.u32(t);
    for (const std::string& f : fragments)
        b.raw(fragment(f));
    return b.tag(0xFFFE, 0xE0DD).u32(0).str();
}

std::vector<std::string> frameBytes(const SFElementSet& set)
{
    std::vector<std::string> out;
    auto* pixels = dynamic_cast<SFElementOBOW*>(set.find(0x7FE0, 0x0010));
    if (!pixels)
        return out;
    for (const auto& f : pixels->getFrames())
        out.emplace_back(reinterpret_cast<const char*>(f->data.get()), f->length);
    return out;
}

class SFElementOBOWTest : public ::testing::Test {
protected:
    void SetUp() override { util::initMessageTable("en"); }

    bool parse(SFElementSet& set, const std::string& bytes, bool defer = false, SFErrorList* errors = nullptr)
    {
        held = bytes;  // deferred frames are loaded from it later
        attachBytes(stream, held);
        stream.setPosition(0);
        return set.parse(nullptr, &stream, 1, 0xFFFFFFFF, defer, nullptr, errors);
    }
    std::string held;
    MemVMkStream stream{false};
};

TEST_F(SFElementOBOWTest, FragmentsBecomeFrames)
{
    const std::string a = jpeg('a', 10), b1 = "\xFF\xD8" + std::string(5, 'b'), b2 = std::string(5, 'B') + "\xFF\xD9",
                      c = jpeg('c', 4);
    const std::uint32_t fa = static_cast<std::uint32_t>(8 + a.size()), fb = static_cast<std::uint32_t>(8 + b1.size());
    struct Case {
        const char* name;
        int frames;
        std::vector<std::uint32_t> table;
        std::vector<std::string> fragments;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one fragment per frame", 2, {}, {a, c}, {a, c}},
        {"offset table over split frames", 3, {0, fa, fa + fb + 8 + static_cast<std::uint32_t>(b2.size())},
         {a, b1, b2, c}, {a, b1 + b2, c}},
        {"split frames without a table", 3, {}, {a, b1, b2, c}, {a, b1 + b2, c}},
        {"one frame in several fragments", 1, {}, {b1, b2}, {b1 + b2}},
        {"table that does not fit the fragments", 2, {0, 3}, {a, c}, {a, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (bool defer : {false, true}) {
            SFElementSet set;
            ASSERT_TRUE(parse(set, encapsulated(k.frames, k.table, k.fragments), defer));
            auto* pixels = dynamic_cast<SFElementOBOW*>(set.find(0x7FE0, 0x0010));
            ASSERT_NE(pixels, nullptr);
            ASSERT_EQ(pixels->getFrameCount(), static_cast<int>(k.expected.size()));
            for (int i = 0; i < pixels->getFrameCount(); ++i) {
                if (defer) {
                    util::NamedBuffer buffer;
                    ASSERT_TRUE(pixels->readFrame(i, buffer, &stream));
                    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), buffer.size()), k.expected[i]);
                } else {
                    EXPECT_EQ(frameBytes(set)[i], k.expected[i]);
                }
            }
        }
    }
}

TEST_F(SFElementOBOWTest, EncapsulatedWriteHasAnOffsetTable)
{
    SFElementSet set;
    ASSERT_TRUE(parse(set, encapsulated(2, {}, {"abc", "defg"})));
    MemVMkStream out(false);
    set.write(&out, 1, false, true);
    EXPECT_EQ(out.size(), set.getEncodedLength(1, false, true));
    SFElementSet back;
    MemVMkStream in(false);
    in.attach(out.buffer().data(), out.buffer().size());
    ASSERT_TRUE(back.parse(nullptr, &in, 1, 0xFFFFFFFF, false, nullptr, nullptr));
    EXPECT_EQ(frameBytes(back), (std::vector<std::string>{std::string("abc") + '\0', "defg"}));
    // The table: 0, then the first item's header and even length.
    const std::string bytes(out.buffer().begin(), out.buffer().end());
    const std::size_t table = bytes.find(DicomBytes().tag(0xFFFE, 0xE000).u32(8).str());
    ASSERT_NE(table, std::string::npos);
    EXPECT_EQ(bytes.substr(table + 8, 8), DicomBytes().u32(0).u32(12).str());
}

TEST_F(SFElementOBOWTest, BrokenEncapsulationFails)
{
    const std::string full = encapsulated(2, {}, {"abcd", "efgh"});
    SFErrorList errors;
    SFElementSet missingDelimiter;
    EXPECT_FALSE(parse(missingDelimiter, full.substr(0, full.size() - 8), false, &errors));
    EXPECT_TRUE(errors.contains(SFErrorCode::LengthPastEnd));
    SFElementSet shortFragment;
    EXPECT_FALSE(parse(shortFragment, full.substr(0, full.size() - 10)));
    SFElementSet oversize;
    EXPECT_FALSE(parse(oversize, DicomBytes().longHeader(0x7FE0, 0x0010, "OW", 100).raw("ab").str()));
}

TEST_F(SFElementOBOWTest, NativeFrames)
{
    DicomBytes head;
    head.shortElement(0x0028, 0x0008, "IS", "3 ")
        .shortElement(0x0028, 0x0010, "US", DicomBytes().u16(512).str())
        .shortElement(0x0028, 0x0011, "US", DicomBytes().u16(512).str())
        .shortElement(0x0028, 0x0100, "US", DicomBytes().u16(16).str());
    const std::string pixels(3 * 524288, 'p');
    SFElementSet set;
    ASSERT_TRUE(parse(set, head.str() + DicomBytes().longElement(0x7FE0, 0x0010, "OW", pixels).str(), true));
    auto* element = dynamic_cast<SFElementOBOW*>(set.find(0x7FE0, 0x0010));
    ASSERT_EQ(element->getFrameCount(), 3);
    EXPECT_EQ(element->getLength(1), 524288u);
    EXPECT_EQ(element->getLength(-1), pixels.size());
    std::string out;
    element->getString(out, nullptr, -1, false);
    EXPECT_EQ(out, "(rawdata)\\(rawdata)\\(rawdata)");
    EXPECT_FALSE(element->hasAllBytes());
    // Written without its bytes the element is empty, never a bare length.
    MemVMkStream written(false);
    element->write(&written, 1, false, false);
    EXPECT_EQ(written.size(), 12u);
    EXPECT_EQ(written.size(), element->getEncodedLength(1, false, false));
}

// The frames follow Number of Frames (1 when absent) and the frame size,
// whatever the length of the value: bytes past the declared frames stay one
// block, so a long value of tiny frames never becomes a record per frame.
TEST_F(SFElementOBOWTest, NativeFramesFollowNumberOfFrames)
{
    struct Case {
        const char* numberOfFrames;  // null: absent
        std::vector<std::uint32_t> lengths;
    } cases[] = {
        {nullptr, {256, 9 * 256}},
        {"1 ", {256, 9 * 256}},
        {"2 ", {256, 256, 8 * 256}},
        {"10", std::vector<std::uint32_t>(10, 256)},
        {"40", std::vector<std::uint32_t>(10, 256)},
    };
    for (const Case& c : cases) {
        DicomBytes b;
        if (c.numberOfFrames)
            b.shortElement(0x0028, 0x0008, "IS", c.numberOfFrames);
        b.shortElement(0x0028, 0x0010, "US", DicomBytes().u16(16).str())
            .shortElement(0x0028, 0x0011, "US", DicomBytes().u16(16).str())
            .shortElement(0x0028, 0x0100, "US", DicomBytes().u16(8).str())
            .longElement(0x7FE0, 0x0010, "OB", std::string(10 * 256, 'p'));
        for (bool defer : {false, true}) {
            SFElementSet set;
            ASSERT_TRUE(parse(set, b.str(), defer));
            auto* element = dynamic_cast<SFElementOBOW*>(set.find(0x7FE0, 0x0010));
            ASSERT_NE(element, nullptr);
            std::vector<std::uint32_t> lengths;
            for (int i = 0; i < element->getFrameCount(); ++i)
                lengths.push_back(element->getLength(i));
            EXPECT_EQ(lengths, c.lengths) << (c.numberOfFrames ? c.numberOfFrames : "absent") << defer;
        }
    }
}

TEST_F(SFElementOBOWTest, ShortFormAndBigEndianWords)
{
    SFElementSet set;
    ASSERT_TRUE(parse(set, DicomBytes().tag(0x0009, 0x1000).raw("OB").u16(4).raw("wxyz").str()));
    EXPECT_EQ(set.find(0x0009, 0x1000)->getLength(0), 4u);

    const std::string big = DicomBytes(true).longElement(0x0028, 0x1201, "OW", DicomBytes(true).u16(0x1234).str()).str();
    MemVMkStream in(true);
    attachBytes(in, big);
    SFElementSet be;
    ASSERT_TRUE(be.parse(nullptr, &in, 1, 0xFFFFFFFF, false, nullptr, nullptr));
    EXPECT_EQ(be.getUShort(0x0028, 0x1201, 0), 0x1234);
    MemVMkStream out(true);
    be.write(&out, 1, false, false);
    EXPECT_EQ(std::string(out.buffer().begin(), out.buffer().end()), big);
}

TEST_F(SFElementOBOWTest, FramesAsValues)
{
    SFElementOBOW e(0x0009, 0x1000, SFVR::OW);
    e.addFrame("ab", 2, true);
    e.addFrame(nullptr, 0, true);
    e.addFrame("cd", 2, true);
    std::string out;
    e.getString(out, nullptr, -1, false);
    EXPECT_EQ(out, "ab\\\\cd");
    EXPECT_EQ(e.getUShort(1), 'c' | ('d' << 8));
    EXPECT_EQ(e.getUShort(2), 0);
    e.setValue("xy", 2);
    EXPECT_EQ(e.getFrameCount(), 3);
    EXPECT_EQ(e.getUShort(0), 'x' | ('y' << 8));
    util::NamedBuffer buffer;
    EXPECT_FALSE(e.readFrame(0, buffer, nullptr));
}

} // namespace
