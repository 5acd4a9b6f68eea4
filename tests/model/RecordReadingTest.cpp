// Study, series and image records read from objects written by pydicom and
// by DCMTK's dump2dcm (tests/model/scripts/make_records.py): the columns,
// slots and numeric parameters the readers fill, the values dcmdump shows,
// frame records only for the frames the pixel data holds; the picture
// beside an image file.

#include "StudyTestSupport.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/ImageDicomConvUtil.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/SeriesInfo.h"
#include "settings/IniFileManager.h"
#include "settings/StartupImageOptions.h"
#include "settings/profile/MammoParam.h"
#include "util/DateUtil.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

void loadIni(IniFileManager& ini, const std::string& text)
{
    ini.parseText(text.data(), int(text.size()));
}

// The value dcmdump prints for a top-level element, without the brackets.
std::string dcmdumpValue(const std::filesystem::path& file, const char* tagText)
{
    const std::string command = std::string("dcmdump -q +P ") + tagText + " '" + file.string() + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe))
            out += buf;
        pclose(pipe);
    }
    const std::size_t open = out.find('['), close = out.find(']');
    return open == std::string::npos || close == std::string::npos ? std::string() : out.substr(open + 1, close - open - 1);
}

class RecordReadingTest : public EnglishTest {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempDir;
        const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) +
                                    "/tests/model/scripts/make_records.py " + folder->path().string();
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    SFDicomFile::Ptr load(const char* name)
    {
        SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
        EXPECT_TRUE(file->loadFile(*folder / name, false, "", nullptr, nullptr)) << name << file->getLastError();
        return file;
    }

    // Study, series and image as the folder loader reads one file.
    SeriesInfo* readAll(const char* name, StudyInfo& study)
    {
        SFDicomFile::Ptr file = load(name);
        ImageDicomConvUtil::readStudyRecord(*file, study);
        auto* series = new SeriesInfo(&study, false);
        study.addChild(series);
        ImageDicomConvUtil::readSeriesRecord(*file, *series);
        ImageDicomConvUtil::readImageRecord(*file, series, *new ImageInfo(&study, false, false), false);
        return series;
    }

    // An image read without a series record.
    std::unique_ptr<ImageInfo> readImage(const char* name)
    {
        SFDicomFile::Ptr file = load(name);
        auto image = std::make_unique<ImageInfo>(study.get(), false, false);
        ImageDicomConvUtil::readImageRecord(*file, nullptr, *image, false);
        return image;
    }

    static TempDir* folder;
    CTagDic dictionary;
    std::unique_ptr<StudyInfo> study = makeStudy(3, {});
};

TempDir* RecordReadingTest::folder = nullptr;

TEST_F(RecordReadingTest, StudyColumnsFromTheFile)
{
    IniFileManager common;
    loadIni(common, "[LOCALDB]\nRESERVE1=9,1010\nRESERVE2=0009,1010\nRESERVE3=0009-1010\nRESERVE4=0009,10100\n"
                    "RESERVE5=0008,0080\n");
    ImageDicomConvUtil::readReserveSettings(&common);
    StudyInfo record(3);
    readAll("ct.dcm", record);
    ImageDicomConvUtil::clearReserveSettings();

    const std::pair<int, const char*> expected[] = {
        {1, "P39"},       {8, "F"},         {9, "19700102"},  {11, "055Y"},    {12, "1.2.826.0.1.3680043.10.39.1"},
        {27, "CT"},       {2, "ACC1"},      {3, "S1"},        {25, "Perf^One"}, {26, "Perf^Two"},
        {17, "Ref^Doc"},  {18, "Read^A"},   {19, "Read^B"},   {20, "Read^C"},  {21, ""},
        {28, "CHEST"},    {33, "Clinic"},   {37, "ST1"},      {77, "Chest CT"}, {100, ""},
        {101, "private ten"}, {102, ""},    {103, ""},        {104, "Clinic"},
    };
    for (const auto& [column, text] : expected)
        EXPECT_EQ(record.getValue(column, 0), text) << "column " << column;
    EXPECT_EQ(record.getValue(6, 0), "Doe^Jane");
}

TEST_F(RecordReadingTest, JapaneseNameInIso2022)
{
    StudyInfo record(3);
    readAll("jp.dcm", record);
    EXPECT_EQ(record.getValue(6, 0), "Yamada^Tarou");
    EXPECT_EQ(record.getValue(4, 0), "山田^太郎");
    EXPECT_EQ(record.getValue(5, 0), "やまだ^たろう");
}

TEST_F(RecordReadingTest, SeriesColumnsAndFourCharacterTime)
{
    StudyInfo record(3);
    SeriesInfo* series = readAll("ct.dcm", record);
    EXPECT_EQ(series->getValue(0, 0), load("ct.dcm")->getString(tag::SeriesInstanceUID));
    EXPECT_EQ(series->getValue(1, 0), "3");
    EXPECT_EQ(series->getValue(2, 0), "CHEST");
    EXPECT_EQ(series->getValue(3, 0), "CT");
    EXPECT_EQ(series->getValue(4, 0), "Routine");
    EXPECT_EQ(series->getValue(8, 0), "Axial");
    EXPECT_EQ(series->getValue(10, 0), "123000");
    EXPECT_EQ(series->getValue(21, 0), util::formatTime("123000", true));
    EXPECT_EQ(series->getValue(14, 0), "2.5 mm");

    StudyInfo other(3);
    EXPECT_EQ(readAll("mono1.dcm", other)->getValue(14, 0), "") << "Slice Thickness 0";
    StudyInfo dcmtk(3);
    EXPECT_EQ(readAll("dcmtk_ct.dcm", dcmtk)->getValue(10, 0), dcmdumpValue(*folder / "dcmtk_ct.dcm", "0008,0031") + "00");
}

TEST_F(RecordReadingTest, ImageSlotsAgreeWithDcmdump)
{
    struct Case {
        const char* file;
        ImageAttr slot;
        const char* tag;
    };
    const Case cases[] = {
        {"ct.dcm", ImageAttr::SopInstanceUid, "0008,0018"},   {"ct.dcm", ImageAttr::ImagePosition, "0020,0032"},
        {"ct.dcm", ImageAttr::ImageOrientation, "0020,0037"}, {"ct.dcm", ImageAttr::SliceThickness, "0018,0050"},
        {"ct.dcm", ImageAttr::AcquisitionNumber, "0020,0012"}, {"ct.dcm", ImageAttr::ScanOptions, "0018,0022"},
        {"ct.dcm", ImageAttr::ImageTime, "0008,0033"},        {"ct.dcm", ImageAttr::ContentTime, "0008,0033"},
        {"ct.dcm", ImageAttr::AcquisitionTime, "0008,0032"},  {"ct.dcm", ImageAttr::ImageComments, "0020,4000"},
        {"ct.dcm", ImageAttr::SliceLocation, "0020,1041"},    {"mr.dcm", ImageAttr::RepetitionTime, "0018,0080"},
        {"mr.dcm", ImageAttr::EchoTime, "0018,0081"},         {"mr.dcm", ImageAttr::ScanningSequence, "0018,0020"},
        {"mr.dcm", ImageAttr::FlipAngle, "0018,1314"},        {"dcmtk_ct.dcm", ImageAttr::ImagePosition, "0020,0032"},
        {"dcmtk_ct.dcm", ImageAttr::InstanceNumber, "0020,0013"}, {"dcmtk_ct.dcm", ImageAttr::SeriesNumber, "0020,0011"},
    };
    for (const Case& c : cases) {
        auto image = readImage(c.file);
        const std::string shown = dcmdumpValue(*folder / c.file, c.tag);
        EXPECT_FALSE(shown.empty()) << c.file << " " << c.tag;
        EXPECT_EQ(image->getAttr(c.slot), shown) << c.file << " " << c.tag;
    }
    auto image = readImage("ct.dcm");
    EXPECT_EQ(image->getAttr(ImageAttr::SeriesTime), "123000");
    EXPECT_EQ(image->getAttr(ImageAttr::SeriesTimeText), util::formatTime("123000", true));
    EXPECT_EQ(image->getAttr(ImageAttr::Modality), "CT");
    EXPECT_EQ(image->getAttr(ImageAttr::StudyDescription), "Chest CT");
    EXPECT_EQ(image->getAttr(ImageAttr::CreationDateTime),
              util::formatDate("20260305", true) + " " + util::formatTime("093000", true));
}

TEST_F(RecordReadingTest, RescaleByPhotometricInterpretationAndBits)
{
    struct Case {
        const char* file;
        double offset;
        double slope;
    };
    const Case cases[] = {
        {"ct.dcm", 1024, 1},    {"dcmtk_ct.dcm", 1024, 1}, {"rgb.dcm", 0, 1}, {"ybr.dcm", 0, 1},
        {"palette8.dcm", 0, 1}, {"mono1.dcm", 5, 2},       {"emr.dcm", 3, 4},  // shared groups win
    };
    for (const Case& c : cases) {
        auto image = readImage(c.file);
        const ImageParam* param = image->getPrimaryParam();
        ASSERT_NE(param, nullptr) << c.file;
        EXPECT_DOUBLE_EQ(param->rescaleOffset, c.offset) << c.file;
        EXPECT_DOUBLE_EQ(param->rescaleSlope, c.slope) << c.file;
    }
}

TEST_F(RecordReadingTest, TenBitCrUnderTheFcrRule)
{
    IniFileManager ini;
    loadIni(ini, "[FCR]\nWWWL=true\nModality=CR\n");
    util::readFcrSettings(&ini);
    auto image = readImage("fcr.dcm");
    const ImageParam& fixed = *image->getPrimaryParam();
    EXPECT_DOUBLE_EQ(fixed.rescaleSlope, 1);
    EXPECT_DOUBLE_EQ(fixed.rescaleOffset, 0);
    EXPECT_DOUBLE_EQ(fixed.defaultWindowWidth, 1023);
    EXPECT_DOUBLE_EQ(fixed.defaultWindowCenter, 511);

    IniFileManager off;
    loadIni(off, "[FCR]\nWWWL=false\nModality=CR\n");
    util::readFcrSettings(&off);
    image = readImage("fcr.dcm");
    EXPECT_DOUBLE_EQ(image->getPrimaryParam()->rescaleSlope, 1);
    EXPECT_DOUBLE_EQ(image->getPrimaryParam()->defaultWindowWidth, 600);
    EXPECT_DOUBLE_EQ(image->getPrimaryParam()->defaultWindowCenter, 300);
}

TEST_F(RecordReadingTest, GeometryOfSingleFrameObjects)
{
    auto ct = readImage("ct.dcm");
    const ImageParam& p = *ct->getPrimaryParam();
    EXPECT_DOUBLE_EQ(p.spacingX, 0.25);
    EXPECT_DOUBLE_EQ(p.spacingY, 0.5);
    EXPECT_DOUBLE_EQ(p.aspectVertical, 2);
    EXPECT_DOUBLE_EQ(p.aspectHorizontal, 1);
    EXPECT_TRUE(p.feetFirst) << "Patient Position ffs";
    EXPECT_TRUE(p.hasImagePosition);
    EXPECT_DOUBLE_EQ(p.imagePosition[2], 30);
    EXPECT_EQ(p.planeCode, 1);

    auto mr = readImage("mr.dcm");
    const ImageParam& m = *mr->getPrimaryParam();
    EXPECT_TRUE(m.feetFirst) << "gantry feet-first, HFS does not clear it";
    EXPECT_EQ(m.rowDirection, 2);
    EXPECT_EQ(m.columnDirection, 6);
    EXPECT_DOUBLE_EQ(m.defaultWindowWidth, 400);
    EXPECT_DOUBLE_EQ(m.defaultWindowCenter, 40);
    EXPECT_EQ(mr->getAttr(ImageAttr::DiffusionBValue), "800");
    EXPECT_EQ(readImage("bval.dcm")->getAttr(ImageAttr::DiffusionBValue), "1000");
}

TEST_F(RecordReadingTest, FrameRecordsOfMultiFrameObjects)
{
    struct Case {
        const char* file;
        int records;
        double z[3];
        bool frameOffset;
    };
    const Case cases[] = {
        {"emr.dcm", 3, {0, 5, 10}, false},     // per-frame positions
        {"classic.dcm", 3, {10, 12, 14}, true}, // Spacing Between Slices 2
        {"dcmtk_3f.dcm", 3, {0, 0, 0}, false},  // no position
    };
    for (const Case& c : cases) {
        StudyInfo record(3);
        SeriesInfo* series = readAll(c.file, record);
        ASSERT_EQ(series->getImageCount(), c.records) << c.file;
        for (int i = 0; i < c.records; ++i) {
            const ImageInfo* image = series->getImage(i);
            EXPECT_EQ(image->getPositionNo(), i) << c.file;
            const ImageParam* param = image->getPrimaryParam();
            EXPECT_DOUBLE_EQ(param->imagePosition[2], c.z[i]) << c.file << " frame " << i;
            EXPECT_EQ(param->hasFrameOffset, c.frameOffset && i >= 0) << c.file << " frame " << i;
        }
    }
}

TEST_F(RecordReadingTest, DetectorsAndFrameTimes)
{
    SFDicomFile::Ptr nm = load("nm.dcm");
    const struct {
        int frame;
        bool oriented;
        double rowY;
    } detectors[] = {{0, true, 0}, {2, true, 1}, {3, false, 0}};
    for (const auto& d : detectors) {
        ImageParam param;
        param.readFromDicom(*nm, d.frame, false);
        EXPECT_EQ(param.hasImageOrientation, d.oriented) << "frame " << d.frame;
        EXPECT_DOUBLE_EQ(param.rowCosines[1], d.rowY) << "frame " << d.frame;
    }

    SFDicomFile::Ptr ftv = load("ftv.dcm");
    const struct {
        int frame;
        double offset;
        double duration;
    } times[] = {{0, 0, 0}, {1, 40, 40}, {3, 130, 50}, {4, 0, 0}};
    for (int pass = 0; pass < 2; ++pass)  // the second pass reads the kept lists
        for (const auto& t : times) {
            ImageParam param;
            param.readFromDicom(*ftv, t.frame, false);
            EXPECT_TRUE(param.hasFrameTime);
            EXPECT_DOUBLE_EQ(param.frameTimeOffset, t.offset) << "frame " << t.frame;
            EXPECT_DOUBLE_EQ(param.frameDuration, t.duration) << "frame " << t.frame;
        }
}

TEST_F(RecordReadingTest, ToothCodesOfAnIntraOralImage)
{
    auto image = readImage("io.dcm");
    EXPECT_TRUE(image->hasToothCodes());
    EXPECT_EQ(image->getToothMask(1), 0x01 | 0x1000);
    EXPECT_EQ(image->getToothMask(0), 0x01);
    EXPECT_EQ(image->getToothMask(2), 0);
    EXPECT_FALSE(readImage("ct.dcm")->hasToothCodes());
}

TEST_F(RecordReadingTest, HostileFrameCountMakesBoundedRecords)
{
    StudyInfo record(3);
    SeriesInfo* series = readAll("hostile.dcm", record);
    // Ten bytes of 2 x 2 8-bit frames hold two.
    EXPECT_EQ(series->getImageCount(), 2);
    EXPECT_EQ(series->getImage(0)->getFrameCount(), 2147483647);
}

TEST_F(RecordReadingTest, AnisotropicSpacingAgreesInBothImageModes)
{
    ImageInfo image(study.get(), false, false);
    image.setAttr(ImageAttr::PixelSpacingRow, "0.5");
    image.setAttr(ImageAttr::PixelSpacingColumn, "0.25");
    image.getOrCreateAlternateParam();
    image.completeAttributes();
    const ImageParam& primary = *image.getPrimaryParam();
    const ImageParam& alternate = *image.getAlternateParam();
    EXPECT_DOUBLE_EQ(primary.spacingX, 0.25);
    EXPECT_DOUBLE_EQ(primary.spacingY, 0.5);
    EXPECT_DOUBLE_EQ(alternate.spacingX, primary.spacingX);
    EXPECT_DOUBLE_EQ(alternate.spacingY, primary.spacingY);

    // The alternate record read from the same file.
    SFDicomFile::Ptr file = load("ct.dcm");
    ImageParam fromFile;
    fromFile.readFromDicom(*file, 0, false);
    EXPECT_DOUBLE_EQ(fromFile.spacingX, primary.spacingX);
    EXPECT_DOUBLE_EQ(fromFile.spacingY, primary.spacingY);
}

TEST_F(RecordReadingTest, AlternateObjectFillsTheAlternateRecordOnly)
{
    SFDicomFile::Ptr file = load("ct.dcm");
    ImageParam fromFile;
    fromFile.readFromDicom(*file, 0, false);

    ImageInfo image(study.get(), false, false);
    image.setAlternateDicomFile(file.get());
    EXPECT_FALSE(image.isDicomFilePrimary());
    ASSERT_NE(image.getAlternateParam(), nullptr);
    EXPECT_DOUBLE_EQ(image.getAlternateParam()->spacingX, fromFile.spacingX);
    EXPECT_DOUBLE_EQ(image.getAlternateParam()->spacingY, fromFile.spacingY);
    EXPECT_DOUBLE_EQ(image.getAlternateParam()->rescaleOffset, fromFile.rescaleOffset);
    // The image's own record is not read from an alternate object.
    ASSERT_NE(fromFile.rescaleOffset, 0.0);
    EXPECT_TRUE(image.getPrimaryParam() == nullptr || image.getPrimaryParam()->rescaleOffset == 0.0);
}

TEST_F(RecordReadingTest, MammographyViewFromTheFile)
{
    std::ifstream in(std::string(testSourceDir()) + "/tests/settings/profile/data/MammoCommon.ini");
    std::stringstream text;
    text << in.rdbuf();
    IniFileManager ini;
    loadIni(ini, text.str());
    MammoParam::loadSettings(ini);
    const std::string file = (*folder / "mg.dcm").string();
    const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) +
                                "/tests/model/scripts/make_mammo.py " + file +
                                " MG R-10226 R R-102D7,R-102D6 'ORIGINAL\\PRIMARY' X '' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto image = readImage("mg.dcm");
    EXPECT_EQ(image->getAttr(ImageAttr::ViewPosition), "MLO");
    EXPECT_EQ(image->getAttr(ImageAttr::Laterality), "R");
    EXPECT_EQ(image->getAttr(ImageAttr::ViewModifiers), "R-102D7,R-102D6");
    EXPECT_EQ(image->getMammoLaterality(), 0);
    EXPECT_EQ(image->getMammoViewLabel(), "MLO-R:Spot,Mag");
}

} // namespace

namespace {

TEST(ImageParamRescale, SlopeAndInterceptTexts)
{
    struct Case {
        const char* intercept;
        const char* slope;
        const char* bits;
        double offset;
        double scale;
    };
    const Case cases[] = {
        {"-1024 ", "1", "16", 1024, 1}, {"", "0", "16", 0, 1},    {"", "1.0E-6", "16", 0, 1},
        {"abc", "2", "16", 0, 2},       {"-1024", "2", "8", 0, 1}, {"10", "-3", "16", -10, 1},
    };
    CTagDic dictionary;
    dictionary.loadResource(CTagDic::kTextResourceId);
    for (const Case& c : cases) {
        SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
        file->setStringByDictionary(tag::BitsAllocated, c.bits);
        file->setStringByDictionary(tag::PhotometricInterpretation, "MONOCHROME2");
        if (*c.intercept)
            file->setStringByDictionary(tag::RescaleIntercept, c.intercept);
        file->setStringByDictionary(tag::RescaleSlope, c.slope);
        ImageParam param;
        param.readFromDicom(*file, 0, false);
        EXPECT_DOUBLE_EQ(param.rescaleOffset, c.offset) << c.intercept << " " << c.slope << " " << c.bits;
        EXPECT_DOUBLE_EQ(param.rescaleSlope, c.scale) << c.intercept << " " << c.slope << " " << c.bits;
    }
}

} // namespace

namespace {

QSize sideBitmapSeen;
int sideBitmapCalls = 0;

bool noteSideBitmap(ImageInfo&, const QImage& picture)
{
    ++sideBitmapCalls;
    sideBitmapSeen = picture.size();
    return false;  // the bitmap class lives in the windows layer
}

TEST(SideBitmap, PictureBesideTheImageFile)
{
    TempDir dir;
    QImage(3, 2, QImage::Format_RGB32).save(QString::fromStdString((dir / "a.bmp").string()), "BMP");
    dir.write("broken.bmp", "BM not a bitmap");
    // A header claiming 60000 x 60000 pixels of 32 bits.
    std::string huge = "BM";
    const auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            huge += char((v >> (8 * i)) & 0xFF);
    };
    le32(54), le32(0), le32(54), le32(40), le32(60000), le32(60000);
    huge += std::string("\x01\x00\x20\x00", 4);
    le32(0), le32(0), le32(0), le32(0), le32(0), le32(0);
    dir.write("huge.bmp", huge);
    ImageInfo::setSideBitmapHandler(&noteSideBitmap);

    const struct {
        const char* image;
        bool called;
    } cases[] = {{"", false}, {"a.dcm", true}, {"missing.dcm", false}, {"broken.dcm", false}, {"huge.dcm", false}};
    for (const auto& c : cases) {
        sideBitmapCalls = 0;
        ImageInfo record(nullptr, false, false);
        if (*c.image)
            record.setDicomPath((dir / c.image).string());
        EXPECT_FALSE(record.loadSideBitmap()) << c.image;
        EXPECT_TRUE(record.hasSideBitmapFailed()) << c.image;
        EXPECT_EQ(sideBitmapCalls, c.called ? 1 : 0) << c.image;
    }
    EXPECT_EQ(sideBitmapSeen, QSize(3, 2));
    ImageInfo::setSideBitmapHandler(nullptr);
}

} // namespace
