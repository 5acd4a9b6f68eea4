// Value access, value rules, preparation for saving and the encoding of
// single-value elements.
#include "DicomTestSupport.h"

#include "dicom/SFElement.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFError.h"
#include "dicom/SFVR.h"
#include "util/Messages.h"
#include "util/MemVMkStream.h"
#include "util/MultibyteCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

namespace {

std::unique_ptr<SFElement> makeElement(std::uint16_t vr, const std::string& bytes)
{
    auto e = std::make_unique<SFElement>(0x0008, 0x0010, vr);
    e->setValue(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return e;
}
#define make(vr, bytes) (*makeElement(vr, bytes))

std::string text(const SFElement& e, int maxChars = -1, bool lineBreaks = false)
{
    std::string out;
    e.getString(out, nullptr, maxChars, lineBreaks);
    return out;
}

std::string le16(std::uint16_t v) { return DicomBytes().u16(v).str(); }
std::string le32(std::uint32_t v) { return DicomBytes().u32(v).str(); }

TEST(SFElementTest, ValuesReadPerVR)
{
    EXPECT_DOUBLE_EQ(make(SFVR::DS, "1.5\\2.5 ").getDouble(1), 2.5);
    EXPECT_EQ(make(SFVR::DS, "1.5\\2.5").getDouble(2), 0.0);
    EXPECT_EQ(make(SFVR::IS, "42").getInt(0), 0);
    EXPECT_EQ(text(make(SFVR::US, le16(7) + "x")), "7");
    EXPECT_EQ(text(make(SFVR::UL, le32(0xFFFFFFFF))), "4294967295");
    EXPECT_EQ(make(SFVR::UL, le32(0xFFFFFFFF)).getInt(0), -1);
    EXPECT_EQ(text(make(SFVR::AT, le16(0x0028) + le16(0x0010))), "0028,0010");
    EXPECT_EQ(text(make(SFVR::SS, le16(0xFFFE) + le16(3)), -1, true), "-2\n3");
    EXPECT_EQ(make(SFVR::SS, le16(0xFFFE)).getUShort(0), 0xFFFE);
    EXPECT_EQ(make(SFVR::SS, le16(0xFFFE)).getInt(0), -2);
    EXPECT_EQ(text(make(SFVR::LO, "ABCDEFGHIJKLMNOP"), 10), "ABCDEFGHIJ..");
    EXPECT_EQ(text(make(SFVR::CS, "A\\B  ")), "A\\B");
    EXPECT_EQ(text(make(SFVR::CS, "A\\B"), -1, true), "A\nB");
    double d = 0.25;
    EXPECT_EQ(text(make(SFVR::FD, std::string(reinterpret_cast<char*>(&d), 8))), "0.25");
}

TEST(SFElementTest, IndexedGettersStayInsideTheValue)
{
    auto usPtr = makeElement(SFVR::US, le16(1) + le16(2) + "z");
    SFElement& us = *usPtr;
    EXPECT_EQ(us.getUShort(1), 2);
    EXPECT_EQ(us.getUShort(2), 0);  // the odd byte is no value
    EXPECT_EQ(us.getUShort(-1), 0);
    EXPECT_EQ(make(SFVR::FD, "1234567").getDouble(0), 0.0);
    EXPECT_EQ(make(SFVR::UL, le32(5)).getInt(1), 0);
    EXPECT_EQ(SFElement(0x0008, 0x0010, SFVR::US).getUShort(0), 0);
}

struct RuleCase {
    std::uint16_t vr;
    const char* value;
    std::optional<SFErrorCode> code;  // none: passes
};

TEST(SFElementTest, ValueRules)
{
    util::initMessageTable("en");
    using enum SFErrorCode;
    const RuleCase cases[] = {
        {SFVR::AE, "ABCDEFGHIJKLMNOPQR", InvalidAE}, {SFVR::CS, "ab", InvalidCS},
        {SFVR::TM, "12:30:00", InvalidTM},           {SFVR::UI, "1.2.840.10008", {}},
        {SFVR::SH, "ABC\\DEFGHIJKLMNOPQ", {}},      {SFVR::AS, "045Y", {}},
        {SFVR::AS, "45Y ", InvalidAS},               {SFVR::DA, "2024.01.31", {}},
        {SFVR::DA, "2024131", InvalidDA},            {SFVR::DS, "1.5e3\\-2", {}},
        {SFVR::IS, "1234567890123", InvalidIS},      {SFVR::DT, "20240131120000+0900", {}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.value);
        auto ePtr = makeElement(c.vr, c.value);
    SFElement& e = *ePtr;
        SFErrorList errors;
        const bool even = std::strlen(c.value) % 2 == 0;
        e.validate(&errors, nullptr, nullptr);
        if (c.code) {
            EXPECT_TRUE(errors.contains(*c.code));
        }
        if (!c.code && even) {
            EXPECT_TRUE(errors.empty());
        }
    }
    auto aePtr = makeElement(SFVR::AE, "ABC");
    SFElement& ae = *aePtr;
    SFErrorList errors;
    EXPECT_FALSE(ae.validate(&errors, nullptr, nullptr));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, SFErrorCode::OddLength);
    EXPECT_EQ(errors[0].level, 2);
    EXPECT_EQ(errors[0].message, util::getMessage(381));

    auto csPtr = makeElement(SFVR::CS, "ab");
    SFElement& cs = *csPtr;
    cs.validate(&errors, nullptr, nullptr);
    EXPECT_NE(errors[1].message.find("ab"), std::string::npos);
    EXPECT_TRUE(SFElement(0x0008, 0x0010, SFVR::CS).validate(&errors, nullptr, nullptr));
    // Without an error list the rules still flag the element.
    auto badPtr = makeElement(SFVR::CS, "ab");
    SFElement& bad = *badPtr;
    EXPECT_FALSE(bad.validate(nullptr, nullptr, nullptr));
    EXPECT_TRUE(bad.invalid);
}

TEST(SFElementTest, PrepareForSavePadsOddTexts)
{
    MultibyteCtrl converter("");
    auto loPtr = makeElement(SFVR::LO, "ABC");
    SFElement& lo = *loPtr;
    EXPECT_TRUE(lo.prepareForSave(&converter));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(lo.value.get()), lo.length), "ABC ");
    auto uiPtr = makeElement(SFVR::UI, "1.2.3");
    SFElement& ui = *uiPtr;
    EXPECT_FALSE(ui.prepareForSave(&converter));
    EXPECT_EQ(ui.length, 5u);
    EXPECT_FALSE(lo.prepareForSave(nullptr));
}

TEST(SFElementTest, BigEndianNumbersAreHeldLittleEndian)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        DicomBytes b(big);
        b.u16(4).u16(0x0028).u16(0x0010);
        MemVMkStream in(big);
        attachBytes(in, b.str());
        SFElement at(0x0020, 0x5000, SFVR::AT);
        ASSERT_TRUE(at.read(nullptr, &in, 1, 0, false, nullptr, nullptr));
        EXPECT_EQ(text(at), "0028,0010");
        MemVMkStream out(big);
        at.write(&out, 1, false, false);
        EXPECT_EQ(std::string(out.buffer().begin() + 6, out.buffer().end()), b.str());
    }
}

TEST(SFElementTest, LengthPastTheEndFails)
{
    util::initMessageTable("en");
    const std::string bytes = DicomBytes().u16(10).raw("abc").str();
    MemVMkStream in(false);
    attachBytes(in, bytes);
    SFElement e(0x0010, 0x0010, SFVR::PN);
    SFErrorList errors;
    EXPECT_FALSE(e.read(nullptr, &in, 1, 0, false, nullptr, &errors));
    EXPECT_TRUE(e.isEmpty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, SFErrorCode::LengthPastEnd);
    EXPECT_EQ(errors[0].level, 3);
}

TEST(SFElementTest, ValuesOf64KiBAreWrittenAsUNInExplicitVR)
{
    SFElementSet set;
    const std::string big(70000, 'A');
    set.putValueVR(0x0008, 0x0010, "LT", big.data(), static_cast<std::uint32_t>(big.size()));
    MemVMkStream out(false);
    set.write(&out, 1, false, false);
    EXPECT_EQ(out.size(), set.getEncodedLength(1, false, false));
    EXPECT_EQ(out.size(), 12u + big.size());
    MemVMkStream in(false);
    in.attach(out.buffer().data(), out.buffer().size());
    SFElementSet back;
    ASSERT_TRUE(back.parse(nullptr, &in, 1, 0xFFFFFFFF, false, nullptr, nullptr));
    std::string value;
    back.getString(value, 0x0008, 0x0010);
    EXPECT_EQ(value, big);
}

} // namespace
