// The tag dictionary: its text format, the built-in text checked against
// pydicom's dictionary, the private-creator and repeating-group rules, the
// transfer syntax and SOP class tables and their settings.
#include "DicomTestSupport.h"
#include "TempDir.h"

#include "dicom/CTagDic.h"
#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::unique_ptr<IniFileManager> iniOf(const std::string& text)
{
    auto ini = std::make_unique<IniFileManager>();
    std::istringstream in(text);
    ini->parseFile(in);
    return ini;
}

std::unique_ptr<CTagDic> builtIn()
{
    auto d = std::make_unique<CTagDic>();
    EXPECT_TRUE(d->loadResource(CTagDic::kTextResourceId));
    return d;
}

TEST(CTagDicTest, TextFormatFirstLineWinsAndFieldsAreRead)
{
    CTagDic d;
    d.loadText("0028,0004 CS 1  Photometric Interpretation\r\n"
               "0028,0004 US 1  Second line\r\n"
               "0028,04x0 US 1  Rows For Nth Order Coefficients\r\n"
               "0018,1153 IS 1  Exposure in uAs\t%g mAs\t0.001\r\n"
               "0009,---- ** 1  Vendor group\r\n"
               "\r\n"
               "0010,0010 PN 1  Patient's Name\t\t\tPatientName\t1\r\n"
               "0010,1000 LO n  Other Patient IDs\t\t\tOtherPatientIDs\t1-n\tR\r\n"
               "0010,0020 LO 1  \r\n"
               "0010,0030 DA 1  Birth date without line end");
    const CTagDicItem* pi = d.findTag(0x0028, 0x0004);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->name, "Photometric Interpretation");
    EXPECT_EQ(pi->vrText(), "CS");
    EXPECT_EQ(pi->vm, ('1' << 8) | ' ');
    const CTagDicItem* mas = d.findTag(0x0018, 0x1153);
    ASSERT_NE(mas, nullptr);
    EXPECT_EQ(mas->name, "Exposure in uAs");
    EXPECT_EQ(mas->format, "%g mAs");
    EXPECT_DOUBLE_EQ(mas->scale, 0.001);
    EXPECT_EQ(d.getGroups().at(0x0009)->name, "Vendor group");
    const CTagDicItem* other = d.findTag(0x0010, 0x1000);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->keyword, "OtherPatientIDs");
    EXPECT_EQ(other->vmText, "1-n");
    EXPECT_TRUE(other->retired);
    EXPECT_FALSE(d.findTag(0x0010, 0x0010)->retired);
    EXPECT_EQ(d.findTag(0x0010, 0x0020), nullptr);  // no text part: outside the format
    ASSERT_NE(d.findTag(0x0010, 0x0030), nullptr);
    EXPECT_EQ(d.findTag(0x0010, 0x0030)->name, "Birth date without line end");
}

TEST(CTagDicTest, BuiltInTextAnswersAsPydicomsDictionary)
{
    int status = 0;
    const std::string expected = runCommand("/usr/bin/python3 " + scriptPath("dictionary.py").string(), &status);
    ASSERT_EQ(status, 0);
    auto d = builtIn();
    std::istringstream in(expected);
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag, vrs, vm, keyword;
        int retired = 0;
        fields >> tag >> vrs >> vm >> keyword >> retired;
        if (keyword == "-")
            keyword.clear();
        const auto group = CTagDic::parseHex(tag.substr(0, 4));
        const auto element = CTagDic::parseHex(tag.substr(5, 4));
        const CTagDicItem* item = d->findTag(group, element);
        ASSERT_NE(item, nullptr) << line;
        EXPECT_NE(("/" + vrs + "/").find("/" + item->vrText() + "/"), std::string::npos) << line;
        EXPECT_EQ(item->vmText, vm) << line;
        EXPECT_EQ(item->keyword, keyword) << line;
        EXPECT_EQ(item->retired, retired == 1) << line;
        ++checked;
    }
    EXPECT_GT(checked, 4000);
    // The first of the standard's alternatives, OW for byte or word data.
    EXPECT_EQ(d->findTag(0x0028, 0x0106)->vrText(), "US");
    EXPECT_EQ(d->findTag(0x7FE0, 0x0010)->vrText(), "OW");
    EXPECT_EQ(d->findTag(0xFFFE, 0xE000)->vrText(), "**");
    EXPECT_EQ(d->findTag(0x0018, 0x0060)->format, "%g kVp");
    EXPECT_EQ(d->findTag(0x0018, 0x1153)->format, "%g mAs");
    EXPECT_DOUBLE_EQ(d->findTag(0x0018, 0x1153)->scale, 0.001);
    EXPECT_EQ(d->findTag(0x0000, 0x0100)->keyword, "CommandField");
}

TEST(CTagDicTest, RepeatingGroupsAndPrivateCreators)
{
    auto d = builtIn();
    ASSERT_NE(d->findTag(0x6002, 0x3000), nullptr);
    EXPECT_EQ(d->findTag(0x6002, 0x3000)->keyword, "OverlayData");
    EXPECT_EQ(d->findTag(0x6100, 0x3000), nullptr);
    EXPECT_NE(d->findTag(0x50FE, 0x3000), nullptr);
    struct Case {
        std::uint16_t group, element;
        const char* vr;  // null: no entry
    };
    const Case cases[] = {
        {0x0009, 0x0010, "LO"}, {0x0029, 0x00FF, "LO"}, {0x7FE1, 0x0011, "LO"},
        {0x0029, 0x1010, nullptr},  // a private element needs its creator's dictionary
        {0x0029, 0x000F, nullptr}, {0x0007, 0x0010, nullptr}, {0x0028, 0x0011, "US"},
        {0x0029, 0x0000, "UL"},     {0x0008, 0x0000, "UL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.group << "," << c.element);
        const CTagDicItem* item = d->findTag(c.group, c.element);
        if (!c.vr) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->vrText(), c.vr);
    }
}

class CTagDicFileTest : public TempDirTest {};

TEST_F(CTagDicFileTest, FileBesideTheProgramOverridesTheBuiltInText)
{
    auto fromResource = CTagDic::createForProgram(tmp.path(), nullptr);
    ASSERT_NE(fromResource, nullptr);
    EXPECT_NE(fromResource->findTag(0x0010, 0x0010), nullptr);

    std::ofstream(tmp / "TagDic.dic", std::ios::binary) << "0010,0010 PN 1  Name of the patient\r\n";
    auto fromFile = CTagDic::createForProgram(tmp.path(), nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->findTag(0x0010, 0x0010)->name, "Name of the patient");
    EXPECT_EQ(fromFile->findTag(0x0010, 0x0020), nullptr);

    // A file that cannot be read falls back to the built-in text.
    std::filesystem::remove(tmp / "TagDic.dic");
    std::filesystem::create_directory(tmp / "TagDic.dic");
    auto fallback = CTagDic::createForProgram(tmp.path(), nullptr);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->findTag(0x0010, 0x0010)->name, "Patient's Name");
}

TEST(SyntaxTableTest, BuiltInRowsAndSettings)
{
    CTagDic d;
    const SyntaxInfo* ll = d.findSyntax("1.2.840.10008.1.2.4.57");
    ASSERT_NE(ll, nullptr);
    EXPECT_FALSE(ll->supported);
    EXPECT_EQ(ll->compression, SyntaxInfo::kJpegLossless);
    EXPECT_EQ(d.findSyntax("1.2.840.10008.1.2.4.201"), nullptr);
    EXPECT_EQ(d.findSyntax("1.2.840.10008.1.2.2")->byteOrderKind, SyntaxInfo::kExplicitBig);
    EXPECT_EQ(d.getSyntaxTable().size(), 28u);

    auto ini = iniOf("[Encoding]\n"
                     "1.2.840.10008.1.2.1 = ok , exp , raw , Explicit\n"
                     "1.2.840.10008.1.2.4.50=ok,exp,jpgX,Bad compression\n"
                     "1.2.840.10008.1.2.2=ok,big,raw\n");
    d.applyEncodingSettings(*ini);
    ASSERT_EQ(d.getSyntaxTable().size(), 1u);
    EXPECT_EQ(d.findSyntax("1.2.840.10008.1.2.1")->name, "Explicit");
    EXPECT_EQ(d.findSyntax("1.2.840.10008.1.2"), nullptr);
}

TEST(SyntaxTableTest, ParseOptions)
{
    struct Case {
        const char* value;
        bool valid;
        bool supported;
        int order, compression;
    };
    const Case cases[] = {
        {"ok,imp,raw,Implicit", true, true, 0, 0},  {"no, big, rle, RLE", true, false, 2, 8},
        {"ok,exp,jpg2k,J2K,extra", true, true, 1, 6}, {"ok,exp,jpgLS", false, false, 0, -1},
        {"ok,mid,raw,X", false, true, 0, -1},        {"ok,exp,JPG8,X", false, true, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SyntaxInfo info;
        EXPECT_EQ(info.parseOptions(c.value), c.valid);
        EXPECT_EQ(info.supported, c.supported);
        EXPECT_EQ(info.byteOrderKind, c.order);
        EXPECT_EQ(info.compression, c.compression);
    }
}

TEST(SOPClassTableTest, BuiltInClassesAndCategories)
{
    CTagDic d;
    EXPECT_EQ(d.getSOPClassTable().size(), 82u);
    EXPECT_EQ(d.getSOPClassCategory("1.2.840.10008.5.1.4.1.1.88.59"), SOPClassInfo::kKeyObject);
    EXPECT_EQ(d.getSOPClassCategory("1.2.3.4"), SOPClassInfo::kImage);
    EXPECT_EQ(d.findSOPClassByText("1.2.840.10008.5.1.4.1.1.481.5"), SOPClassInfo::kRadiotherapy);
    EXPECT_EQ(d.findSOPClassByText("1.2.840.10008.5.1.4.1.1.104.1"), SOPClassInfo::kPdf);
    const SOPClassInfo* mr = d.findSOPClass("1.2.840.10008.5.1.4.1.1.4");
    ASSERT_NE(mr, nullptr);
    ASSERT_EQ(mr->rules.size(), 3u);
    EXPECT_EQ(mr->rules[0]->element, 0x0022);
    EXPECT_EQ(mr->rules[1]->element, 0x0050);
    EXPECT_EQ(mr->rules[2]->element, 0x0081);
    EXPECT_EQ(d.findSOPClass("1.2.840.10008.5.1.4.1.1.128")->rules.size(), 1u);
    EXPECT_EQ(d.findSOPClass("1.2.840.10008.5.1.4.1.1.2")->rules.size(), 2u);
    EXPECT_TRUE(d.findSOPClass("1.2.840.10008.5.1.4.1.1.7")->rules.empty());
}

TEST(SOPClassTableTest, ClassSectionsAndOptions)
{
    auto d = builtIn();
    auto ini = iniOf("[CLASS:1.2.840.10008.5.1.4.1.1.2]\n"
                     "TYPE=image\n"
                     "0018,0050=1\n"
                     "[CLASS:1.2.3.4.5]\n"
                     "NAME=Vendor waveform\n"
                     "TYPE=wave\n"
                     "0008,0070='ACME Medical\n"
                     "0010,0010=2\n"
                     "0010,0020=0\n"
                     "0010,0030=x\n"
                     "0010,0040=3\n"
                     "0000,0010=1\n"
                     "0010,0050=7\n"
                     "0010,60=1\n"
                     "[CLASS:]\n"
                     "TYPE=sr\n"
                     "[OPTION]\n"
                     "DecodeYBR=true\n"
                     "MinimumWindowWidth=0.25\n");
    d->applyEncodingSettings(*ini);
    const SOPClassInfo* ct = d->findSOPClass("1.2.840.10008.5.1.4.1.1.2");
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(ct->name, "");
    ASSERT_EQ(ct->rules.size(), 1u);
    EXPECT_EQ(ct->rules[0]->element, 0x0050);
    EXPECT_EQ(ct->rules[0]->type, TagSupportInfo::kRequired);
    EXPECT_EQ(ct->rules[0]->findItem(d.get())->keyword, "SliceThickness");

    const SOPClassInfo* vendor = d->findSOPClass("1.2.3.4.5");
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(vendor->name, "Vendor waveform");
    EXPECT_EQ(vendor->category, SOPClassInfo::kWaveform);
    ASSERT_EQ(vendor->rules.size(), 5u);
    EXPECT_EQ(vendor->rules[0]->type, TagSupportInfo::kFixedText);
    EXPECT_EQ(vendor->rules[0]->text, "ACME Medical");
    EXPECT_EQ(vendor->rules[1]->type, TagSupportInfo::kPresent);
    EXPECT_EQ(vendor->rules[2]->type, TagSupportInfo::kRemoveEmpty);
    EXPECT_EQ(vendor->rules[3]->type, TagSupportInfo::kRemove);
    EXPECT_EQ(vendor->rules[4]->type, TagSupportInfo::kOptional);
    EXPECT_EQ(d->getSOPClassTable().count(""), 0u);
    EXPECT_TRUE(d->decodeYBR);
    EXPECT_DOUBLE_EQ(d->minimumWindowWidth, 0.25);
    // Built-in syntaxes stay without an "Encoding" section.
    EXPECT_NE(d->findSyntax("1.2.840.10008.1.2"), nullptr);
}

} // namespace
