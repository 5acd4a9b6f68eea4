// Reading the DICOM JSON model: the cases of the model's own examples,
// values kept in their types, hostile texts refused, and DCMTK's dcm2json
// output of a rich file read back into the file's own data set.
#include "DicomTestSupport.h"
#include "TempDir.h"

#include "dicom/DicomJsonReader.h"
#include "dicom/SFElement.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFVR.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Read {
    SFElementSet set;
    DicomJsonReader::Meta meta;
    std::string error;
    bool ok = false;
};

void read(Read& r, const std::string& json)
{
    r.ok = DicomJsonReader::read(json, r.set, r.meta, r.error);
}

// The raw value bytes of an element.
std::string bytesOf(const SFElementSet& set, std::uint16_t group, std::uint16_t element)
{
    const auto* e = dynamic_cast<const SFElement*>(set.find(group, element));
    return e && e->value ? std::string(reinterpret_cast<const char*>(e->value.get()), e->length) : std::string();
}

std::string vrOf(const SFElementSet& set, std::uint16_t group, std::uint16_t element)
{
    const SFElementBase* e = set.find(group, element);
    return e ? std::string{SFVR::first(e->vr), SFVR::second(e->vr)} : std::string();
}

TEST(DicomJsonReaderTest, MetaAttributesGoToTheMetaStrings)
{
    Read r;
    read(r, R"([{"00020010": {"vr": "UI", "Value": ["1.2.840.10008.1.2.1"]},
                 "00020002": {"vr": "UI", "Value": ["1.2.840.10008.5.1.4.1.1.7"]},
                 "00020016": {"vr": "AE", "Value": ["SRC"]},
                 "00100010": {"vr": "PN", "Value": [{"Alphabetic": "Doe^John"}]}}])");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.meta.transferSyntaxUID, "1.2.840.10008.1.2.1");
    EXPECT_EQ(r.meta.mediaStorageSOPClassUID, "1.2.840.10008.5.1.4.1.1.7");
    EXPECT_EQ(r.set.findGroup(0x0002), nullptr);
    EXPECT_EQ(r.set.getString(0x0010, 0x0010), "Doe^John");
    EXPECT_EQ(vrOf(r.set, 0x0010, 0x0010), "PN");
}

TEST(DicomJsonReaderTest, PersonNameGroups)
{
    struct Case {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"Alphabetic": "Yamada^Tarou", "Phonetic": "yamada^tarou"})", "Yamada^Tarou==yamada^tarou"},
        {R"({"Alphabetic": "Yamada^Tarou"})", "Yamada^Tarou"},
        {R"({"Alphabetic": "Yamada^Tarou", "Ideographic": "山田^太郎", "Phonetic": "やまだ^たろう"})",
         "Yamada^Tarou=山田^太郎=やまだ^たろう"},
        {R"({"Ideographic": "山田^太郎"})", "=山田^太郎"},
        // Every name of a multi-valued attribute is kept.
        {R"({"Alphabetic": "Doe^John"}, {"Alphabetic": "Roe^Jane", "Phonetic": "roe"})", "Doe^John\\Roe^Jane==roe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Read r;
        read(r, std::string(R"([{"00100010": {"vr": "PN", "Value": [)") + c.value + "]}}]");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.set.getString(0x0010, 0x0010), c.expected);
    }
}

TEST(DicomJsonReaderTest, NumbersKeepTheirTypeAndEveryValue)
{
    Read r;
    read(r, R"([{"00280010": {"vr": "US", "Value": [512]},
                 "00181310": {"vr": "US", "Value": [0, 256, 256, 0]},
                 "00189219": {"vr": "SS", "Value": [-2, 3]},
                 "00080309": {"vr": "UL", "Value": [4294967295, 7]},
                 "00186020": {"vr": "SL", "Value": [-5]},
                 "00089459": {"vr": "FL", "Value": [1.5, -0.25]},
                 "00081163": {"vr": "FD", "Value": [3.5, "-1e300"]},
                 "00209165": {"vr": "AT", "Value": ["00280010", "7FE00010"]},
                 "00720083": {"vr": "UV", "Value": ["9223372036854775813"]},
                 "00200013": {"vr": "IS", "Value": [1, null, 3]},
                 "00282000": {"vr": "US", "Value": [70000]}}])");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(bytesOf(r.set, 0x0028, 0x0010), std::string("\x00\x02", 2));
    EXPECT_EQ(bytesOf(r.set, 0x0018, 0x1310), std::string("\x00\x00\x00\x01\x00\x01\x00\x00", 8));
    EXPECT_EQ(bytesOf(r.set, 0x0018, 0x9219), std::string("\xFE\xFF\x03\x00", 4));
    EXPECT_EQ(bytesOf(r.set, 0x0008, 0x0309), std::string("\xFF\xFF\xFF\xFF\x07\x00\x00\x00", 8));
    EXPECT_EQ(r.set.getInt(0x0018, 0x6020), -5);
    EXPECT_EQ(r.set.getDouble(0x0008, 0x9459, 1), -0.25);
    EXPECT_EQ(r.set.getDouble(0x0008, 0x1163, 1), -1e300);
    EXPECT_EQ(vrOf(r.set, 0x0008, 0x1163), "FD");
    EXPECT_EQ(bytesOf(r.set, 0x0020, 0x9165), std::string("\x28\x00\x10\x00\xE0\x7F\x10\x00", 8));
    EXPECT_EQ(r.set.find(0x0072, 0x0083)->getLength(0), 8u);
    EXPECT_EQ(r.set.getString(0x0020, 0x0013), "1\\\\3");
    // A value outside its VR's range leaves the attribute out.
    EXPECT_EQ(r.set.find(0x0028, 0x2000), nullptr);
}

TEST(DicomJsonReaderTest, SequencesNestInArrayOrder)
{
    Read r;
    read(r, R"([{"00400275": {"vr": "SQ", "Value": [
                   {"00400009": {"vr": "SH", "Value": ["A1"]},
                    "00081110": {"vr": "SQ", "Value": [{"00081155": {"vr": "UI", "Value": ["1.2.3"]}}]}},
                   {"00400009": {"vr": "SH", "Value": ["A2"]}},
                   {}]}}])");
    ASSERT_TRUE(r.ok) << r.error;
    SFElementSQ* sq = r.set.getSequence(0x0040, 0x0275);
    ASSERT_NE(sq, nullptr);
    ASSERT_EQ(sq->getItemCount(), 3);
    EXPECT_EQ(sq->getItem(0)->getString(0x0040, 0x0009), "A1");
    EXPECT_EQ(sq->getItem(1)->getString(0x0040, 0x0009), "A2");
    EXPECT_TRUE(sq->getItem(2)->isEmpty());
    EXPECT_EQ(sq->getItem(0)->getItem(0x0008, 0x1110, 0)->getString(0x0008, 0x1155), "1.2.3");
    EXPECT_EQ(bytesOf(*sq->getItem(0)->getItem(0x0008, 0x1110, 0), 0x0008, 0x1155), std::string("1.2.3\0", 6));
}

TEST(DicomJsonReaderTest, InlineBinaryIsDecodedAndBulkDataIsNotFetched)
{
    Read r;
    read(r, R"([{"00142210": {"vr": "OB", "InlineBinary": "AAECAwQFBgA="},
                 "7FE00010": {"vr": "OW", "BulkDataURI": "http://example.com/bulk/1"},
                 "00281201": {"vr": "OW", "InlineBinary": "not base64!"},
                 "00091010": {"vr": "UN", "Value": ["x"]},
                 "00100020": {"vr": "LO"}}])");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_NE(r.set.find(0x0014, 0x2210), nullptr);
    EXPECT_EQ(r.set.find(0x0014, 0x2210)->getLength(0), 8u);
    EXPECT_EQ(r.set.find(0x7FE0, 0x0010), nullptr);
    EXPECT_EQ(r.set.find(0x0028, 0x1201), nullptr);
    EXPECT_EQ(r.set.find(0x0009, 0x1010), nullptr);
    EXPECT_EQ(r.set.find(0x0010, 0x0020), nullptr);
}

TEST(DicomJsonReaderTest, Base64)
{
    struct Case {
        const char* text;
        bool ok;
        const char* bytes;
    };
    const Case cases[] = {
        {"", true, ""}, {"QQ==", true, "A"}, {"QUI=", true, "AB"}, {"QUJD", true, "ABC"},
        {"QUJ", false, ""}, {"Q===", false, ""}, {"QU=I", false, ""}, {"QU I", false, ""}, {"QUJD\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        EXPECT_EQ(DicomJsonReader::decodeBase64(c.text, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.bytes);
        }
    }
}

TEST(DicomJsonReaderTest, UnmappableAttributesAreSkipped)
{
    Read r;
    read(r, R"([{"0010010": {"vr": "LO", "Value": ["short key"]},
                 "0010002G": {"vr": "LO", "Value": ["bad hex"]},
                 "00100021": {"vr": "LOX", "Value": ["bad vr"]},
                 "0040027": {"vr": "SQ", "Value": [{"00100010": {"vr": "PN", "Value": [{"Alphabetic": "Item^Name"}]}}]},
                 "00100030": {"vr": "DA", "Value": ["20000101"]}}])");
    ASSERT_TRUE(r.ok) << r.error;
    // A sequence under a bad key brings none of its items' attributes in.
    ASSERT_EQ(r.set.getGroupCount(), 1u);
    EXPECT_EQ(r.set.findGroup(0x0010)->getElements().size(), 1u);
    EXPECT_EQ(r.set.getString(0x0010, 0x0030), "20000101");
}

TEST(DicomJsonReaderTest, LaterObjectsReplaceEarlierAttributes)
{
    Read r;
    read(r, R"([{"00100010": {"vr": "PN", "Value": [{"Alphabetic": "First"}]},
                 "00400275": {"vr": "SQ", "Value": [{}, {}]}},
                {"00100010": {"vr": "LO", "Value": ["Second"]},
                 "00400275": {"vr": "SQ", "Value": [{}]}}])");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(bytesOf(r.set, 0x0010, 0x0010), "Second");
    EXPECT_EQ(vrOf(r.set, 0x0010, 0x0010), "LO");
    EXPECT_EQ(r.set.getSequence(0x0040, 0x0275)->getItemCount(), 1);
}

TEST(DicomJsonReaderTest, RootObjectStoresNothing)
{
    Read r;
    read(r, R"({"00100010": {"vr": "PN", "Value": [{"Alphabetic": "Doe"}]}})");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.set.isEmpty());
}

TEST(DicomJsonReaderTest, UnicodeTextMarksTheCharacterSet)
{
    Read r;
    read(r, R"([{"00080005": {"vr": "CS", "Value": ["ISO_IR 100"]},
                 "00100010": {"vr": "PN", "Value": [{"Alphabetic": "M\u00fcller"}]}}])");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.set.getString(0x0010, 0x0010), "Müller");
    EXPECT_EQ(r.set.getString(0x0008, 0x0005), "ISO_IR 192");
}

TEST(DicomJsonReaderTest, MalformedAndHostileTextsAreRefusedStoringNothing)
{
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    std::string deepSequences = "[";
    for (int i = 0; i < 40; ++i)
        deepSequences += R"({"00400275": {"vr": "SQ", "Value": [)";
    deepSequences += "{}";
    for (int i = 0; i < 40; ++i)
        deepSequences += "]}}";
    deepSequences += "]";
    const std::string cases[] = {
        "this is not JSON",
        R"([{"00100010": {"vr": "PN", "Value": [{"Alphabetic": "Doe"}]})",
        deep,
        deepSequences,
        std::string(DicomJsonReader::kMaxTextBytes + 1, ' '),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        Read r;
        r.set.setString(0x0010, 0x0020, "LO", "kept");
        read(r, text);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.set.getGroupCount(), 1u);
        EXPECT_EQ(r.set.getString(0x0010, 0x0020), "kept");
    }
}

// dcm2json's model of a rich file (one object; a metadata response is an
// array of them) reads into the data set the file itself reads into.
class DicomJsonPeerTest : public TempDirTest {};

TEST_F(DicomJsonPeerTest, Dcm2jsonOutputReadsAsTheFile)
{
    if (dcmtkDictionaryPath().empty())
        GTEST_SKIP() << "DCMTK's dictionary is not installed";
    const auto file = tmp / "rich.dcm";
    int status = 0;
    runCommand("/usr/bin/python3 " + scriptPath("make_fixture.py").string() + " " + file.string() + " " +
                   dcmtkDictionaryPath().string() + " 2>/dev/null",
               &status);
    ASSERT_EQ(status, 0);
    // dcm2json prints -1e300 with a different last digit: exact values only.
    runCommand("dcmodify -nb -i \"(0008,0005)=ISO_IR 192\" -m \"(0008,1163)=3.5\\\\-0.125\" -i \"(0010,1001)=Doe^John=山田^太郎=やまだ^たろう\" " +
                   file.string() + " 2>&1",
               &status);
    ASSERT_EQ(status, 0);
    const std::string json = runCommand("dcm2json " + file.string(), &status);
    ASSERT_EQ(status, 0);

    SFElementSet meta, dataSet;
    ASSERT_TRUE(readPart10(file, meta, dataSet));
    Read r;
    read(r, "[" + json + "]");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(dumpDataSet(r.set), dumpDataSet(dataSet));
    EXPECT_NE(dumpDataSet(r.set).find("0008,1115[0]/0008,1115[0]/0008,1115[0]/0008,1115[0]/0020,000E"),
              std::string::npos);
}

} // namespace
