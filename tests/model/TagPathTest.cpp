#include "TestSource.h"
#include "StudyTestSupport.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "model/ImageInfo.h"
#include "TempDir.h"
#include "util/DateUtil.h"
#include "util/Messages.h"

#include <cstdlib>
#include <filesystem>

namespace {

// A dictionary of the tags read here with display formats, some of them
// hostile.
constexpr const char* kDictionary =
    "0008,0018 UI 1  SOP Instance UID\r\n"
    "0008,0020 DA 1  Study Date\r\n"
    "0008,0030 TM 1  Study Time\r\n"
    "0008,1115 SQ 1  Referenced Series Sequence\r\n"
    "0008,1140 SQ 1  Referenced Image Sequence\r\n"
    "0008,1155 UI 1  Referenced SOP Instance UID\r\n"
    "0018,0050 DS 1  Slice Thickness\t%.1f mm\t10\r\n"
    "0018,1150 IS 1  Exposure Time\tTimeSec\r\n"
    "0019,1001 DA 1  Private Date\r\n"
    "0020,4000 LT 1  Image Comments\t%.1f mm\t10\r\n"
    "0040,0275 SQ 1  Request Attributes Sequence\r\n"
    "0040,1001 SH 1  Requested Procedure ID\t[%s]\r\n";

class TagPathTest : public EnglishTest {
protected:
    void SetUp() override
    {
        EnglishTest::SetUp();
        util::setDateStyle(util::kDateNormal);
        const std::filesystem::path file = tmp / "paths.dcm";
        const std::string make = std::string("/usr/bin/python3 ") + testSourceDir() + "/tests/model/scripts/make_tag_paths.py " +
                                 file.string() + " 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
        // A private element stored as UN, re-read with the dictionary's VR.
        const std::string modify = "dcmodify -nb -i \"(0019,0010)=QXTEST\" -i \"(0019,1001)=32\\30\\32\\30\\30\\31\\30\\32\" " +
                                   file.string() + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(modify.c_str()), 0);
        dictionary.loadText(kDictionary);
        SFDicomFile::Ptr object = SFDicomFile::create(&dictionary);
        ASSERT_TRUE(object->loadFile(file, false, "", nullptr, nullptr));
        image.setDicomFile(object.get(), true);
        image.setAttr(ImageAttr::SopInstanceUid, "1.2.3.4.5");
    }

    std::string read(std::uint16_t g, std::uint16_t e, const std::string& path = "", bool format = true,
                     const CTagDic* dic = nullptr)
    {
        std::string out = "stale";
        return image.getTagValueByPath(out, g, e, dic ? dic : &dictionary, true, format, path);
    }

    TempDir tmp;
    CTagDic dictionary;
    std::unique_ptr<StudyInfo> study = makeStudy(3, {});
    ImageInfo image{study.get(), false, false};
};

} // namespace

TEST_F(TagPathTest, PathsThroughSequences)
{
    struct Row {
        std::uint16_t group, element;
        const char* path;
        const char* expected;
    };
    const Row rows[] = {
        {0x0008, 0x0018, "", "1.2.3.4.5"},
        // A single component reads nothing, even for an existing element.
        {0x0008, 0x0018, "00080018", ""},
        {0x0008, 0x1155, "00081115>00081140>00081155", "1.9.1.1"},
        {0x0008, 0x1155, "00081115:1>00081140>00081155", "1.9.2.1"},
        {0x0008, 0x1155, "00081115:1>00081140:1>00081155", "1.9.2.2"},
        {0x0008, 0x1155, "00081115:2>00081140>00081155", ""},
        {0x0040, 0x1001, "00400275:1>00401001", "[RP2]"},
        {0x0040, 0x1001, "00400275:2>00401001", ""},
        {0x0040, 0x1001, "00400275:x>00401001", "[RP1]"},
        {0x0040, 0x1001, "00400276>00401001", ""},
        {0x0008, 0x1155, "0008>>", ""},
        {0x0010, 0x0010, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(read(r.group, r.element, r.path), r.expected);
    }
    ImageInfo empty(study.get(), false, false);
    std::string out = "stale";
    EXPECT_EQ(empty.getTagValueByPath(out, 0x0008, 0x0018, &dictionary, true, true, ""), "");
}

TEST_F(TagPathTest, DatesTimesAndUnknownRepresentation)
{
    EXPECT_EQ(read(0x0008, 0x0020), "2021/12/22");
    EXPECT_EQ(read(0x0008, 0x0030), util::formatTime("101530", true));
    // Without a dictionary the element's own DA is formatted as well.
    CTagDic emptyDictionary;
    EXPECT_EQ(read(0x0008, 0x0020, "", true, &emptyDictionary), "2021/12/22");
    std::string out;
    EXPECT_EQ(image.getTagValueByPath(out, 0x0008, 0x0020, nullptr, true, true, ""), "2021/12/22");
    // The UN element is read as the dictionary's DA.
    EXPECT_EQ(read(0x0019, 0x1001), "2020/01/02");
}

TEST_F(TagPathTest, DisplayFormats)
{
    EXPECT_EQ(read(0x0018, 0x0050), "12.5 mm");
    EXPECT_EQ(read(0x0018, 0x0050, "", false), "1.25");
    // A value that is no number formats as 0.
    EXPECT_EQ(read(0x0020, 0x4000), "0.0 mm");
    // 125 seconds.
    EXPECT_EQ(read(0x0018, 0x1150), "2min. 5sec.");

    struct Row {
        const char* format;
        const char* value;
        std::string expected;
    };
    const Row rows[] = {
        {"TimeSec", "59.9", "59sec."},
        {"TimeSec", "125", "2min. 5sec."},
        {"%d px", "42.7", "42 px"},
        {"%.2f", "abc", "0.00"},
        {"Gain ", "3", "Gain 3"},
        {"%s%s", "text", "text"},
        // Texts without a conversion the rules name go in front, unformatted.
        {"%n", "text", "%ntext"},
        {"%99999999d", "7", "%99999999d7"},
        {"%*d", "7", "%*d7"},
        {"%5.1f|", "2", "%5.1f|2"},
        // Formats that reach the formatter are checked first: a refused one
        // leaves the value as it was.
        {"%d%n", "7", "7"},
        {"%.1f%99999999d", "7", "7"},
        {"%.99999f", "7", "7"},
        {"%d%*d", "7", "7"},
        {"%d%1$d", "7", "7"},
        {"%ld%d", "7", "7"},
        {"%d %d", "7", "7"},
        {"%.1f%s", "7", "7"},
        {"%s", "as is", "as is"},
        {"%% %.1f", "2", "% 2.0"},
        {"x=%.2f", "2.5", "x=2.50"},
        {"%.3g%%", "2", "2%"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        CTagDic dic;
        dic.loadText(std::string("0008,0018 UI 1  SOP Instance UID\t") + r.format + "\r\n");
        image.getDicomFile()->setString(0x0008, 0x0018, "UI", r.value);
        EXPECT_EQ(read(0x0008, 0x0018, "", true, &dic), r.expected);
    }
}

TEST_F(TagPathTest, SourceImagesAndIdentityKeys)
{
    std::vector<std::string> uids;
    image.getSourceImageUIDs(uids);
    EXPECT_EQ(uids, (std::vector<std::string>{"1.2.3.4.5", "1.8.1", "1.8.3"}));
    EXPECT_TRUE(image.refersToImage("1.8.3"));
    EXPECT_TRUE(image.refersToImage("1.2.3.4.5"));
    EXPECT_FALSE(image.refersToImage("1.8.2"));
    ImageInfo bare(study.get(), false, false);
    bare.setAttr(ImageAttr::SopInstanceUid, "1.8.3");
    EXPECT_FALSE(bare.refersToImage("1.8.3"));

    image.setAttr(ImageAttr::SeriesNumber, "3");
    image.setAttr(ImageAttr::ProtocolName, "Head");
    image.setAttr(ImageAttr::InstanceNumber, "12");
    image.setAttr(ImageAttr::SeriesInstanceUid, "1.7");
    EXPECT_EQ(image.getSeriesNumberKey(), "3");
    image.setSubseriesNo(2);
    EXPECT_EQ(image.getSeriesNumberKey(), "3-2");
    EXPECT_EQ(image.getListLabel(false), "3-2 Head");
    EXPECT_EQ(image.getListLabel(true), "12 Head");

    for (const char* unset : {"", "D"}) {
        image.setWebInstanceUid(unset);
        EXPECT_EQ(image.getWebInstanceUID(false), "1.2.3.4.5");
        EXPECT_EQ(image.getWebInstanceUID(true), unset);
        image.setWebSeriesUid(unset);
        EXPECT_EQ(image.getWebSeriesUID(false), "1.7");
        EXPECT_EQ(image.getWebSeriesUID(true), unset);
    }
    image.setWebInstanceUid("9.9");
    EXPECT_EQ(image.getWebInstanceUID(false), "9.9");
    image.setWebSeriesUid("-");
    EXPECT_EQ(image.getWebSeriesUID(true), "1.7");

    image.setAttr(ImageAttr::SopClassUid, "1.2.840.10008.5.1.4.1.1.7.2");
    EXPECT_TRUE(image.isSecondaryCapture());
    EXPECT_FALSE(image.isUltrasoundOrSecondaryCapture());
    image.setAttr(ImageAttr::SopClassUid, "1.2.840.10008.5.1.4.1.1.6.1");
    EXPECT_TRUE(image.isUltrasoundOrSecondaryCapture());

    auto mr = makeStudy(3, {{27, "MR"}});
    ImageInfo a(mr.get(), false, false), b(mr.get(), false, false);
    a.setAttr(ImageAttr::SeriesInstanceUid, "1.1");
    b.setAttr(ImageAttr::SeriesInstanceUid, "1.1");
    EXPECT_TRUE(a.isSameMrSeries(&b));
    b.setAttr(ImageAttr::ComputedImageKey, "k");
    EXPECT_FALSE(a.isSameMrSeries(&b));
    EXPECT_FALSE(a.isSameMrSeries(nullptr));
    ImageInfo ct(study.get(), false, false);
    ct.setAttr(ImageAttr::SeriesInstanceUid, "1.1");
    EXPECT_FALSE(a.isSameMrSeries(&ct));
}
