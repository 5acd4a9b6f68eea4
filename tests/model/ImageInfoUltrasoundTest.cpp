// Ultrasound regions read from a pydicom-made file
// (tests/model/scripts/make_us.py), the calibration echo measurements take
// from them, manual calibration, and the pairing of the left-ventricle
// outlines of one series.

#include "SeriesTestSupport.h"
#include "StudyTestSupport.h"
#include "TempDir.h"
#include "TestSource.h"

#include "annotation/Annotation.h"
#include "annotation/QlvOutline.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr const char* kUltrasound = "1.2.840.10008.5.1.4.1.1.6.1";

class FakeOutline : public QlvOutline {
public:
    FakeOutline(const std::string& type, double value) : QlvOutline(type), value(value) {}
    std::unique_ptr<AntObject> clone() const override { return std::make_unique<FakeOutline>(*this); }
    void bindImage(const std::string& uid, int position) override { boundUid = uid, boundPosition = position; }
    double valueFor(const ImageInfo&) const override { return value; }
    void setPartnerValue(double v) override { partnerValue = v; }
    void recompute(const ImageInfo& image) override { recomputedOn = &image; }
    void refresh() override { ++refreshes; }

    double value;
    std::string boundUid;
    int boundPosition = -1;
    double partnerValue = -1;
    const ImageInfo* recomputedOn = nullptr;
    int refreshes = 0;
};

} // namespace

class ImageInfoUltrasoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir / "us.dcm";
        const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) +
                                    "/tests/model/scripts/make_us.py " + path.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        file = SFDicomFile::create(&dictionary);
        ASSERT_TRUE(file->loadFile(path, true, "", nullptr, nullptr)) << file->getLastError();
        record = std::make_unique<ImageInfo>(nullptr, false, false);
        record->setDicomFile(file.get(), true);
        record->setAttr(ImageAttr::SopClassUid, kUltrasound);
    }

    CTagDic dictionary;
    TempDir dir;
    std::filesystem::path path;
    SFDicomFile::Ptr file;
    std::unique_ptr<ImageInfo> record;
};

TEST_F(ImageInfoUltrasoundTest, RegionsFromTheFile)
{
    record->readEchoRegions();
    const auto& regions = record->getEchoRegions();
    ASSERT_EQ(regions.size(), 4u) << "the region without units is skipped";
    EXPECT_DOUBLE_EQ(regions[0].lengthX, 0.02);
    EXPECT_DOUBLE_EQ(regions[0].lengthY, 0.03);
    EXPECT_DOUBLE_EQ(regions[1].lengthX, 0.03) << "X without units takes the Y length";
    EXPECT_DOUBLE_EQ(regions[1].lengthY, 0.03);
    EXPECT_EQ(regions[2].spatialFormat, 2);
    EXPECT_DOUBLE_EQ(regions[3].timeDelta, 0.005);
    EXPECT_DOUBLE_EQ(regions[3].speedDelta, 1.5);
    EXPECT_EQ(regions[3].lengthX, 0);
    EXPECT_EQ((std::array<int, 4>{regions[3].minX, regions[3].minY, regions[3].maxX, regions[3].maxY}),
              (std::array<int, 4>{100, 80, 200, 160}));
    EXPECT_EQ(record->getEchoRegionFormat(POINT{150, 10}), 2);
    EXPECT_EQ(record->getEchoRegionFormat(POINT{150, 190}), 0);
    // Reading again appends.
    record->readEchoRegions();
    EXPECT_EQ(record->getEchoRegions().size(), 8u);
    record->clearEchoRegions();
    EXPECT_TRUE(record->getEchoRegions().empty());
}

TEST_F(ImageInfoUltrasoundTest, CalibrationByKindAndPlace)
{
    record->readEchoRegions();
    struct Case {
        const char* name;
        int x, y, kind;
        bool result;
        double cx, cy;
    };
    const Case cases[] = {
        {"distance", 10, 10, 73, true, 0.02, 0.03},
        {"distance, Y only", 10, 90, 73, true, 0.03, 0.03},
        {"right edge lies outside", 100, 10, 73, true, 0.01, 0.01},  // the M-mode region's left edge
        {"bottom edge lies outside", 10, 80, 73, true, 0.03, 0.03},
        {"outside every region", 199, 199, 73, true, 0, 0},
        {"end-diastolic in M-mode", 150, 10, 77, false, 0, 0},
        {"end-systolic in M-mode", 150, 10, 78, false, 0, 0},
        {"perimeter in M-mode", 150, 10, 81, false, 0, 0},
        {"end-diastolic in 2-D", 10, 10, 77, true, 0.02, 0.03},
        {"time", 150, 90, 74, true, 0.005, 0.005},
        {"speed", 150, 90, 75, true, 1.5, 1.5},
        {"acceleration", 150, 90, 76, true, 0.005, 1.5},
        {"Doppler", 150, 90, 79, true, 0.005, 1.5},
        {"E/A", 150, 90, 80, true, 0.005, 1.5},
        {"Doppler where there is no time", 10, 10, 79, false, 0, 0},
        {"unknown kind", 10, 10, 12, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record->getImageParam()->calibratedSpacingX = record->getImageParam()->calibratedSpacingY = 9;
        EXPECT_EQ(record->doEchoCalibration(c.x, c.y, c.kind, nullptr), c.result);
        EXPECT_DOUBLE_EQ(record->getImageParam()->calibratedSpacingX, c.cx);
        EXPECT_DOUBLE_EQ(record->getImageParam()->calibratedSpacingY, c.cy);
    }
    ImageInfo none(nullptr, false, false);
    EXPECT_FALSE(none.doEchoCalibration(1, 1, 73, nullptr));
}

TEST(ImageInfoUltrasound, ManualCalibration)
{
    ImageInfo r(nullptr, false, false);
    r.setPixelImage(VMkImage::create(1, {.size = {120, 90}}, PixelCompression::Native, {}).release());
    EchoRegion written = r.addManualEchoRegion(2, 0.1, 0.2, 0.3, true);
    ASSERT_EQ(r.getEchoRegions().size(), 1u) << "replace without regions appends";
    EXPECT_EQ(written.lengthX, 0.1);
    EXPECT_EQ(written.lengthY, 0.1);
    EXPECT_EQ(written.timeDelta, 0.2);
    EXPECT_EQ(written.speedDelta, 0);
    EXPECT_EQ(written.spatialFormat, 2);
    EXPECT_EQ(written.maxX, 120);
    EXPECT_EQ(written.maxY, 90);
    r.addManualEchoRegion(3, 0.1, 0.2, 0.3, true);
    ASSERT_EQ(r.getEchoRegions().size(), 1u);
    EXPECT_EQ(r.getEchoRegions()[0].speedDelta, 0.3);
    EXPECT_EQ(r.getEchoRegions()[0].lengthX, 0);
    r.addManualEchoRegion(1, 0.4, 0, 0, false);
    ASSERT_EQ(r.getEchoRegions().size(), 2u);
    double a = 0, b = 0, c = 0;
    r.getEchoRegions()[0].getCalibrationValue(a, b, c, 3, true);
    EXPECT_EQ(a, 0.3);
    r.getEchoRegions()[0].getCalibrationValue(a, b, c, 3, false);
    EXPECT_EQ(a, 0.2);
}

TEST(ImageInfoUltrasound, OutlinesOfOneSeriesArePaired)
{
    auto study = makeStudy(3, {{12, "1.2.3"}});
    ImageSpec ed, es, third;
    ed.sop = "1.1", es.sop = "1.2", third.sop = "1.3";
    SeriesInfo* series = addSeries(*study, {ed, es, third});
    ImageInfo* edImage = series->getImage(0);
    ImageInfo* esImage = series->getImage(1);
    ImageInfo* thirdImage = series->getImage(2);
    for (ImageInfo* image : {edImage, esImage, thirdImage})
        image->setAttr(ImageAttr::SopClassUid, kUltrasound);

    EXPECT_TRUE(edImage->acceptsAnnotationType("line"));
    EXPECT_TRUE(edImage->acceptsAnnotationType("qlv_ed"));
    auto* edOutline = new FakeOutline("qlv_ed", 120);
    edImage->getAnnotation(true)->add(std::unique_ptr<AntObject>(edOutline));
    edImage->linkQlvFreeline(*edOutline);
    EXPECT_EQ(edOutline->boundUid, "1.1");
    EXPECT_EQ(edOutline->recomputedOn, edImage);
    EXPECT_FALSE(edImage->isQlvPaired()) << "no partner yet";
    EXPECT_NE(series->getLVPhaseImage("qlv_ed"), nullptr);

    EXPECT_FALSE(esImage->acceptsAnnotationType("qlv_ed")) << "one end-diastolic outline per series";
    EXPECT_TRUE(esImage->acceptsAnnotationType("qlv_es"));
    auto* esOutline = new FakeOutline("qlv_es", 45);
    esImage->getAnnotation(true)->add(std::unique_ptr<AntObject>(esOutline));
    esImage->linkQlvFreeline(*esOutline);
    EXPECT_TRUE(esImage->isQlvPaired());
    EXPECT_EQ(edOutline->partnerValue, 45);
    EXPECT_EQ(edOutline->recomputedOn, edImage);
    EXPECT_GE(edOutline->refreshes, 2);
    EXPECT_EQ(esOutline->refreshes, 1);

    // A side file of the third image with a second end-diastolic outline:
    // that section is skipped, the others load.
    IniFileManager ini;
    ini.setValue("ANNOTATION", "COUNT", "2");
    ini.setValue("ANT:1", "TYPE", "qlv_ed");
    ini.setValue("ANT:2", "TYPE", "line");
    thirdImage->loadAnnotations(ini);
    ASSERT_NE(thirdImage->getAnnotation(false), nullptr);
    ASSERT_EQ(thirdImage->getAnnotation(false)->getCount(), 1);
    EXPECT_EQ(thirdImage->getAnnotation(false)->getAt(0)->getTypeName(), "line");

    // An image outside any series declines both outlines.
    ImageInfo alone(nullptr, false, false);
    EXPECT_FALSE(alone.acceptsAnnotationType("qlv_es"));
    EXPECT_TRUE(alone.acceptsAnnotationType("angle"));
}

TEST_F(ImageInfoUltrasoundTest, ServerImagesLinkTheirOutlinesWhenTheRegionsAreRead)
{
    for (bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed);
        auto study = makeStudy(1, {{12, "1.2.3"}});
        ImageSpec spec;
        spec.sop = "1.9";
        SeriesInfo* series = addSeries(*study, {spec});
        ImageInfo* image = series->getImage(0);
        image->setDicomFile(file.get(), true);
        image->setAttr(ImageAttr::SopClassUid, kUltrasound);
        image->setSuppressQlvLink(suppressed);
        auto* outline = new FakeOutline("qlv_es", 30);
        image->getAnnotation(true)->add(std::unique_ptr<AntObject>(outline));
        image->readEchoRegions();
        EXPECT_EQ(outline->boundUid.empty(), suppressed);
        EXPECT_EQ(series->getLVPhaseImage("qlv_es") == nullptr, suppressed);
        if (!suppressed) {
            EXPECT_EQ(outline->boundUid, image->getAttr(ImageAttr::SopInstanceUid));
            EXPECT_EQ(outline->getImage(), image);
        }
    }
}

TEST_F(ImageInfoUltrasoundTest, CalibrationIsLoggedWithItsRegion)
{
    util::selectMessageTable("en");
    record->readEchoRegions();
    Logger log(Logger::kDebug, (dir / "log").c_str(), "echo", 0);
    EXPECT_TRUE(record->doEchoCalibration(150, 90, 79, &log));
    EXPECT_TRUE(record->doEchoCalibration(150, 90, 80, &log));
    EXPECT_TRUE(record->doEchoCalibration(199, 199, 73, &log)) << "outside every region: no line";
    const std::string text = readDayLog(log);
    EXPECT_NE(text.find("doEchoCalibration: Doppler(0.005000, 1.500000) : Region(100, 80, 200, 160)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("doEchoCalibration : E/A(0.005000, 1.500000)"), std::string::npos);
    EXPECT_EQ(text.find("Region(0, 0, 0, 0)"), std::string::npos);
    util::selectMessageTable("ja");
}
