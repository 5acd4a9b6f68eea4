// The pixel image of an image record decoded from files pydicom writes:
// every photometric interpretation equals the reference numpy computes from
// pydicom's pixel_array; crafted files end in the numbered messages with
// the image error set, at bounded cost; attached files are held by count
// and an alternate one gets the pixel-spacing mode of the site's table.

#include "MeasuredChild.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "image/ImageOptions.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "settings/IniFileManager.h"
#include "settings/StartupImageOptions.h"
#include "util/MemVMkStream.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PixelFixtures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        util::initMessageTable("en");
        folder = new TempDir();
        const std::string command = std::string("/usr/bin/python3 ") + testSourceDir() +
                                    "/tests/model/pixels/make_pixels.py " + folder->path().string();
        made = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(made); }

    SFDicomFile::Ptr load(const std::string& name)
    {
        SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
        EXPECT_TRUE(file->loadFile(*folder / (name + ".dcm"), false, "", nullptr, nullptr)) << name;
        return file;
    }
    std::unique_ptr<ImageInfo> recordOf(const SFDicomFile::Ptr& file)
    {
        auto record = std::make_unique<ImageInfo>(nullptr, false, false);
        record->setAttrString(ImageAttr::SopClassUid, file->getString(tag::SOPClassUID.group, tag::SOPClassUID.element));
        record->setDicomFile(file.get(), true);
        return record;
    }
    static std::vector<std::int32_t> reference(const std::string& name)
    {
        std::ifstream in(*folder / (name + ".ref"), std::ios::binary);
        std::vector<std::int32_t> values;
        std::int32_t v = 0;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v))
            values.push_back(v);
        return values;
    }

    static inline TempDir* folder = nullptr;
    static inline bool made = false;
    CTagDic dictionary;
};

TEST_F(PixelFixtures, EveryPhotometricInterpretationDecodesToTheReference)
{
    const struct {
        const char* file;
        bool decodeYbr;
        const char* reference;
        int samples;
    } cases[] = {
        {"mono2_16s", false, "mono2_16s", 1}, {"mono2_16u", false, "mono2_16u", 1},
        {"mono2_8", false, "mono2_8", 1},     {"mono1_ct", false, "mono1_ct", 1},
        {"mono1_pet", false, "mono1_pet", 1}, {"rgb", false, "rgb", 3},
        {"rgb_planar", false, "rgb_planar", 3}, {"ybr_full", false, "ybr_full", 3},
        {"ybr_full", true, "ybr_full_decoded", 3}, {"palette8", false, "palette8", 3},
        {"palette16", false, "palette16", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.decodeYbr ? " decoded" : ""));
        dictionary.decodeYBR = c.decodeYbr;
        SFDicomFile::Ptr file = load(c.file);
        auto record = recordOf(file);
        ASSERT_TRUE(record->createPixelImage(nullptr, nullptr, 0)) << record->getImageErrorText();
        EXPECT_FALSE(record->hasImageError());
        const VMkImage* image = record->getPixelImage();
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->getSamplesPerPixel(), c.samples);
        const std::vector<std::int32_t> expected = reference(c.reference);
        ASSERT_EQ(expected.size(), std::size_t(image->getWidth() * image->getHeight() * c.samples));
        std::size_t k = 0, wrong = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                for (int s = 0; s < c.samples; ++s, ++k)
                    if (image->getStoredValue(x, y, s) != expected[k] && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << " sample " << s << ": "
                                      << image->getStoredValue(x, y, s) << " != " << expected[k];
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(PixelFixtures, MonochromeOneInvertsExceptForPet)
{
    auto ct = recordOf(load("mono1_ct"));
    auto pet = recordOf(load("mono1_pet"));
    ASSERT_TRUE(ct->createPixelImage(nullptr, nullptr, 0));
    ASSERT_TRUE(pet->createPixelImage(nullptr, nullptr, 0));
    EXPECT_TRUE(ct->getPixelImage()->getIsMonochrome1());
    EXPECT_FALSE(pet->getPixelImage()->getIsMonochrome1());
}

// The crafted files of a hostile sender and the message each ends in.
struct CraftedCase {
    const char* file;
    int frame;
    int message;
};
constexpr CraftedCase kCrafted[] = {
    {"palette32", 0, msg::NotSupportedPaletteColor_923},
    {"palette_short", 0, msg::NoImageData_925},
    {"short", 0, msg::NoImageData_925},
    {"mono2_8", 3, msg::NoImageData_925},
};

TEST_F(PixelFixtures, CraftedFilesEndInTheirMessagesWithTheImageError)
{
    for (const CraftedCase& c : kCrafted) {
        SCOPED_TRACE(c.file);
        SFDicomFile::Ptr file = load(c.file);
        auto record = recordOf(file);
        std::unique_ptr<ImageInfo> frame(c.frame ? record->createFrameRecord(c.frame) : nullptr);
        ImageInfo& target = frame ? *frame : *record;
        EXPECT_FALSE(target.createPixelImage(nullptr, nullptr, 0));
        EXPECT_TRUE(target.hasImageError());
        EXPECT_EQ(target.getImageErrorText(), util::getMessage(std::uint32_t(c.message)));
        EXPECT_FALSE(target.hasPixelImage());
    }
}

TEST_F(PixelFixtures, ShortDataTheTrialDecodersCannotReadIsNoImageData)
{
    ImageOptions& options = ImageOptions::current();
    const ImageOptions saved = options;
    options.tryJpeg = options.tryJpeg2000 = options.tryRle = true;
    auto record = recordOf(load("short"));
    EXPECT_FALSE(record->createPixelImage(nullptr, nullptr, 0));
    EXPECT_EQ(record->getImageErrorText(), util::getMessage(msg::NoImageData_925));
    options = saved;
}

TEST_F(PixelFixtures, PixelsFromAShortSourceEndInInvalidFrame)
{
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    const std::uint16_t four = 4, eight = 8;
    file->putValueVR(tag::Rows, "US", &four, 2);
    file->putValueVR(tag::Columns, "US", &four, 2);
    file->putValueVR(tag::BitsAllocated, "US", &eight, 2);
    file->setString(tag::PhotometricInterpretation.group, tag::PhotometricInterpretation.element, "CS",
                    "MONOCHROME2");
    auto record = recordOf(file);
    MemVMkStream shortStream;
    shortStream.write("12345", 5);
    shortStream.seek(0, SeekOrigin::Begin);
    EXPECT_FALSE(record->createPixelImage(nullptr, &shortStream, 16));
    EXPECT_EQ(record->getImageErrorText(), util::getMessage(msg::InvalidImageFrame_926));

    MemVMkStream fullStream;
    const std::uint8_t bytes[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    fullStream.write(bytes, sizeof bytes);
    fullStream.seek(0, SeekOrigin::Begin);
    ASSERT_TRUE(record->createPixelImage(nullptr, &fullStream, 16)) << record->getImageErrorText();
    EXPECT_FALSE(record->hasImageError());
    EXPECT_EQ(record->getPixelImage()->getStoredValue(3, 2, 0), 11);
}

TEST_F(PixelFixtures, PhotometricOutsideTheTableIsNamedInTheMessage)
{
    SFDicomFile::Ptr file = load("rgb");
    file->setString(tag::PhotometricInterpretation.group, tag::PhotometricInterpretation.element, "CS", "XYZ");
    auto record = recordOf(file);
    EXPECT_FALSE(record->createPixelImage(nullptr, nullptr, 0));
    std::string expected = util::getMessage(msg::NotSupportedPhotometricInterpretation_924);
    expected.replace(expected.find("%s"), 2, "XYZ");
    EXPECT_EQ(record->getImageErrorText(), expected);
}

TEST_F(PixelFixtures, KnownClassWithoutPixelDataHasNoImageAndNoError)
{
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    file->setString(tag::SOPClassUID.group, tag::SOPClassUID.element, "UI", "1.2.840.10008.5.1.4.1.1.88.11");
    auto record = recordOf(file);
    EXPECT_TRUE(record->createPixelImage(nullptr, nullptr, 0));
    EXPECT_FALSE(record->hasPixelImage());
    EXPECT_FALSE(record->hasImageError());
    ImageInfo bare(nullptr, false, false);
    EXPECT_FALSE(bare.createPixelImage(nullptr, nullptr, 0));
}

// The hostile files cost no more than their size, measured in a child
// (the image classes' own refusal is measured with the image tests).
TEST_F(PixelFixtures, CraftedFilesCostLittle)
{
    for (const CraftedCase& c : kCrafted) {
        if (c.frame != 0)
            continue;
        SCOPED_TRACE(c.file);
        const ChildUsage usage = runMeasuredChild("PixelFixturesChild.Decode", c.file);
        ASSERT_TRUE(usage.ran);
        EXPECT_EQ(usage.outcome, "refused");
        if (memoryBoundsApply()) {
            EXPECT_LT(usage.extraKiB, 64 * 1024);
        }
    }
}

TEST(PixelFixturesChild, Decode)
{
    const char* name = measuredChildArgument();
    if (!name)
        GTEST_SKIP() << "run by CraftedFilesCostLittle";
    TempDir folder;
    const std::string command = std::string("/usr/bin/python3 ") + testSourceDir() +
                                "/tests/model/pixels/make_pixels.py " + folder.path().string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    CTagDic dictionary;
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    ASSERT_TRUE(file->loadFile(folder / (std::string(name) + ".dcm"), false, "", nullptr, nullptr));
    ImageInfo record(nullptr, false, false);
    record.setDicomFile(file.get(), true);
    const MeasuredRun run;
    const bool made = record.createPixelImage(nullptr, nullptr, 0);
    run.report(made ? "made" : "refused");
}

TEST(ImageInfoColorCode, FollowsTheTableAndTheYbrOption)
{
    const struct {
        const char* text;
        bool decodeYbr;
        int flags;
        int code;
    } cases[] = {
        {"", false, 0, 1},
        {"MONOCHROME1", true, 0, 1},
        {"RGB", true, 1, 2},
        {"HSV", false, 0, 3},
        {"ARGB", false, 0, 4},
        {"CMYK", false, 0, 5},
        {"YBR_FULL", false, 0, 2},
        {"YBR_FULL", true, 1, 2},
        {"YBR_FULL", true, 0, 6},
        {"YBR_FULL_422", true, 1, 2},
        {"YBR_FULL_422", true, 6, 7},
        {"YBR_PARTIAL_422", true, 1, 8},
        {"YBR_PARTIAL_422", false, 1, 2},
        {"YBR_RCP", true, 0, 9},
        {"YBR_ICT", true, 6, 10},
        {"YBR_RCT", true, 6, 11},
        {"YBR_RCT", false, 6, 2},
        {"PALETTE COLOR", true, 0, 2},
        {"YBR_PARTIAL_420", true, 0, -1},
        {"monochrome2", false, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageInfo::colorCodeOf(c.text, c.decodeYbr, c.flags), c.code) << c.text << " " << c.flags;
}

// Attaching files -----------------------------------------------------------------

TEST_F(PixelFixtures, AttachingTheHeldFileKeepsItAlive)
{
    SFDicomFile::Ptr file = load("mono2_8");
    ImageInfo record(nullptr, false, false);
    record.setDicomFile(file.get(), true);
    EXPECT_EQ(file->getUseCount(), 2);
    record.setDicomFile(file.get(), true);
    record.setAlternateDicomFile(file.get());
    EXPECT_EQ(file->getUseCount(), 2);
    SFDicomFile* raw = file.get();
    file.reset();
    EXPECT_EQ(raw->getUseCount(), 1);
    EXPECT_EQ(record.getDicomFile(), raw);
    EXPECT_FALSE(record.isDicomFilePrimary());
    ASSERT_NE(record.getAlternateParam(), nullptr);
    EXPECT_TRUE(record.createPixelImage(nullptr, nullptr, 0)) << record.getImageErrorText();

    SFDicomFile::Ptr other = load("mono2_16u");
    SFDicomFile::Ptr first(raw);
    EXPECT_EQ(first->getUseCount(), 2);
    record.setDicomFile(other.get(), true);
    EXPECT_EQ(first->getUseCount(), 1);
    EXPECT_EQ(other->getUseCount(), 2);
    EXPECT_TRUE(record.isDicomFilePrimary());
    ASSERT_NE(record.getPrimaryParam(), nullptr);
}

TEST_F(PixelFixtures, AlternateFileTakesThePixelSpacingModeOfTheTable)
{
    IniFileManager ini;
    ini.setBool("PIXELSPACING", "EXIST", true);
    ini.setInt("PIXELSPACING", "DEFAULT", 3);
    ini.setString("PIXELSPACING", "PROFILELIST", "a,b");
    ini.setString("PIXELSPACING:a", "MODALITY", "CR");
    ini.setString("PIXELSPACING:a", "AETITLE", "CRAE");
    ini.setString("PIXELSPACING:a", "DEVICENAME", "FCR5000");
    ini.setInt("PIXELSPACING:a", "MODE", 5);
    ini.setString("PIXELSPACING:b", "MODALITY", "CR");
    ini.setString("PIXELSPACING:b", "AETITLE", "CRAE");
    ini.setString("PIXELSPACING:b", "DEVICENAME", "Other");
    ini.setInt("PIXELSPACING:b", "MODE", 9);
    util::readPixelSpacingOptions(&ini);

    const struct {
        const char* modality;
        const char* aeTitle;
        const char* device;
        int mode;
    } cases[] = {
        {"CR", "CRAE", "FCR5000", 5}, // the entry of all three
        {"CR", "CRAE", "Other", 0},   // an entry's mode outside 1..8 means none
        {"CR", "CRAE", "Unknown", 3}, // the study matches, no entry of the device
        {"MR", "CRAE", "FCR5000", 3}, // no match: the default
        {"CR", "XX", "FCR5000", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.modality) + "/" + c.aeTitle + "/" + c.device);
        StudyInfo study(3);
        study.setValue(27, c.modality);
        study.setValue(39, c.aeTitle);
        SFDicomFile::Ptr file = load("mono2_8");
        file->setString(tag::ManufacturerModelName.group, tag::ManufacturerModelName.element, "LO", c.device);
        ImageInfo record(&study, false, false);
        record.setDicomFile(file.get(), true);
        EXPECT_EQ(file->getPixelSpacingMode(), -1) << "the primary source keeps the file's mode";
        record.setAlternateDicomFile(file.get());
        EXPECT_EQ(file->getPixelSpacingMode(), c.mode);
    }

    ini.setBool("PIXELSPACING", "EXIST", false);
    ini.setString("PIXELSPACING", "PROFILELIST", "");
    util::readPixelSpacingOptions(&ini);
    StudyInfo study(3);
    study.setValue(27, "CR");
    study.setValue(39, "CRAE");
    SFDicomFile::Ptr file = load("mono2_8");
    ImageInfo record(&study, false, false);
    record.setAlternateDicomFile(file.get());
    EXPECT_EQ(file->getPixelSpacingMode(), -1) << "without the feature the file's mode stays";
}

} // namespace
