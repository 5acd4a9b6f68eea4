// Image records exported as DICOM objects, checked by independent readers:
// pydicom for values, pixels and plane geometry, DCMTK's decoders for the
// compressed outputs and dciodvfy for new errors; secondary captures; the
// media index row read back by the index reader.

#include "TempDir.h"
#include "TestSource.h"

#include "annotation/AntDrawContext.h"
#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "annotation/ImageShutter.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "dicom/UIDCreator.h"
#include "image/VMkImage.h"
#include "model/ImageDicomConvUtil.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/IniFileMap.h"
#include "util/Messages.h"
#include "util/NamedBuffer.h"
#include "util/TextUtil.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A filled white square in image coordinates: enough to mark the covered
// pixels of a burn-in.
class SquareShape : public AntObject {
public:
    SquareShape(int x, int y, int side) : AntObject("test_square"), x(x), y(y), side(side) {}
    void draw(const AntDrawContext& context) const override
    {
        context.dc->fillRect(x, y, side, side, Qt::white);
    }
    int x, y, side;
};

struct Source {
    std::unique_ptr<StudyInfo> study;
    SeriesInfo* series = nullptr;
    ImageInfo* image = nullptr;
    SFDicomFile::Ptr file;
};

class ImageExport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        util::initMessageTable("en");
        folder = new TempDir();
        made = std::system(("/usr/bin/python3 " + script("make_export.py") + " " + folder->path().string()).c_str()) == 0;
        UIDCreator::instance().initialize(UIDCreator::kDefaultHospitalCode, UIDCreator::kDefaultTerminalId,
                                          UIDCreator::kDefaultProductNumber, {});
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(made); }

    static std::string script(const char* name) { return std::string(testSourceDir()) + "/tests/model/export/" + name; }
    static fs::path fixture(const std::string& name) { return *folder / (name + ".dcm"); }

    Source open(const std::string& name, int sourceKind, bool keepFramesTogether = true)
    {
        Source s;
        s.file = SFDicomFile::create(&dictionary);
        EXPECT_TRUE(s.file->loadFile(fixture(name), false, "", nullptr, nullptr)) << name;
        s.study = std::make_unique<StudyInfo>(sourceKind);
        ImageDicomConvUtil::readStudyRecord(*s.file, *s.study);
        s.series = new SeriesInfo(s.study.get(), false);
        s.study->addChild(s.series);
        ImageDicomConvUtil::readSeriesRecord(*s.file, *s.series);
        s.image = new ImageInfo(s.study.get(), false, false);
        ImageDicomConvUtil::readImageRecord(*s.file, s.series, *s.image, keepFramesTogether);
        EXPECT_TRUE(s.image->createPixelImage(nullptr, nullptr, 0)) << name << ": " << s.image->getImageErrorText();
        // Edits made in the program.
        s.study->setValueString(4, "");
        s.study->setValueString(7, "");
        s.study->setValueString(6, "New Name");
        s.study->setValueString(1, "NEW1");
        s.study->setValueString(10, "a comment");
        return s;
    }

    fs::path write(SFDicomFile& file, const std::string& name)
    {
        const fs::path path = *folder / ("out_" + name + ".dcm");
        EXPECT_TRUE(file.save(path, false)) << file.getLastError();
        return path;
    }

    fs::path exportOf(ImageInfo& image, const std::string& name, int byteOrder = 1, bool toMonochrome2 = false,
                      bool asSecondaryCapture = false)
    {
        SFDicomFile::Ptr out = SFDicomFile::create(&dictionary);
        EXPECT_TRUE(ImageDicomConvUtil::save(nullptr, *out, byteOrder, image, toMonochrome2, asSecondaryCapture,
                                             nullptr, false, true, "", 0));
        return write(*out, name);
    }

    static int check(const std::string& arguments)
    {
        return std::system(("/usr/bin/python3 " + script("check_export.py") + " " + arguments).c_str());
    }

    static inline TempDir* folder = nullptr;
    static inline bool made = false;
    CTagDic dictionary;
};

TEST_F(ImageExport, EverySourceSyntaxWithAndWithoutForcedReencoding)
{
    const struct {
        const char* source;
        const char* reference;
        bool force;
        const char* syntax;
    } cases[] = {
        {"ct16s", "ct16s", false, "1.2.840.10008.1.2.1"},
        {"mr12", "mr12", false, "1.2.840.10008.1.2.1"},
        {"mono8", "mono8", false, "1.2.840.10008.1.2.1"},
        {"rgb", "rgb", false, "1.2.840.10008.1.2.1"},
        {"ct16s_rle", "ct16s", false, "1.2.840.10008.1.2.1"},
        {"ct16s_jpeg", "ct16s", false, "1.2.840.10008.1.2.4.70"},
        {"ct16s_jpeg", "ct16s", true, "1.2.840.10008.1.2.1"},
        {"mr12_jpls", "mr12", false, "1.2.840.10008.1.2.4.80"},
        {"mr12_jpls", "mr12", true, "1.2.840.10008.1.2.1"},
        {"mono8_jpeg", "mono8_jpeg", false, "1.2.840.10008.1.2.4.70"},
        {"mono8_jpeg", "mono8_jpeg", true, "1.2.840.10008.1.2.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.force ? " forced" : ""));
        Source s = open(c.source, StudyInfo::kSourceMedia);
        s.image->exportState().forceReencode = c.force;
        const fs::path out = exportOf(*s.image, std::string(c.source) + (c.force ? "_forced" : ""));
        EXPECT_EQ(check("values " + out.string() + " TransferSyntaxUID=" + c.syntax +
                        " PatientName=New^Name PatientID=NEW1 PatientComments='a comment' StudyID=1"),
                  0);
        EXPECT_EQ(check("pixels " + out.string() + " " + fixture(c.reference).string()), 0);
        EXPECT_EQ(check("dciodvfy " + out.string() + " " + fixture(c.source).string()), 0);
    }
}

TEST_F(ImageExport, BigEndianOutputSwapsWordsAndLeavesBytes)
{
    for (const char* name : {"ct16s", "mono8"}) {
        SCOPED_TRACE(name);
        Source s = open(name, StudyInfo::kSourceMedia);
        const fs::path out = exportOf(*s.image, std::string(name) + "_big", 2);
        EXPECT_EQ(check("values " + out.string() + " TransferSyntaxUID=1.2.840.10008.1.2.2"), 0);
        EXPECT_EQ(check("pixels " + out.string() + " " + fixture(name).string()), 0);
    }
}

TEST_F(ImageExport, MonochromeOneBecomesMonochromeTwoInverted)
{
    Source s = open("mono1_12", StudyInfo::kSourceMedia);
    s.image->exportState().forceReencode = true;
    double width = 0, centre = 0;
    s.image->getWindow(width, centre);
    const fs::path out = exportOf(*s.image, "mono1_inverted", 1, true);
    EXPECT_EQ(check("values " + out.string() + " PhotometricInterpretation=MONOCHROME2 HighBit=11"), 0);
    EXPECT_EQ(check("pixels " + out.string() + " " + fixture("mono1_12").string() + " 12"), 0);
    SFDicomFile::Ptr read = SFDicomFile::create(&dictionary);
    ASSERT_TRUE(read->loadFile(out, false, "", nullptr, nullptr));
    EXPECT_DOUBLE_EQ(read->getDouble(tag::WindowCenter), 4095 - centre);
}

TEST_F(ImageExport, SecondaryCaptureGetsItsOwnInstanceAndLosesEveryOverlay)
{
    Source s = open("overlays", StudyInfo::kSourceMedia);
    const std::string sourceUid = s.image->getAttr(ImageAttr::SopInstanceUid);
    const fs::path out = exportOf(*s.image, "overlays_sc", 1, false, true);
    EXPECT_EQ(check("values " + out.string() + " SOPClassUID=1.2.840.10008.5.1.4.1.1.7 0x60000010=ABSENT "
                                               "0x60040010=ABSENT 0x60043000=ABSENT"),
              0);
    SFDicomFile::Ptr read = SFDicomFile::create(&dictionary);
    ASSERT_TRUE(read->loadFile(out, false, "", nullptr, nullptr));
    const std::string uid = util::trim(read->getString(tag::SOPInstanceUID));
    EXPECT_FALSE(uid.empty());
    EXPECT_NE(uid, sourceUid);
    EXPECT_TRUE(UIDCreator::isValidUID(uid));
    EXPECT_EQ(util::trim(read->getString(0x0008, 0x1150)), "1.2.840.10008.5.1.4.1.1.2");
}

TEST_F(ImageExport, DisplayedGeometryKeepsThePatientPositionOfEveryPixel)
{
    const struct {
        int angle;
        bool flip;
        bool crop;
    } cases[] = {
        {0, true, false},  {90, false, false}, {90, true, false}, {180, false, false}, {180, true, false},
        {270, false, false}, {270, true, false}, {90, false, true}, {270, true, true}, {0, false, true},
    };
    for (const auto& c : cases) {
        const std::string name = "turn" + std::to_string(c.angle) + (c.flip ? "f" : "") + (c.crop ? "c" : "");
        SCOPED_TRACE(name);
        Source s = open("ct16s", StudyInfo::kSourceStandIn);
        s.image->setRotation(c.angle, c.flip);
        if (c.crop) {
            s.image->exportState().cropEnabled = true;
            s.image->exportState().crop = RECT{1, 0, 4, 6};  // displayed coordinates
        }
        const fs::path out = exportOf(*s.image, name);
        EXPECT_EQ(check("positions " + out.string() + " " + fixture("ct16s").string()), 0);
        if (c.crop) {
            SFDicomFile::Ptr read = SFDicomFile::create(&dictionary);
            ASSERT_TRUE(read->loadFile(out, false, "", nullptr, nullptr));
            EXPECT_EQ(read->getInt(tag::Columns), 3);
        }
    }
}

TEST_F(ImageExport, TomosynthesisFramesTakeTheGeometryOfTheirImages)
{
    {
        // The series holds one record for three frames: no image for frames
        // 1 and 2, and the conversion fails instead of reading past it.
        Source s = open("bto", StudyInfo::kSourceStandIn, true);
        s.image->setRotation(180, false);
        SFDicomFile::Ptr out = SFDicomFile::create(&dictionary);
        EXPECT_FALSE(ImageDicomConvUtil::save(nullptr, *out, 1, *s.image, false, false, nullptr, false, false, "", 0));
    }
    Source s = open("bto", StudyInfo::kSourceStandIn, false);
    ASSERT_EQ(s.series->getImageCount(), 3);
    for (int i = 0; i < 3; ++i)
        s.series->getImage(i)->setRotation(180, false);
    const fs::path out = exportOf(*s.image, "bto_turned");
    EXPECT_EQ(check("tomosynthesis " + out.string() + " " + fixture("bto").string()), 0);
}

TEST_F(ImageExport, TransformGeometryAgreesWithThePixelCopy)
{
    // The stored grid 3 x 2 with unit steps along x and y.
    const ImagePlaneTransform plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
    const struct {
        int angle;
        bool flip;
        dPoint position, row, column;
    } cases[] = {
        {90, false, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}},  {270, false, {2, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
        {90, true, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}},    {180, false, {2, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
        {180, true, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}},  {270, true, {2, 1, 0}, {0, -1, 0}, {-1, 0, 0}},
        {0, true, {2, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + (c.flip ? " flipped" : ""));
        dPoint position{9, 9, 9}, row, column;
        ImageDicomConvUtil::transformGeometry(3, 2, c.angle, c.flip, plane, position, row, column);
        EXPECT_EQ(std::tuple(position.x, position.y), std::tuple(c.position.x, c.position.y));
        EXPECT_EQ(std::tuple(row.x, row.y), std::tuple(c.row.x, c.row.y));
        EXPECT_EQ(std::tuple(column.x, column.y), std::tuple(c.column.x, c.column.y));
    }
    dPoint position{9, 9, 9}, row{1, 2, 3}, column{4, 5, 6};
    ImageDicomConvUtil::transformGeometry(3, 2, 0, false, plane, position, row, column);
    EXPECT_EQ(position.x, 9);
    EXPECT_EQ(row.y, 2);
}

TEST_F(ImageExport, BurntInAnnotationsTakeTheWindowTopAndClip)
{
    // A white square over pixels (1..2, 1..2): the top of the window in
    // stored units, clipped at -32766 for signed images.
    const struct {
        const char* source;
        double width, centre;
        int expected;
    } cases[] = {
        {"mono8", 256, 128, 255},
        {"mr12", 400, 40, 240},
        {"ct16s", 400, 40, 240},
        {"ct16s", 10, -40000, -32766},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.centre));
        Source s = open(c.source, StudyInfo::kSourceStandIn);
        s.image->setWindow(c.width, c.centre);
        s.image->getAnnotation(true)->add(std::make_unique<SquareShape>(1, 1, 2));
        util::NamedBuffer buffer;
        ASSERT_TRUE(ImageDicomConvUtil::renderImage(nullptr, buffer, *s.image, false, false, 0));
        const VMkImage* pixels = s.image->getPixelImage();
        const int w = pixels->getWidth();
        const auto at = [&](int x, int y) -> int {
            if (pixels->getBitsAllocated() == 8)
                return buffer.data()[y * w + x];
            std::int16_t v;
            std::memcpy(&v, buffer.data() + 2 * (y * w + x), 2);
            return pixels->getIsSigned() ? v : std::uint16_t(v);
        };
        EXPECT_EQ(at(1, 1), c.expected);
        EXPECT_EQ(at(2, 2), c.expected);
        EXPECT_EQ(at(0, 0), int(pixels->getStoredValue(0, 0, 0)));
        EXPECT_EQ(at(3, 3), int(pixels->getStoredValue(3, 3, 0)));
    }
}

TEST_F(ImageExport, ThreeFramesInOnePixelDataElement)
{
    Source s = open("multi", StudyInfo::kSourceMedia);
    SFDicomFile::Ptr out = SFDicomFile::create(&dictionary);
    std::string error;
    ASSERT_TRUE(s.image->exportDicom(nullptr, *out, 1, 0, false, false, 0, false, error)) << error;
    const fs::path path = write(*out, "multi");
    EXPECT_EQ(check("values " + path.string() + " NumberOfFrames=3"), 0);
    EXPECT_EQ(check("pixels " + path.string() + " " + fixture("multi").string()), 0);
}

TEST_F(ImageExport, ExportCopyIsAtMagnifyOneAndTheRecordKeepsItsZoom)
{
    Source s = open("ct16s", StudyInfo::kSourceMedia);
    s.image->setZoom(0, 3.0, false);
    s.image->setPan(5, 7, 3.0);
    s.image->exportState().writesPatientComments = false;
    SFDicomFile::Ptr out = SFDicomFile::create(&dictionary);
    std::string error;
    ASSERT_TRUE(s.image->exportDicom(nullptr, *out, -1, 0, false, true, 0, false, error)) << error;
    EXPECT_DOUBLE_EQ(s.image->getZoomFactor(), 3.0);
    double x = 0, y = 0, scale = 0;
    s.image->getStoredPan(x, y, scale);
    EXPECT_EQ(x, 5);
    EXPECT_TRUE(ImageDicomConvUtil::getWritePatientComments());
    EXPECT_EQ(out->find(0x0010, 0x4000), nullptr);
    // The pixel spacing written is that of magnify 1.
    EXPECT_EQ(util::trim(out->getString(tag::PixelSpacing)), "0.7\\0.5");
}

TEST_F(ImageExport, PatientCommentsSwitchIsPerThread)
{
    ImageDicomConvUtil::setWritePatientComments(false);
    bool other = false;
    std::thread([&] { other = ImageDicomConvUtil::getWritePatientComments(); }).join();
    EXPECT_TRUE(other);
    EXPECT_FALSE(ImageDicomConvUtil::getWritePatientComments());
    ImageDicomConvUtil::setWritePatientComments(true);
}

TEST_F(ImageExport, ShutterIsWrittenAsRowThenColumn)
{
    Source s = open("ct16s", StudyInfo::kSourceMedia);
    auto shutter = std::make_unique<ImageShutter>("CIRCULAR");
    shutter->setKey("CENTER", "80\\100");
    shutter->setKey("RADIUS", "50");
    s.image->setShutter(std::move(shutter));
    const fs::path out = exportOf(*s.image, "shutter");
    EXPECT_EQ(check("values " + out.string() + " ShutterShape=CIRCULAR 0x00181610=80/100 RadiusOfCircularShutter=50"),
              0);
}

TEST_F(ImageExport, SecondaryCaptureBuildersPassTheValidator)
{
    Source s = open("ct16s", StudyInfo::kSourceMedia);
    s.study->setValueString(13, "2020/01/02");
    const SIZE size = s.image->getImageSize(true);
    util::NamedBuffer picture;
    ASSERT_TRUE(picture.allocate(std::size_t(size.cx) * size.cy * 3, true));
    auto shutter = std::make_unique<ImageShutter>("CIRCULAR");
    shutter->setKey("CENTER", "64\\120");
    shutter->setKey("RADIUS", "30");
    s.image->setShutter(std::move(shutter));

    SFDicomFile::Ptr built = SFDicomFile::create(&dictionary);
    ASSERT_TRUE(buildSecondaryCaptureFromImage(*s.image, picture, "", 1, *built));
    const fs::path a = write(*built, "sc_built");
    EXPECT_EQ(check("dciodvfy " + a.string() + " " + fixture("ct16s").string()), 0);
    EXPECT_EQ(check("values " + a.string() + " StudyDate=20200102 0x00181610=64/120 RadiusOfCircularShutter=30 "
                                             "PixelSpacing=0.7/0.5"),
              0);

    SFDicomFile::Ptr flat = SFDicomFile::create(&dictionary);
    ASSERT_TRUE(buildSecondaryCapture(*s.image, picture, size.cx, size.cy, {0, 0, 0}, 0, 0.5, "", 0, *flat));
    const fs::path b = write(*flat, "sc_flat");
    EXPECT_EQ(check("dciodvfy " + b.string() + " " + fixture("ct16s").string()), 0);
    EXPECT_EQ(check("values " + b.string() + " PixelSpacing=ABSENT ShutterShape=ABSENT"), 0);

    SFDicomFile::Ptr direct = SFDicomFile::create(&dictionary);
    direct->assign(*s.file, false);
    util::NamedBuffer grey;
    ASSERT_TRUE(grey.allocate(std::size_t(size.cx) * size.cy * 2, true));
    ASSERT_TRUE(ImageDicomConvUtil::createSecondaryCapture(*direct, *s.image, grey, size.cx, size.cy, 1));
    const fs::path c = write(*direct, "sc_direct");
    EXPECT_EQ(check("values " + c.string() + " PixelRepresentation=1 HighBit=15 SOPClassUID=1.2.840.10008.5.1.4.1.1.7"),
              0);
    EXPECT_EQ(check("dciodvfy " + c.string() + " " + fixture("ct16s").string()), 0);
    for (const fs::path& p : {a, b, c}) {
        SFDicomFile::Ptr read = SFDicomFile::create(&dictionary);
        ASSERT_TRUE(read->loadFile(p, false, "", nullptr, nullptr));
        EXPECT_NE(util::trim(read->getString(tag::SOPInstanceUID)), s.image->getAttr(ImageAttr::SopInstanceUid));
    }
}

TEST_F(ImageExport, IndexRowsReadBackWithFortyFields)
{
    Source s = open("ct16s", StudyInfo::kSourceMedia);
    s.study->setValueString(0, "STUDYKEY");
    s.image->setAttrString(ImageAttr::ImageComments, "one, two\nthree");
    s.image->setAttrString(ImageAttr::ProtocolName, "p,q");
    IniFileMap index;
    ASSERT_TRUE(s.image->writeIndexRow(index, "file,with\nbreak"));
    const std::string uid = s.image->getAttr(ImageAttr::SopInstanceUid);
    const std::string row = index.getValue("STUDYKEY", uid, "");
    EXPECT_EQ(util::splitString(row, ",").size(), 40u);
    EXPECT_TRUE(util::splitString(row, ",")[35].empty());

    ImageInfo read(s.study.get(), false, false);
    ASSERT_TRUE(read.readFromIni(index, uid));
    EXPECT_EQ(read.getAttr(ImageAttr::ImageComments), "one, two\nthree");
    EXPECT_EQ(read.getAttr(ImageAttr::ProtocolName), "p,q");
    EXPECT_EQ(read.getFileBaseName(false), "file,with\nbreak");
    EXPECT_EQ(read.getFrameCount(), 1);

    s.image->setFrameCount(12);
    s.image->setFileBaseName("base");
    ASSERT_TRUE(s.image->writeIndexRow(index, ""));
    const std::vector<std::string> fields = util::splitString(index.getValue("STUDYKEY", uid, ""), ",");
    ASSERT_EQ(fields.size(), 40u);
    EXPECT_EQ(fields[35], "12");
    EXPECT_EQ(fields[36], "base");
    ImageInfo twelve(s.study.get(), false, false);
    ASSERT_TRUE(twelve.readFromIni(index, uid));
    EXPECT_EQ(twelve.getFrameCount(), 12);

    ImageInfo orphan(nullptr, false, false);
    IniFileMap untouched;
    EXPECT_FALSE(orphan.writeIndexRow(untouched, "x"));
}

TEST_F(ImageExport, AddFramesToSeriesAppendsCopies)
{
    Source s = open("ct16s", StudyInfo::kSourceMedia);
    ImageInfoList frames(false);
    std::unique_ptr<ImageInfo> a(s.image->createFrameRecord(1)), b(s.image->createFrameRecord(2));
    frames.add(a.get());
    frames.add(b.get());
    const int before = s.series->getImageCount();
    EXPECT_TRUE(s.image->addFramesToSeries(frames));
    EXPECT_EQ(s.series->getImageCount(), before + 2);
    EXPECT_NE(s.series->getImage(before), a.get());

    ImageInfo lost(s.study.get(), false, false);
    lost.setAttrString(ImageAttr::SeriesInstanceUid, "9.9.9");
    EXPECT_FALSE(lost.addFramesToSeries(frames));
}

TEST_F(ImageExport, OptionsComeFromTheDicomOutSection)
{
    IniFileMap settings;
    settings.setValue("DICOMOUT", "8bitPixelRepresentation", "false");
    settings.setValue("DICOMOUT", "INSTITUTIONNAME", "true");
    ImageDicomConvUtil::loadOptions(settings);
    EXPECT_FALSE(ImageDicomConvUtil::getOptions().use8bitPixelRepresentation);
    EXPECT_TRUE(ImageDicomConvUtil::getOptions().writeInstitutionName);
    Source s = open("mono8", StudyInfo::kSourceMedia);
    s.image->exportState().forceReencode = true;
    s.study->setValueString(33, "North\\Wing");
    const fs::path out = exportOf(*s.image, "mono8_options");
    ImageDicomConvUtil::setOptions(DicomOutOptions{});
    EXPECT_EQ(check("values " + out.string() + " PixelRepresentation=ABSENT InstitutionName='North Wing'"), 0);
}

} // namespace
